// The vector arithmetic and angles.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/Vector3.h"

namespace {

// The three checks are non-fatal, so a failure still reports the remaining components. Each allows
// four units in the last place, which near an expected 0 leaves practically no slack.
void expectVector(const Vector3& actual, float x, float y, float z) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

struct NormalizeCase {
    Vector3 in;
    Vector3 out;
};

TEST(Vector3, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    const NormalizeCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{-2, 0, 0}, {-1, 0, 0}},
        {{1e-20f, 0, 0}, {1, 0, 0}},
        {{1, 1, 1}, {0.57735026f, 0.57735026f, 0.57735026f}},
    };
    // The 1e-20f row guards the length calculation: its square, about 1e-40, lies below the
    // smallest normal float, so a length worked out in float alone would lose digits. The zero row
    // must come back as zero, not as NaN from 0 / 0.
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vector3 copy = normalized(c.in);
        expectVector(copy, c.out.x, c.out.y, c.out.z);
        // normalized leaves its argument alone; normalize works in place.
        Vector3 inPlace = c.in;
        Vector3& result = inPlace.normalize();
        // Comparing addresses shows that normalize hands back the object it changed, so calls can
        // be chained on it.
        EXPECT_EQ(&result, &inPlace);
        expectVector(inPlace, c.out.x, c.out.y, c.out.z);
    }
}

struct CrossCase {
    Vector3 a, b, product, unit;
};

TEST(Vector3, CrossAndUnitNormal) {
    // clang-format off
    const CrossCase cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, -1}},
        {{0, 0, 2}, {3, 0, 0}, {0, 6, 0}, {0, 1, 0}},
        {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}, {0, 0, 0}},    // parallel
        {{1, 2, 3}, {-1, -2, -3}, {0, 0, 0}, {0, 0, 0}},  // opposite
        {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}},    // zero edge
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}, {-0.40824829f, 0.81649658f, -0.40824829f}},
    };
    // clang-format on
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z << " x " << c.b.x
                                        << "," << c.b.y << "," << c.b.z);
        expectVector(cross(c.a, c.b), c.product.x, c.product.y, c.product.z);
        // Parallel, opposite and zero edges have a zero product, and the normal must then stay
        // zero instead of dividing by that length. In the last row (-3, 6, -3) has length
        // sqrt(54), about 7.348, so y becomes 6 / 7.348 = 0.8165.
        expectVector(unitNormal(c.a, c.b), c.unit.x, c.unit.y, c.unit.z);
    }
}

TEST(Vector3, SetAddAndScaleReturnTheObject) {
    Vector3 v(9, 9, 9);
    EXPECT_EQ(&v.set(1, -2, 3), &v);
    expectVector(v, 1, -2, 3);
    EXPECT_EQ(&(v += Vector3(0.5f, 2, -4)), &v);
    expectVector(v, 1.5f, 0, -1);
    Vector3 s = scaled(v, -2);
    // The y component is 0 times -2, which is negative zero; the float comparison treats it as
    // equal to 0.
    expectVector(s, -3, 0, 2);
    expectVector(v, 1.5f, 0, -1);
}

// The elements of m run column by column, so 12, 13 and 14 hold the translation.
struct TransformCase {
    const char* name;
    float m[16];
    Vector3 in;
    Vector3 out;
};

TEST(Vector3, TransformPointIsColumnMajorAndAffine) {
    // clang-format off
    const TransformCase cases[] = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {2, -3, 4}, {2, -3, 4}},
        {"translation", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, {2, -3, 4}, {3, -1, 7}},
        // Elements 3, 7, 11, 15 form the fourth row: no projective divide.
        {"fourth row ignored",
         {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 1, 2, 3, 9},
         {2, -3, 4},
         {3, -1, 7}},
        // 90 degrees about z: x goes to y, y to -x.
        {"rotation", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 2, 3}, {-2, 1, 3}},
        {"scale and shear",
         {2, 0, 0, 0, 1, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1},
         {1, 1, 1},
         {3, 3, 4}},
    };
    // clang-format on
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 v = c.in;
        // The point is changed in place, so its old components must be read before being
        // overwritten. In the rotation row x becomes -2 and y must become the old x, 1; using the
        // new x would give -2. In the "fourth row ignored" case a divide would use 5*2 - 6*3 + 7*4
        // + 9 = 29.
        EXPECT_EQ(&v.transformPoint(c.m), &v);
        expectVector(v, c.out.x, c.out.y, c.out.z);
    }
}

struct PowerCase {
    double x;
    int n;
    double result;
};

// Tests compute their expected angles with the same constant, so it is pinned here.
TEST(DegreesToRadians, HalfATurnIsPi) {
    EXPECT_DOUBLE_EQ(180.0 * kDegreesToRadians, std::acos(-1.0));
    EXPECT_DOUBLE_EQ(std::sin(90.0 * kDegreesToRadians), 1.0);
}

// Zero to a negative power is defined here as 0, not infinity, while a zero exponent gives 1 even
// for base 0. Negative exponents take the reciprocal and keep the sign of an odd power: -2 to the
// -3 is 1 / -8 = -0.125.
TEST(IntegerPower, Table) {
    // clang-format off
    const PowerCase cases[] = {
        {0.0, 0, 1.0},   {5.0, 0, 1.0},   {0.0, -2, 0.0}, {0.0, 3, 0.0},
        {2.0, -2, 0.25}, {-3.0, 3, -27.0}, {-3.0, 2, 9.0}, {0.5, 1, 0.5},
        {0.5, -1, 2.0},  {1.5, 5, 7.59375}, {-2.0, -3, -0.125},
    };
    // clang-format on
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "^" << c.n);
        EXPECT_DOUBLE_EQ(integerPower(c.x, c.n), c.result);
    }
}

}  // namespace
