// The floor's Fresnel reflectance and the power-of-two size of the shadow maps.
#include <gtest/gtest.h>

#include <cmath>

#include "glcaps/Capabilities.h"
#include "render/eye/Reflection.h"
#include "render/maps/IndexMaps.h"

namespace {

// Unpolarised reflectance from the cosines (Fresnel's equations in their
// amplitude form) for a refractive index of 2: an independent reference.
double referenceReflectance(double mu) {
    const double n = 2.0;
    double sinT = std::sqrt(1.0 - mu * mu) / n;
    double cosT = std::sqrt(1.0 - sinT * sinT);
    double rs = (mu - n * cosT) / (mu + n * cosT);
    double rp = (n * mu - cosT) / (n * mu + cosT);
    return 0.5 * (rs * rs + rp * rp);
}

TEST(Fresnel, KnownValuesFromGrazingToPerpendicular) {
    const struct {
        double mu, expected, tolerance;
    } cases[] = {
        {0.25, 0.32, 0.01},
        {0.5, 0.16, 0.01},
        {1.0, 1.0 / 9.0, 1e-12},
        {1.0 + 1e-7, 1.0 / 9.0, 1e-12},  // rounding can push a cosine above 1
        {0.0, 1.0, 1e-3},                // grazing stands in for 0
        {-0.7, 1.0, 1e-3},               // seen from below: grazing as well
    };
    for (const auto& c : cases) EXPECT_NEAR(fresnel(c.mu), c.expected, c.tolerance) << c.mu;
    EXPECT_EQ(fresnel(0.0), fresnel(-0.7));
}

TEST(Fresnel, FollowsTheReferenceAndIsContinuousAtThePerpendicular) {
    for (int i = 1; i < 1000; ++i) {
        double mu = i / 1000.0;
        ASSERT_NEAR(fresnel(mu), referenceReflectance(mu), 1e-9) << mu;
    }
    // Just below 1 the sine ratios are near 0/0; they must not jump or give NaN.
    for (double gap : {1e-3, 1e-6, 1e-9, 1e-12, 1e-15}) {
        double value = fresnel(1.0 - gap);
        ASSERT_FALSE(std::isnan(value)) << gap;
        EXPECT_NEAR(value, 1.0 / 9.0, 1e-6) << gap;
    }
    EXPECT_NEAR(fresnel(std::nextafter(1.0, 0.0)), 1.0 / 9.0, 1e-9);
    // Monotonic from grazing to perpendicular.
    double previous = fresnel(1e-5);
    for (int i = 1; i <= 100; ++i) {
        double value = fresnel(i / 100.0);
        EXPECT_LT(value, previous) << i;
        previous = value;
    }
}

TEST(ShadowTextureSize, LargestPowerOfTwoCappedByTheTextureLimit) {
    const int savedMax = caps.maxTextureSize;
    const struct {
        int dimension, maxSize, expected;
    } cases[] = {
        {480, 4096, 256},   {640, 4096, 512}, {1024, 4096, 1024}, {1023, 4096, 512},
        {1025, 4096, 1024}, {1024, 256, 256}, {200, 256, 128},    {2, 4096, 2},
        {1, 4096, 1},       {0, 4096, 0},     {-5, 4096, 0},      {4096, 4096, 4096},
        {8192, 4096, 4096},
    };
    for (const auto& c : cases) {
        caps.maxTextureSize = c.maxSize;
        EXPECT_EQ(shadowTextureSize(c.dimension), c.expected)
            << c.dimension << " with limit " << c.maxSize;
    }
    caps.maxTextureSize = savedMax;
}

}  // namespace
