// The parts of the animation step that use the GL matrix stack: the lights'
// positions and frames, the view spin, the background colour, and the
// display callback that runs them.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>

#include "base/Settings.h"
#include "base/Stopwatch.h"
#include "gl/support/GlWindow.h"
#include "glcaps/Multitexture.h"
#include "input/Pointer.h"
#include "platform/Platform.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameLoop.h"
#include "render/stage/ObjectPlacement.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"
#include "scene/Vector3.h"
#include "scene/SceneSetup.h"
#include "render/maps/IndexMaps.h"

namespace {

// Milliseconds that fakeClock reports; a test moves time by assigning to it.
DWORD fakeNowMs = 0;
DWORD fakeClock() { return fakeNowMs; }
// A GL error in a frame ends the program; answer its box at once.
int answerBox(const char*, const char*, UINT) { return IDOK; }

// The model-view matrix that build() multiplies onto the identity.
template <typename Build>
void matrixOf(Build build, float m[16]) {
    // Leaves model-view as the current matrix mode, while the push and pop keep the matrix itself
    // as it was.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    build();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
}

// The light's view as the animation defines it, built independently here.
void lightView(const LightState& light, float view[16]) {
    matrixOf(
        [&] {
            // GL multiplies on the right, so a point meets the look-at first, then the tilt, then
            // the roll by orbitPhase.y.
            glRotatef(light.orbitPhase.y, 0, 0, 1);
            glRotatef(light.tilt, 1, 0, 0);
            gluLookAt(light.position.x, light.position.y, light.position.z, 0, 0, 0, 0, 1, 0);
        },
        view);
}

class GlAnimation : public ::testing::Test {
protected:
    void SetUp() override { openGlWindow(64, 64); }
    void TearDown() override {
        // The settings are global and outlive a test, so the light count is put back for the next
        // one.
        sceneSettings.lightCount = 2;
        // Catches a GL error raised in the test body even where that body checks none.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

// Start phases in degrees and a base distance, from which the test works out the expected
// distance, tilt and position.
struct LightCase {
    Vector3 orbitPhase, wobblePhase;
    float baseDistance;
};

TEST_F(GlAnimation, LightPositionAndFrameInvertTheView) {
    // clang-format off
    const LightCase cases[] = {
        {{90, 0, 90}, {90, 90, 5}, 7.0f},     // highest elevation, widest tilt
        {{270, 45, 10}, {270, 270, 0}, 8.5f}, // lowest elevation, tilt -21
        {{30, 300, 200}, {10, 48.59f, 0}, 7.5f},
        {{180, 180, 359}, {200, 120, 0}, 8.0f},
    };
    // clang-format on
    sceneSettings.lightCount = 1;
    for (const LightCase& c : cases) {
        LightState& light = lightRig.lights[0];
        light.orbitPhase = c.orbitPhase;
        light.wobblePhase = c.wobblePhase;
        // With zero rates the step leaves the phases as given, so the expected values can be
        // computed from them directly.
        light.orbitRate = Vector3(0, 0, 0);
        light.wobbleRate = Vector3(0, 0, 0);
        light.baseDistance = c.baseDistance;
        animateLights(kStepMs, sceneSettings.lightCount);

        // The first case has sin 90 = 1 and expects 7 + 1 = 8.
        double distance = c.baseDistance + std::sin(c.wobblePhase.x * kDegreesToRadians);
        // The sine runs from -1 to 1, so the tilt runs from (-1 - 0.75) * 12 = -21 to (1 - 0.75) *
        // 12 = 3, the limits checked below.
        double tilt = (std::sin(c.wobblePhase.y * kDegreesToRadians) - 0.75) * 12.0;
        EXPECT_NEAR(light.distance, distance, 1e-5);
        EXPECT_NEAR(light.tilt, tilt, 1e-4);
        EXPECT_GE(light.tilt, -21.0f);
        EXPECT_LE(light.tilt, 3.0f);

        // On a sphere of that radius, at the elevation and azimuth the phases give.
        const Vector3& p = light.position;
        // Runs from 15 degrees at sine -1 to 75 degrees at sine 1, so the light stays clear of
        // both the horizon and the pole.
        double elevation = (std::sin(c.orbitPhase.x * kDegreesToRadians) + 1.5) * 30.0;
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), distance, 1e-4);
        // The elevation counts toward negative y, hence the minus sign.
        EXPECT_NEAR(std::asin(-p.y / distance) / kDegreesToRadians, elevation, 1e-2);
        // The cosine of the difference ignores whole turns: atan2 reports a phase of 359 as -1.
        // The tolerance still holds the azimuth to about 0.08 degrees.
        EXPECT_NEAR(std::cos(std::atan2(p.x, p.z) - c.orbitPhase.z * kDegreesToRadians), 1.0, 1e-6);

        float view[16], product[16];
        lightView(light, view);
        // The frame must be the inverse of the view, so their product is the identity. In 16
        // elements the diagonal sits at 0, 5, 10 and 15, the indices divisible by 5.
        multiplyMatrices(light.frame, view, product);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5) << "element " << i;

        // The frame takes the light's own origin to its world position.
        const float origin[4] = {0, 0, 0, 1};
        float world[4];
        transformColumn(light.frame, origin, world);
        EXPECT_NEAR(world[0], p.x, 1e-5);
        EXPECT_NEAR(world[1], p.y, 1e-5);
        EXPECT_NEAR(world[2], p.z, 1e-5);
        EXPECT_FLOAT_EQ(world[3], 1.0f);
    }
}

TEST_F(GlAnimation, UntiltedLightShinesAtTheOrigin) {
    sceneSettings.lightCount = 1;
    LightState& light = lightRig.lights[0];
    light.orbitPhase = Vector3(45, 0, 120);
    light.wobblePhase = Vector3(0, 48.590378f, 0);  // sin = 0.75: no tilt
    light.orbitRate = light.wobbleRate = Vector3(0, 0, 0);
    light.baseDistance = 7.0f;
    animateLights(kStepMs, sceneSettings.lightCount);
    // The direction check below holds for an untilted light, so the test stops here if the tilt is
    // off.
    ASSERT_NEAR(light.tilt, 0.0f, 1e-4);
    // A view looks down its own negative z axis. The zero fourth component makes this a direction,
    // which the frame's translation does not move.
    const float minusZ[4] = {0, 0, -1, 0};
    float axis[4];
    transformColumn(light.frame, minusZ, axis);
    Vector3 toOrigin = normalized(scaled(light.position, -1.0f));
    EXPECT_NEAR(axis[0], toOrigin.x, 1e-4);
    EXPECT_NEAR(axis[1], toOrigin.y, 1e-4);
    EXPECT_NEAR(axis[2], toOrigin.z, 1e-4);
}

TEST_F(GlAnimation, OnlyActiveLightsMoveAndPhasesWrap) {
    for (LightState& light : lightRig.lights) {
        // Half a degree from the wrap on either side: 359.5 + 1 must come out as 0.5, and 0.5 - 1
        // as 359.5.
        light.orbitPhase = Vector3(359.5f, 0.5f, 100);
        light.orbitRate = Vector3(1, -1, 0);
        light.wobblePhase = Vector3(10, 10, 10);
        light.wobbleRate = Vector3(0, 0, 0);
        light.baseDistance = 7.0f;
        // An impossible distance as a marker: it turns positive for the lights that are stepped
        // and stays -1 for the one that is not.
        light.distance = -1.0f;
    }
    sceneSettings.lightCount = 3;
    animateLights(kStepMs, sceneSettings.lightCount);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lightRig.lights[i].orbitPhase.x, 0.5f, 1e-3) << i;
        EXPECT_NEAR(lightRig.lights[i].orbitPhase.y, 359.5f, 1e-3) << i;
        EXPECT_GT(lightRig.lights[i].distance, 0.0f) << i;
    }
    // Compared exactly, since the fourth light lies beyond the count of 3 and must not be touched.
    EXPECT_EQ(lightRig.lights[3].orbitPhase.x, 359.5f);
    EXPECT_EQ(lightRig.lights[3].distance, -1.0f);
}

TEST_F(GlAnimation, BackgroundCyclesFromBlackToSky) {
    const struct {
        int steps;
        float t;
    } cases[] = {
        {0, 0.0f}, {512, 1.0f}, {256, 0.5f}, {1024, 0.0f}, {768, 0.5f},
    };
    for (const auto& c : cases) {
        animation.animationSteps = c.steps;
        updateClearColor();
        // The expected cycle rises over 512 steps and falls over the next 512, so 256 and 768
        // share a colour. Green is half of blue, and at the peak the colour is (0, 0.5, 1).
        const float expected[4] = {0.0f, 0.5f * c.t, c.t, 0.0f};
        float gl[4];
        // Read back from GL as well, so a colour that is computed but not handed on is noticed.
        glGetFloatv(GL_COLOR_CLEAR_VALUE, gl);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(animation.clearColor[i], expected[i], 1e-6)
                << c.steps << " component " << i;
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
    // GL builds the matrix here, so viewRotation has the column-major layout that transformColumn
    // reads.
    glGetFloatv(GL_MODELVIEW_MATRIX, eyeCamera.viewRotation);
    glPopMatrix();
    eyeCamera.spinX = 30.0f;
    eyeCamera.spinY = 0.0f;
    applySpin();
    const float up[4] = {0, 1, 0, 0};
    float turned[4];
    transformColumn(eyeCamera.viewRotation, up, turned);
    // Up goes to +z by the 90 degrees about x, then 30 degrees about y take it to (sin 30, 0, cos
    // 30). In the opposite order the spin would leave up alone and the result would be (0, 0, 1).
    EXPECT_NEAR(turned[0], 0.5f, 1e-5);
    EXPECT_NEAR(turned[1], 0.0f, 1e-5);
    EXPECT_NEAR(turned[2], 0.8660254f, 1e-5);

    // A downward spin turns about the eye's horizontal axis.
    glPushMatrix();
    glLoadIdentity();
    glGetFloatv(GL_MODELVIEW_MATRIX, eyeCamera.viewRotation);
    glPopMatrix();
    eyeCamera.spinX = 0.0f;
    eyeCamera.spinY = 90.0f;
    applySpin();
    transformColumn(eyeCamera.viewRotation, up, turned);
    EXPECT_NEAR(turned[0], 0.0f, 1e-5);
    EXPECT_NEAR(turned[1], 0.0f, 1e-5);
    EXPECT_NEAR(turned[2], 1.0f, 1e-5);

    // No spin, no change; the model-view matrix is left as it was.
    float before[16], after[16], current[16];
    // Starts from the rotation that the previous spin left, so the comparison covers more than the
    // identity.
    for (int i = 0; i < 16; ++i) before[i] = eyeCamera.viewRotation[i];
    eyeCamera.spinX = eyeCamera.spinY = 0.0f;
    applySpin();
    for (int i = 0; i < 16; ++i) after[i] = eyeCamera.viewRotation[i];
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    for (int i = 0; i < 16; ++i) {
        // Exact equality: a zero spin may not add even a rounding error, which would build up over
        // many frames.
        EXPECT_EQ(after[i], before[i]);
        // Expects the identity, so the test relies on starting with one in the model-view matrix.
        EXPECT_EQ(current[i], (i % 5 == 0) ? 1.0f : 0.0f);
    }
}

TEST_F(GlAnimation, StepMarksShadowsAndUsesTheChosenStep) {
    const struct {
        bool fixed;
        float advance;
    } cases[] = {
        {true, 1.0f},   // kStepMs is one rate unit whatever the clock says
        {false, 3.0f},  // a 200 ms frame is cut to 50 ms: 3 units
    };
    // A rate unit is 1/60 s, so the 50 ms limit is worth 50 * 60 / 1000 = 3 units.
    frameClock.clockResolutionMs = 1.0;
    frameClock.frameDeltaMs = 200.0;
    sceneSettings.lightCount = 1;
    sceneSettings.objectCount = 1;
    for (const auto& c : cases) {
        sceneMotion.groupAngles = Vector3(0, 0, 100);
        sceneMotion.groupVelocity = Vector3(0, 0, 1);
        // Cleared for both cases, so the 1 checked below comes from this step.
        mapTargets.shadowMapsDirty = 0;
        int steps = animation.animationSteps;
        advanceAnimation(c.fixed);
        // The step count goes up by one however much time the step covers.
        EXPECT_EQ(animation.animationSteps, steps + 1);
        EXPECT_EQ(mapTargets.shadowMapsDirty, 1);
        EXPECT_NEAR(sceneMotion.groupAngles.z, 100.0f + c.advance, 1e-3) << c.fixed;
    }
    // TearDown restores the light count but not the object count.
    sceneSettings.objectCount = 4;
}

TEST_F(GlAnimation, DisplayReadsTheClockBeforeItStepsAndCountsTheFrame) {
    // The frame selects texture units and calls the scene's lists.
    ASSERT_NE(chooseMultitexture(), nullptr);
    prepareObjectPlanes();
    buildDisplayLists();
    setMessageBoxHandler(answerBox);
    setClockSource(fakeClock);
    frameClock.clockResolutionMs = 1.0;
    sceneSettings.lightCount = 1;
    sceneSettings.objectCount = 1;
    // No drag and no spin, so the pointer adds no motion of its own to the values checked.
    pointer.leftDragging = pointer.rightDragging = 0;
    eyeCamera.spinX = eyeCamera.spinY = 0.0f;
    sceneSettings.helpTarget = 1.0f;
    const struct {
        int paused;
        // Easing covers a tenth of the gap: 0.04 + 0.1 * (0.4 - 0.04) = 0.076.
        float groupAdvance, spreadAfter;
    } cases[] = {
        {0, 1.2f, 0.076f},  // this frame's 20 ms: 1.2 rate units
        {1, 0.0f, 0.04f},   // paused: nothing steps, the light cone holds
    };
    for (const auto& c : cases) {
        sceneSettings.paused = c.paused;
        // The last frame was at 1000 and the clock says 1020. Stepping before reading the clock
        // would use the earlier frame's delta and miss the 1.2 units.
        frameClock.frameTimeMs = 1000.0;
        fakeNowMs = 1020;
        sceneMotion.groupAngles = Vector3(0, 0, 100);
        sceneMotion.groupVelocity = Vector3(0, 0, 1);
        sceneMotion.lightSpread = 0.04f;
        sceneMotion.lightSpreadTarget = 0.4f;
        // Reset for both cases, because the first one moves them.
        eyeCamera.eyeDistance = 8.0f;
        eyeCamera.eyeDistanceTarget = 16.0f;
        frameLoop.helpOpacity = 0.0f;
        frameRate.framesSinceFpsUpdate = 4;
        int steps = animation.animationSteps;

        onDisplay();

        EXPECT_DOUBLE_EQ(frameClock.prevFrameTimeMs, 1000.0) << "paused " << c.paused;
        EXPECT_DOUBLE_EQ(frameClock.frameTimeMs, 1020.0);
        EXPECT_DOUBLE_EQ(frameClock.frameDeltaMs, 20.0);
        // Pausing holds the animation's step count, group angle and light cone. The eye distance,
        // the help fade and the frame count below are expected to go on.
        EXPECT_EQ(animation.animationSteps, steps + (c.paused ? 0 : 1));
        EXPECT_NEAR(sceneMotion.groupAngles.z, 100.0f + c.groupAdvance, 1e-3)
            << "paused " << c.paused;
        EXPECT_FLOAT_EQ(sceneMotion.lightSpread, c.spreadAfter) << "paused " << c.paused;
        // A tenth of the way from 8 to 16, paused or not.
        EXPECT_FLOAT_EQ(eyeCamera.eyeDistance, 8.8f) << "paused " << c.paused;
        EXPECT_FLOAT_EQ(frameLoop.helpOpacity, 0.3f) << "paused " << c.paused;
        EXPECT_EQ(frameRate.framesSinceFpsUpdate, 5) << "paused " << c.paused;
    }
    setClockSource(nullptr);
    setMessageBoxHandler(nullptr);
    // TearDown does not reset these, and a pause left on would hold the animation in later tests.
    sceneSettings.paused = 0;
    sceneSettings.helpTarget = 0.0f;
    sceneSettings.objectCount = 4;
}

TEST_F(GlAnimation, ObjectsStandOnTheRingAndTumbleInTheirOrder) {
    const float r = 2.5980762f;  // 3 sin 60
    // With four objects, number 0 stands at the centre and 1, 2 and 3 stand on a circle of radius
    // 3 at 120, 240 and 0 degrees. With three, 1 and 2 face each other at 180 and 0. For object 2
    // of 4, x turns to y by its own 90 degrees, and the ring's 240 then gives (0.866, -0.5, 0).
    const struct {
        int object, count;
        // The listed axis order is that of the GL calls, so a vector meets the turns from last to
        // first. For object 0, x goes to -z by the turn about y, and then to +y by the turn about
        // x.
        Vector3 angles, in, out, place;
    } cases[] = {
        // Even objects turn about x, y, z in that order; odd ones y, z, x.
        {0, 4, {90, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
        {2, 3, {90, 90, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}},
        {3, 4, {90, 90, 0}, {0, 1, 0}, {1, 0, 0}, {3, 0, 0}},
        {1, 4, {90, 90, 0}, {1, 0, 0}, {0, 0, -1}, {-1.5f, r, 0}},
        // The ring's turn also turns the object.
        {2, 4, {0, 0, 90}, {1, 0, 0}, {0.8660254f, -0.5f, 0}, {-1.5f, -r, 0}},
        {1, 3, {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {-3, 0, 0}},
        // A lone object has no ring: any record stays at the centre.
        {1, 1, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        sceneSettings.objectCount = c.count;
        sceneMotion.objectMotions[c.object].angles = c.angles;
        float m[16];
        matrixOf([&] { placeObject(c.object); }, m);
        // A fourth component of 0 shows the rotation alone, and one of 1 shows where the object's
        // centre lands.
        const float direction[4] = {c.in.x, c.in.y, c.in.z, 0}, origin[4] = {0, 0, 0, 1};
        float turned[4], placed[4];
        transformColumn(m, direction, turned);
        transformColumn(m, origin, placed);
        const float expectTurned[3] = {c.out.x, c.out.y, c.out.z};
        const float expectPlaced[3] = {c.place.x, c.place.y, c.place.z};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(turned[i], expectTurned[i], 1e-5)
                << "object " << c.object << " of " << c.count << " component " << i;
            EXPECT_NEAR(placed[i], expectPlaced[i], 1e-5)
                << "object " << c.object << " of " << c.count << " component " << i;
        }
    }
    sceneSettings.objectCount = 4;
}

TEST_F(GlAnimation, GroupTurnsAboutItsTiltedAxis) {
    const double s8 = std::sin(8 * kDegreesToRadians), c8 = std::cos(8 * kDegreesToRadians);
    // The values match a turn of 8 degrees about y, the angle about z, and 8 degrees about y
    // again. At angle 0 the two tilts add up to 16. At 180 they cancel for z, which comes back to
    // itself. At 90, y goes to -x, and the outer tilt makes that (-c8, 0, s8).
    const struct {
        float angle;
        Vector3 in;
        double out[3];
    } cases[] = {
        {0, {1, 0, 0}, {std::cos(16 * kDegreesToRadians), 0, -std::sin(16 * kDegreesToRadians)}},
        {90, {0, 1, 0}, {-c8, 0, s8}},
        {180, {0, 0, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        // The 5 and 7 would shift the results if the x or y angle were used.
        sceneMotion.groupAngles = Vector3(5, 7, c.angle);  // only z counts
        float m[16];
        matrixOf(applyGroupRotation, m);
        const float direction[4] = {c.in.x, c.in.y, c.in.z, 0};
        float turned[4];
        transformColumn(m, direction, turned);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(turned[i], c.out[i], 1e-5) << c.angle << " " << i;
    }
}

}  // namespace
