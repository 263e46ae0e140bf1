// Reshape parameters, mouse state and the timer's frame rate and title text,
// with a fake clock and no window.
#include <gtest/gtest.h>

#include <GL/glut.h>

#include <cmath>
#include <cstring>

#include "base/Settings.h"
#include "input/Callbacks.h"
#include "input/Pointer.h"
#include "platform/Platform.h"
#include "render/frame/FrameLoop.h"
#include "render/frame/Overlays.h"
#include "render/stage/Views.h"

namespace {

// Drives the reshape, mouse and timer callbacks directly and checks the globals they write, such
// as eyeCamera, startup, overlays, pointer and titleTimer. Those globals outlive a test, so a test
// first sets whatever earlier state its checks depend on. The timer tests share a fixture that
// installs fakeClock, so time passes only where a test changes fakeNowMs.
DWORD fakeNowMs = 0;
DWORD fakeClock() { return fakeNowMs; }

TEST(ReshapeParameters, FieldOfViewAspectAndMessagePosition) {
    const struct {
        int w, h;
        // A window no wider than it is tall keeps the full 50 degrees. A wider one gets a smaller
        // vertical angle, down to about 25 at 1000x1.
        double fov, aspect;
    } cases[] = {
        {800, 400, 37.4712, 2.0}, {480, 480, 50.0, 1.0},      {400, 800, 50.0, 0.5},
        {1, 1, 50.0, 1.0},        {1000, 1, 25.0242, 1000.0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(setProjectionParameters(c.w, c.h));
        EXPECT_NEAR(eyeCamera.fovY, c.fov, 1e-3) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(eyeCamera.aspect, c.aspect) << c.w << "x" << c.h;
        EXPECT_EQ(startup.windowWidth, c.w);
        EXPECT_EQ(startup.windowHeight, c.h);
        EXPECT_FLOAT_EQ(overlays.messagePos[0], -0.9f);
        // The offset depends on the width alone: at 800 wide it is 0.9 - 15 / 800 = 0.88125. It is
        // computed in double and narrowed once, as here.
        EXPECT_FLOAT_EQ(overlays.messagePos[1], static_cast<float>(0.9 - 15.0 / c.w));
        EXPECT_FLOAT_EQ(overlays.messagePos[2], 0.0f);
    }
}

TEST(ReshapeParameters, SizeWithoutAreaKeepsTheLastUsableValues) {
    ASSERT_TRUE(setProjectionParameters(800, 400));
    // Each pair has a zero or negative side, and a usable other side must not be stored either:
    // after {0, 400} the width is still 800.
    const int sizes[][2] = {{0, 0}, {800, 0}, {0, 400}, {-5, 10}};
    for (const auto& size : sizes) {
        EXPECT_FALSE(setProjectionParameters(size[0], size[1]));
        EXPECT_NEAR(eyeCamera.fovY, 37.4712, 1e-3);
        EXPECT_DOUBLE_EQ(eyeCamera.aspect, 2.0);
        EXPECT_EQ(startup.windowWidth, 800);
        EXPECT_EQ(startup.windowHeight, 400);
        // A width of 0 reaching the 15 / width term would make this infinite.
        EXPECT_TRUE(std::isfinite(overlays.messagePos[1]));
    }
    // A refusal is not sticky: the next usable size replaces the kept values.
    ASSERT_TRUE(setProjectionParameters(300, 600));
    EXPECT_DOUBLE_EQ(eyeCamera.fovY, 50.0);
    EXPECT_DOUBLE_EQ(eyeCamera.aspect, 0.5);
}

TEST(MouseState, ButtonsAndPointer) {
    pointer.leftDragging = pointer.rightDragging = 0;
    // -1 differs from the press position, so the checks below prove that the press stored it.
    pointer.dragX = pointer.dragY = -1;
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 20);
    EXPECT_EQ(pointer.leftDragging, 1);
    EXPECT_EQ(pointer.dragX, 10);
    EXPECT_EQ(pointer.dragY, 20);
    motion(30, 40);
    EXPECT_EQ(pointer.mouseX, 30);
    EXPECT_EQ(pointer.mouseY, 40);
    // Dragging moves the pointer but leaves the origin where the button went down.
    EXPECT_EQ(pointer.dragX, 10);
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, 50, 60);
    EXPECT_EQ(pointer.leftDragging, 0);
    // A release also carries a position, and the pointer follows it.
    EXPECT_EQ(pointer.mouseX, 50);
    EXPECT_EQ(pointer.mouseY, 60);

    // The right button never touches the drag origin.
    mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 70, 80);
    EXPECT_EQ(pointer.rightDragging, 1);
    EXPECT_EQ(pointer.dragX, 10);
    EXPECT_EQ(pointer.dragY, 20);
    mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 71, 81);
    EXPECT_EQ(pointer.rightDragging, 0);

    // The middle button only moves the pointer.
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 90, 100);
    EXPECT_EQ(pointer.leftDragging, 0);
    EXPECT_EQ(pointer.rightDragging, 0);
    EXPECT_EQ(pointer.mouseX, 90);
    EXPECT_EQ(pointer.mouseY, 100);
}

class FrameRate : public ::testing::Test {
protected:
    // The fake clock must be installed and set before startFrameRateClock, which takes the reading
    // of 5000 that the first tick is measured against.
    void SetUp() override {
        setClockSource(fakeClock);
        fakeNowMs = 5000;
        startFrameRateClock();
        frameRate.framesSinceFpsUpdate = 0;
        frameRate.measuredFps = 0.0f;
        titleTimer.titleHoldCount = 0;
        overlays.fpsText = "";
        startup.windowTitle = "Base Title";
    }
    // Takes fakeClock out again, so it does not stay installed after the test.
    void TearDown() override { setClockSource(nullptr); }
    // Plays one timer period: afterMs is added to the previous time, and frames replaces the count
    // that drawing would have built up.
    void tick(DWORD afterMs, int frames) {
        fakeNowMs += afterMs;
        frameRate.framesSinceFpsUpdate = frames;
        measureFrameRate();
    }
};

TEST_F(FrameRate, RateAndTitleText) {
    EXPECT_STREQ(frameRateTitle().data, " Base Title");  // before any frame
    const struct {
        DWORD ms;
        int frames;
        float fps;
        // The rate is padded to seven characters with two decimals, so 60 gets two leading spaces.
        // A longer rate such as 1234567.00 widens the text instead of being cut.
        const char* title;
    } cases[] = {
        {1000, 120, 120.0f, " 120.00 FPS Base Title"},
        {1000, 60, 60.0f, "  60.00 FPS Base Title"},
        {500, 15, 30.0f, "  30.00 FPS Base Title"},
        {1000, 1234567, 1234567.0f, "1234567.00 FPS Base Title"},
        {3, 1, 333.3333f, " 333.33 FPS Base Title"},
    };
    for (const auto& c : cases) {
        // Time accumulates over the rows, so each rate covers only its own interval: 15 frames in
        // 500 ms give 30.
        tick(c.ms, c.frames);
        EXPECT_FLOAT_EQ(frameRate.measuredFps, c.fps) << c.title;
        EXPECT_STREQ(frameRateTitle().data, c.title);
        EXPECT_EQ(frameRate.framesSinceFpsUpdate, 0);
    }
}

TEST_F(FrameRate, FirstRateCountsFromTheStartReading) {
    // Started at 5000 ms: 30 frames by 5500 ms are 60 per second, not 30 / 5.5 s.
    tick(500, 30);
    EXPECT_FLOAT_EQ(frameRate.measuredFps, 60.0f);
}

TEST_F(FrameRate, TicksWithoutFramesOrTimeKeepTheRate) {
    tick(1000, 50);
    ASSERT_FLOAT_EQ(frameRate.measuredFps, 50.0f);
    tick(0, 7);  // same millisecond: rate kept, count reset
    EXPECT_FLOAT_EQ(frameRate.measuredFps, 50.0f);
    EXPECT_EQ(frameRate.framesSinceFpsUpdate, 0);
    EXPECT_STREQ(overlays.fpsText.data, "  50.00 FPS");
    tick(1000, 0);  // no frame: nothing measured
    EXPECT_FLOAT_EQ(frameRate.measuredFps, 50.0f);
    // A tick without frames still moves both readings on, so the idle second is not charged to the
    // next measurement.
    EXPECT_EQ(titleTimer.lastTimerMs, 7000);
    EXPECT_EQ(titleTimer.prevTimerMs, 6000);
}

TEST_F(FrameRate, HoldCountsDownOncePerTick) {
    titleTimer.titleHoldCount = 3;
    // The last entry repeats 0: the count stops there and does not go negative.
    const int expected[] = {2, 1, 0, 0};
    for (int remaining : expected) {
        tick(1, 1);
        EXPECT_EQ(titleTimer.titleHoldCount, remaining);
    }
}

TEST_F(FrameRate, TextStaysInsideItsBuffer) {
    // No rate the timer can reach is that long, but any float must fit.
    frameRate.measuredFps = 3.0e38f;
    // No time passes, so the preset rate is kept and still formatted.
    tick(0, 1);
    EXPECT_EQ(std::strlen(titleTimer.fpsBuffer), sizeof titleTimer.fpsBuffer - 1);
    EXPECT_EQ(overlays.fpsText.length, static_cast<int>(sizeof titleTimer.fpsBuffer) - 1);
    // The text is cut at its end, so the leading digits survive.
    EXPECT_EQ(std::strncmp(overlays.fpsText.data, "3000000", 7), 0);
}

TEST_F(FrameRate, ClockPastTwoToTheThirtyOneWrapsLikeTheCount) {
    fakeNowMs = 0x80000010u;
    EXPECT_EQ(timerClockMs(), static_cast<int>(0x80000010u - 0x100000000ll));
    fakeNowMs = 0xFFFFFFFFu;
    EXPECT_EQ(timerClockMs(), -1);
    // Across that wrap the next tick still measures.
    startFrameRateClock();
    // The unsigned clock wraps to 999 while the start reading was -1, and 999 - (-1) is still 1000
    // ms.
    tick(1000, 90);
    EXPECT_FLOAT_EQ(frameRate.measuredFps, 90.0f);
}

}  // namespace
