// Three floats and the little geometry the scene is built with. Every 4x4
// matrix in the program is 16 floats in OpenGL column-major order: row i,
// column j at index 4j + i, translation in elements 12, 13, 14. Angles are
// stored and passed in degrees; kDegreesToRadians turns them into what the
// math library takes.
#pragma once

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;  // the one conversion

struct Vector3 {
    float x, y, z;  // exactly these, so a Vector3 can go to glVertex3fv and friends

    Vector3() = default;  // uninitialised, like a plain array of floats
    constexpr Vector3(float x0, float y0, float z0) : x(x0), y(y0), z(z0) {}

    Vector3& set(float x0, float y0, float z0);
    // Unit length in place; a zero vector stays zero.
    Vector3& normalize();
    Vector3& operator+=(const Vector3& v);
    // The point (x, y, z, 1) times an affine matrix; the fourth row is ignored.
    Vector3& transformPoint(const float m[16]);
};
static_assert(sizeof(Vector3) == 3 * sizeof(float), "arrays of Vector3 go to GL as floats");

Vector3 normalized(const Vector3& v);
Vector3 cross(const Vector3& a, const Vector3& b);
// The unit normal of two edge vectors (zero for parallel edges).
Vector3 unitNormal(const Vector3& a, const Vector3& b);
Vector3 scaled(const Vector3& v, float s);

// a times b, 4x4 and column-major, in float or double.
template <typename T>
void multiplyMatrices(const T a[16], const T b[16], T out[16]) {
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            T sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

// m times the column (x, y, z, w).
template <typename T>
void transformColumn(const T m[16], const T in[4], T out[4]) {
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

// x to the integer power n; 1 for n = 0, 0 for x = 0 and any other n.
double integerPower(double x, int n);
