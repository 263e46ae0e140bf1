// The parts of the animation step that use the GL matrix stack: the lights'
// positions and frames, the view spin, and the background colour.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>

#include "app/GlState.h"
#include "app/Settings.h"
#include "app/Stopwatch.h"
#include "gl/support/GlWindow.h"
#include "input/Callbacks.h"
#include "render/FrameLoop.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

namespace {

const double kRadians = 3.14159265358979323846 / 180.0;

void multiply(const float a[16], const float b[16], float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
}

void transform(const float m[16], const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// The light's view as the animation defines it, built independently here.
void lightView(const LightState& light, float view[16]) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(light.orbitPhase.y, 0, 0, 1);
    glRotatef(light.tilt, 1, 0, 0);
    gluLookAt(light.position.x, light.position.y, light.position.z, 0, 0, 0, 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    glPopMatrix();
}

class GlAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        openGlWindow(64, 64);
        for (Vector3& aim : lightAimPoint) aim = Vector3(0, 0, 0);
    }
    void TearDown() override {
        lightCount = 2;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

struct LightCase {
    Vector3 orbitPhase, wobblePhase;
    float baseDistance;
};

TEST_F(GlAnimation, LightPositionAndFrameInvertTheView) {
    const LightCase cases[] = {
        {{90, 0, 90}, {90, 90, 5}, 7.0f},     // highest elevation, widest tilt
        {{270, 45, 10}, {270, 270, 0}, 8.5f}, // lowest elevation, tilt -21
        {{30, 300, 200}, {10, 48.59f, 0}, 7.5f},
        {{180, 180, 359}, {200, 120, 0}, 8.0f},
    };
    lightCount = 1;
    for (const LightCase& c : cases) {
        LightState& light = lights[0];
        light.orbitPhase = c.orbitPhase;
        light.wobblePhase = c.wobblePhase;
        light.orbitRate = Vector3(0, 0, 0);
        light.wobbleRate = Vector3(0, 0, 0);
        light.baseDistance = c.baseDistance;
        animateLights(kStepMs);

        double distance = c.baseDistance + std::sin(c.wobblePhase.x * kRadians);
        double tilt = (std::sin(c.wobblePhase.y * kRadians) - 0.75) * 12.0;
        EXPECT_NEAR(light.distance, distance, 1e-5);
        EXPECT_NEAR(light.tilt, tilt, 1e-4);
        EXPECT_GE(light.tilt, -21.0f);
        EXPECT_LE(light.tilt, 3.0f);

        // On a sphere of that radius, at the elevation and azimuth the phases give.
        const Vector3& p = light.position;
        double elevation = (std::sin(c.orbitPhase.x * kRadians) + 1.5) * 30.0;
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), distance, 1e-4);
        EXPECT_NEAR(std::asin(-p.y / distance) / kRadians, elevation, 1e-2);
        EXPECT_NEAR(std::cos(std::atan2(p.x, p.z) - c.orbitPhase.z * kRadians), 1.0, 1e-6);

        float view[16], product[16];
        lightView(light, view);
        multiply(light.frame, view, product);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5) << "element " << i;

        // The frame takes the light's own origin to its world position.
        const float origin[4] = {0, 0, 0, 1};
        float world[4];
        transform(light.frame, origin, world);
        EXPECT_NEAR(world[0], p.x, 1e-5);
        EXPECT_NEAR(world[1], p.y, 1e-5);
        EXPECT_NEAR(world[2], p.z, 1e-5);
        EXPECT_FLOAT_EQ(world[3], 1.0f);
    }
}

TEST_F(GlAnimation, UntiltedLightShinesAtTheOrigin) {
    lightCount = 1;
    LightState& light = lights[0];
    light.orbitPhase = Vector3(45, 0, 120);
    light.wobblePhase = Vector3(0, 48.590378f, 0);  // sin = 0.75: no tilt
    light.orbitRate = light.wobbleRate = Vector3(0, 0, 0);
    light.baseDistance = 7.0f;
    animateLights(kStepMs);
    ASSERT_NEAR(light.tilt, 0.0f, 1e-4);
    const float minusZ[4] = {0, 0, -1, 0};
    float axis[4];
    transform(light.frame, minusZ, axis);
    Vector3 toOrigin = normalized(scaled(light.position, -1.0f));
    EXPECT_NEAR(axis[0], toOrigin.x, 1e-4);
    EXPECT_NEAR(axis[1], toOrigin.y, 1e-4);
    EXPECT_NEAR(axis[2], toOrigin.z, 1e-4);
}

TEST_F(GlAnimation, OnlyActiveLightsMoveAndPhasesWrap) {
    for (LightState& light : lights) {
        light.orbitPhase = Vector3(359.5f, 0.5f, 100);
        light.orbitRate = Vector3(1, -1, 0);
        light.wobblePhase = Vector3(10, 10, 10);
        light.wobbleRate = Vector3(0, 0, 0);
        light.baseDistance = 7.0f;
        light.distance = -1.0f;
    }
    lightCount = 3;
    animateLights(kStepMs);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lights[i].orbitPhase.x, 0.5f, 1e-3) << i;
        EXPECT_NEAR(lights[i].orbitPhase.y, 359.5f, 1e-3) << i;
        EXPECT_GT(lights[i].distance, 0.0f) << i;
    }
    EXPECT_EQ(lights[3].orbitPhase.x, 359.5f);
    EXPECT_EQ(lights[3].distance, -1.0f);
}

TEST_F(GlAnimation, BackgroundCyclesFromBlackToSky) {
    const struct { int steps; float t; } cases[] = {
        {0, 0.0f}, {512, 1.0f}, {256, 0.5f}, {1024, 0.0f}, {768, 0.5f},
    };
    for (const auto& c : cases) {
        animationSteps = c.steps;
        updateClearColor();
        const float expected[4] = {0.0f, 0.5f * c.t, c.t, 0.0f};
        float gl[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, gl);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(clearColor[i], expected[i], 1e-6) << c.steps << " component " << i;
            EXPECT_NEAR(gl[i], expected[i], 1e-6) << c.steps << " component " << i;
        }
    }
}

TEST_F(GlAnimation, SpinTurnsTheViewAfterItsRotation) {
    // The view starts turned 90 degrees about x; a rightward spin of 30
    // degrees then turns it about the eye's vertical axis.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(90, 1, 0, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, viewRotation);
    glPopMatrix();
    spinX = 30.0f;
    spinY = 0.0f;
    applySpin();
    const float up[4] = {0, 1, 0, 0};
    float turned[4];
    transform(viewRotation, up, turned);
    EXPECT_NEAR(turned[0], 0.5f, 1e-5);
    EXPECT_NEAR(turned[1], 0.0f, 1e-5);
    EXPECT_NEAR(turned[2], 0.8660254f, 1e-5);

    // A downward spin turns about the eye's horizontal axis.
    glPushMatrix();
    glLoadIdentity();
    glGetFloatv(GL_MODELVIEW_MATRIX, viewRotation);
    glPopMatrix();
    spinX = 0.0f;
    spinY = 90.0f;
    applySpin();
    transform(viewRotation, up, turned);
    EXPECT_NEAR(turned[0], 0.0f, 1e-5);
    EXPECT_NEAR(turned[1], 0.0f, 1e-5);
    EXPECT_NEAR(turned[2], 1.0f, 1e-5);

    // No spin, no change; the model-view matrix is left as it was.
    float before[16], after[16], current[16];
    for (int i = 0; i < 16; ++i) before[i] = viewRotation[i];
    spinX = spinY = 0.0f;
    applySpin();
    for (int i = 0; i < 16; ++i) after[i] = viewRotation[i];
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(after[i], before[i]);
        EXPECT_EQ(current[i], (i % 5 == 0) ? 1.0f : 0.0f);
    }
}

TEST_F(GlAnimation, StepMarksShadowsAndUsesTheChosenStep) {
    const struct { bool fixed; float advance; } cases[] = {
        {true, 1.0f},    // kStepMs is one rate unit whatever the clock says
        {false, 3.0f},   // a 200 ms frame is cut to 50 ms: 3 units
    };
    clockResolutionMs = 1.0;
    frameDeltaMs = 200.0;
    lightCount = 1;
    objectCount = 1;
    for (const auto& c : cases) {
        groupAngles = Vector3(0, 0, 100);
        groupVelocity = Vector3(0, 0, 1);
        shadowMapsDirty = 0;
        int steps = animationSteps;
        advanceAnimation(c.fixed);
        EXPECT_EQ(animationSteps, steps + 1);
        EXPECT_EQ(shadowMapsDirty, 1);
        EXPECT_NEAR(groupAngles.z, 100.0f + c.advance, 1e-3) << c.fixed;
    }
    objectCount = 4;
}

}  // namespace
