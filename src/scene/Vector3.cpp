/*
 * Implements the vector arithmetic out of line. The members change the vector in place and return
 * it so calls can be chained, while the free functions leave their arguments alone and return a
 * new value. unitNormal is built from cross and normalized, and so inherits their handling of zero
 * vectors.
 */
#include "scene/Vector3.h"

#include <cmath>

Vector3& Vector3::set(float x0, float y0, float z0) {
    x = x0;
    y = y0;
    z = z0;
    return *this;
}

Vector3& Vector3::normalize() {
    // Summed in double, so the squares of very large or very small floats neither overflow nor
    // vanish.
    double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (length != 0.0) {
        x = float(x / length);
        y = float(y / length);
        z = float(z / length);
    }
    return *this;
}

Vector3& Vector3::operator+=(const Vector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

Vector3& Vector3::transformPoint(const float m[16]) {
    // Read all three before writing any: transforming in place is safe.
    float px = x, py = y, pz = z;
    x = px * m[0] + py * m[4] + pz * m[8] + m[12];
    y = px * m[1] + py * m[5] + pz * m[9] + m[13];
    z = px * m[2] + py * m[6] + pz * m[10] + m[14];
    return *this;
}

Vector3 normalized(const Vector3& v) {
    Vector3 copy = v;
    return copy.normalize();
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The order of the edges sets the side: x then y gives +z, y then x gives -z.
Vector3 unitNormal(const Vector3& a, const Vector3& b) { return normalized(cross(a, b)); }

Vector3 scaled(const Vector3& v, float s) { return Vector3(s * v.x, s * v.y, s * v.z); }

double integerPower(double x, int n) {
    if (n == 0) return 1.0;
    if (x == 0.0) return 0.0;
    int count = n < 0 ? -n : n;
    double product = x;
    for (int i = 1; i < count; ++i) product *= x;
    // For x = 2 and n = -3 the loop reaches 8 and the result is 0.125.
    return n < 0 ? 1.0 / product : product;
}
