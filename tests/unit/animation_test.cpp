// Animation step rules, angle wrapping, object motion, the mouse-driven view
// parameters and the anisotropy a view samples at; nothing here needs a GL
// context.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Settings.h"
#include "base/Stopwatch.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "input/Pointer.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameLoop.h"
#include "render/stage/Views.h"
#include "scene/SceneSetup.h"

namespace {

// Drives the per-frame motion rules with hand-set clocks, pointer positions and window sizes and
// compares the results with worked values. The functions under test read and write global
// settings, so each test sets what it depends on, and several put values back for the tests that
// follow. Pointer input sets spin directly but reaches light spread and eye distance through
// targets, which a second call then approaches step by step. StepCase holds one clock state and
// the step it should yield.
struct StepCase {
    const char* name;
    bool fixedStep;
    double resolutionMs;
    double deltaMs;
    float fps;
    float expectedMs;
};

// A resolution above 0 and below 3 ms trusts the measured frame time; otherwise the step is 1000 /
// fps, or the default while fps is 0. Both are held to 5 to 50 ms: 25 fps gives 40, while 10 fps
// would give 100 and gets 50. A fixed step skips all of this.
TEST(AnimationStep, FollowsClockRateOrDefaultWithinLimits) {
    const StepCase cases[] = {
        {"fine clock, slow frame", false, 1.0, 200.0, 0.0f, 50.0f},
        {"fine clock, fast frame", false, 1.0, 1.0, 0.0f, 5.0f},
        {"fine clock, ordinary frame", false, 1.0, 20.0, 60.0f, 20.0f},
        {"fine clock, wrapped clock", false, 2.9, -4000000.0, 0.0f, 5.0f},
        {"coarse clock, no rate yet", false, 15.6, 31.0, 0.0f, 16.6666f},
        {"resolution 0, no rate yet", false, 0.0, 31.0, 0.0f, 16.6666f},
        {"resolution exactly 3 is coarse", false, 3.0, 7.0, 25.0f, 40.0f},
        {"coarse clock, 25 fps", false, 10.0, 1.0, 25.0f, 40.0f},
        {"coarse clock, 10 fps", false, 10.0, 1.0, 10.0f, 50.0f},
        {"coarse clock, 1000 fps", false, 10.0, 1.0, 1000.0f, 5.0f},
        {"fixed step ignores a slow frame", true, 1.0, 200.0, 0.0f, 16.6666f},
        {"fixed step ignores the rate", true, 10.0, 1.0, 1000.0f, 16.6666f},
    };
    for (const StepCase& c : cases) {
        frameClock.clockResolutionMs = c.resolutionMs;
        frameClock.frameDeltaMs = c.deltaMs;
        frameRate.measuredFps = c.fps;
        EXPECT_FLOAT_EQ(animationStepMs(c.fixedStep), c.expectedMs) << c.name;
    }
    // Zero means no rate measured yet, the state other tests may expect.
    frameRate.measuredFps = 0.0f;
}

// At most one turn is added or taken off: values of 360 or more lose 360, values of 0 or less gain
// 360. So 0 becomes 360 and 360 becomes 0 without being corrected again, and -400 only gets to
// -40.
TEST(AngleWrap, OneCorrectionIntoZeroToThreeSixty) {
    const struct {
        float in, out;
    } cases[] = {
        {0.0f, 360.0f},    {360.0f, 0.0f},   {365.5f, 5.5f}, {720.0f, 360.0f},   {-10.0f, 350.0f},
        {-400.0f, -40.0f}, {180.0f, 180.0f}, {0.25f, 0.25f}, {359.75f, 359.75f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(wrapAngle(c.in), c.out) << c.in;
}

TEST(AnimateObjects, AdvancesGroupAndActiveObjectsOnly) {
    sceneMotion.groupAngles = Vector3(10.0f, 0.0f, 359.5f);
    sceneMotion.groupVelocity = Vector3(0.0f, 0.0f, 1.0f);
    for (ObjectMotion& m : sceneMotion.objectMotions) {
        m.angles = Vector3(100.0f, 200.0f, 300.0f);
        m.angularVelocity = Vector3(2.0f, -3.0f, 90.0f);
    }
    animateObjects(kStepMs, 2);
    // A step of kStepMs advances by one rate unit, within a float's rounding.
    EXPECT_NEAR(sceneMotion.groupAngles.x, 10.0f, 1e-5);
    // 359.5 + 1 passes the full turn and wraps to 0.5.
    EXPECT_NEAR(sceneMotion.groupAngles.z, 0.5f, 1e-3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(sceneMotion.objectMotions[i].angles.x, 102.0f, 1e-3) << i;
        EXPECT_NEAR(sceneMotion.objectMotions[i].angles.y, 197.0f, 1e-3) << i;
        // 300 + 90 = 390 wraps to 30.
        EXPECT_NEAR(sceneMotion.objectMotions[i].angles.z, 30.0f, 1e-3) << i;
    }
    // Objects past the active count must not be touched, so an exact comparison is right here.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(sceneMotion.objectMotions[i].angles.z, 300.0f) << i;

    // A step that is not positive counts as kStepMs; 40 ms is 2.4 units.
    animateObjects(0.0f, 2);
    EXPECT_NEAR(sceneMotion.groupAngles.z, 1.5f, 1e-3);
    animateObjects(40.0f, 2);
    EXPECT_NEAR(sceneMotion.groupAngles.z, 3.9f, 1e-3);
}

class ViewMotion : public ::testing::Test {
protected:
    // These sizes and this speed make the drag arithmetic come out even: a drag across the whole
    // window is worth 160 degrees.
    void SetUp() override {
        startup.windowWidth = 480;
        startup.windowHeight = 400;
        startup.mouseSpeed = 160.0f;
        pointer.leftDragging = pointer.rightDragging = 0;
        sceneSettings.paused = 0;
        eyeCamera.spinX = eyeCamera.spinY = 0.0f;
    }
    void TearDown() override {
        pointer.leftDragging = pointer.rightDragging = 0;
        sceneSettings.paused = 0;
        eyeCamera.spinX = eyeCamera.spinY = 0.0f;
    }
};

TEST_F(ViewMotion, LeftDragSetsSpinThatDecaysOnceThePointerStops) {
    pointer.leftDragging = 1;
    pointer.dragX = 100;
    pointer.dragY = 100;
    pointer.mouseX = 160;  // 60 of 480 pixels: 20 degrees
    pointer.mouseY = 75;   // -25 of 400 pixels: -10 degrees
    // Spin is the speed times the share of the window crossed: 160 * 60 / 480 = 20 and 160 * -25 /
    // 400 = -10.
    updateSpin();
    EXPECT_FLOAT_EQ(eyeCamera.spinX, 20.0f);
    EXPECT_FLOAT_EQ(eyeCamera.spinY, -10.0f);
    // The drag origin moves up to the pointer, so the next call measures only new movement.
    EXPECT_EQ(pointer.dragX, 160);
    EXPECT_EQ(pointer.dragY, 75);

    // With no new movement the spin keeps nine tenths of its value per call: 20 becomes 18.
    updateSpin();  // button held, pointer still
    EXPECT_FLOAT_EQ(eyeCamera.spinX, 18.0f);
    EXPECT_FLOAT_EQ(eyeCamera.spinY, -9.0f);

    pointer.leftDragging = 0;  // released while moving: the pointer no longer counts
    pointer.mouseX = 400;
    // The pointer is now 240 pixels from the drag origin, but with the button up only the decay
    // applies: 18 becomes 16.2, and the origin stays at 160.
    updateSpin();
    EXPECT_FLOAT_EQ(eyeCamera.spinX, 16.2f);
    EXPECT_FLOAT_EQ(eyeCamera.spinY, -8.1f);
    EXPECT_EQ(pointer.dragX, 160);
}

// Spread grows by a constant factor across the window, 0.1 * 16^(x / width), so a quarter of the
// way gives 0.2 and the middle 0.4. Distance falls linearly from 32 at the top to 0 at the bottom:
// y = 300 of 400 gives 8. Positions outside the window count as its nearest edge.
TEST_F(ViewMotion, RightDragTargetsRunAcrossTheWindowAndStopAtItsEdges) {
    const struct {
        int x, y;
        float spread, distance;
    } cases[] = {
        {0, 0, 0.1f, 32.0f},    {480, 400, 1.6f, 0.0f}, {240, 200, 0.4f, 16.0f},
        {120, 300, 0.2f, 8.0f}, {-50, 900, 0.1f, 0.0f}, {5000, -30, 1.6f, 32.0f},
    };
    pointer.rightDragging = 1;
    for (const auto& c : cases) {
        pointer.mouseX = c.x;
        pointer.mouseY = c.y;
        followRightDrag();
        EXPECT_FLOAT_EQ(sceneMotion.lightSpreadTarget, c.spread) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(eyeCamera.eyeDistanceTarget, c.distance) << c.x << "," << c.y;
    }
}

// A zero width or height would otherwise be a divisor. An infinity or NaN in a target would carry
// over into the spread and distance that follow it, so both stages are checked.
TEST_F(ViewMotion, WindowSizeNotYetKnownGivesFiniteMotion) {
    startup.windowWidth = 0;
    startup.windowHeight = 0;
    pointer.leftDragging = pointer.rightDragging = 1;
    pointer.dragX = pointer.dragY = 0;
    // Movement on both axes, so the size is really used; a still pointer would test only the
    // decay.
    pointer.mouseX = 3;
    pointer.mouseY = -2;
    updateSpin();
    EXPECT_TRUE(std::isfinite(eyeCamera.spinX) && std::isfinite(eyeCamera.spinY));
    followRightDrag();
    followViewTargets();
    EXPECT_TRUE(std::isfinite(sceneMotion.lightSpreadTarget) &&
                std::isfinite(eyeCamera.eyeDistanceTarget));
    EXPECT_TRUE(std::isfinite(sceneMotion.lightSpread) && std::isfinite(eyeCamera.eyeDistance));
}

// Each call closes a tenth of the gap to the target: 0.04 + 0.1 * 0.36 = 0.076 for the spread and
// 8 + 0.1 * 8 = 8.8 for the distance. Pausing stops the first but not the second.
TEST_F(ViewMotion, PauseHoldsTheLightConeButNotTheEye) {
    const struct {
        int paused;
        float spreadAfter, distanceAfter;
    } cases[] = {
        {1, 0.04f, 8.8f},
        {0, 0.076f, 8.8f},
    };
    for (const auto& c : cases) {
        sceneSettings.paused = c.paused;
        sceneMotion.lightSpread = 0.04f;
        sceneMotion.lightSpreadTarget = 0.4f;
        eyeCamera.eyeDistance = 8.0f;
        eyeCamera.eyeDistanceTarget = 16.0f;
        followViewTargets();
        EXPECT_FLOAT_EQ(sceneMotion.lightSpread, c.spreadAfter) << "paused " << c.paused;
        EXPECT_FLOAT_EQ(eyeCamera.eyeDistance, c.distanceAfter) << "paused " << c.paused;
    }
    // A right drag while paused still moves the target.
    sceneSettings.paused = 1;
    // Set again because the unpaused case above left it at 0.076.
    sceneMotion.lightSpread = 0.04f;
    pointer.rightDragging = 1;
    pointer.mouseX = 480;
    pointer.mouseY = 0;
    // Takes the drag into the targets first; followViewTargets then has a new target to ignore for
    // the paused cone.
    followPointer();
    followViewTargets();
    EXPECT_FLOAT_EQ(sceneMotion.lightSpreadTarget, 1.6f);
    EXPECT_FLOAT_EQ(sceneMotion.lightSpread, 0.04f);
}

}  // namespace

// Where anisotropic sampling is unbounded, a view from a light keeps the
// keys' level up to the measured stretch and samples isotropically beyond
// it, wide or tall; the eye view and other renderers always keep it.
TEST(ViewAnisotropy, LightViewsFallBackOnlyBeyondTheMeasuredStretch) {
    const struct {
        bool unbounded;
        // A view of 0 or more picks a light and -1 the eye. The limit is a ratio of 4 between the
        // longer and the shorter side: 512 by 128 keeps level 8, 513 by 128 drops to 1. A height
        // of 0 counts as beyond the limit.
        int view, width, height;
        float expected;
    } cases[] = {
        {true, 0, 480, 480, 8.0f}, {true, 1, 512, 128, 8.0f}, {true, 0, 513, 128, 1.0f},
        {true, 0, 128, 512, 8.0f}, {true, 0, 128, 513, 1.0f}, {true, 0, 6, 861, 1.0f},
        {true, 0, 480, 0, 1.0f},   {true, -1, 6, 861, 8.0f},  {false, 0, 6, 861, 8.0f},
    };
    // Renderer facts are saved and put back at the end, since other tests in the program share
    // them.
    bool unbounded = rendererQuirks.anisotropyUnbounded;
    float level = caps.anisotropyLevel;
    for (const auto& c : cases) {
        rendererQuirks.anisotropyUnbounded = c.unbounded;
        caps.anisotropyLevel = 8.0f;
        sceneSettings.viewLight = c.view;
        startup.windowWidth = c.width;
        startup.windowHeight = c.height;
        EXPECT_FLOAT_EQ(viewAnisotropy(), c.expected)
            << c.unbounded << " view " << c.view << " " << c.width << "x" << c.height;
    }
    rendererQuirks.anisotropyUnbounded = unbounded;
    caps.anisotropyLevel = level;
    // Back to the eye view, and below to the default window size, so that no light view or odd
    // shape carries over.
    sceneSettings.viewLight = -1;
    startup.windowWidth = kDefaultWindowSize;
    startup.windowHeight = kDefaultWindowSize;
}
