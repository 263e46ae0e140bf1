// Reshape and the timer in a real window: viewport, projection after a
// window without area, the title the timer writes and how it re-arms.
#include <gtest/gtest.h>

#include <GL/glut.h>
#include <GL/freeglut_ext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "gl/support/GlWindow.h"
#include "input/Callbacks.h"
#include "platform/Platform.h"
#include "render/frame/FrameLoop.h"
#include "render/frame/Overlays.h"
#include "render/stage/Views.h"

namespace {

DWORD fakeNowMs = 0;
DWORD fakeClock() { return fakeNowMs; }

// Runs GLUT's events, timers included, until the hold count reaches target
// or limitMs pass; returns the milliseconds it took.
int pumpUntilHold(int target, int limitMs) {
    int start = glutGet(GLUT_ELAPSED_TIME);
    int elapsed = 0;
    while (titleTimer.titleHoldCount != target && elapsed < limitMs) {
        glutMainLoopEvent();
        elapsed = glutGet(GLUT_ELAPSED_TIME) - start;
    }
    return elapsed;
}

std::string windowName() {
    char* name = nullptr;
    std::string result;
    if (XFetchName(glXGetCurrentDisplay(), glXGetCurrentDrawable(), &name) && name) {
        result = name;
        XFree(name);
    }
    return result;
}

class Callbacks : public ::testing::Test {
protected:
    // Reshape re-creates the shadow textures, which selects texture units.
    void SetUp() override {
        openGlWindow(64, 64);
        ASSERT_NE(chooseMultitexture(), nullptr);
    }
    void TearDown() override {
        setClockSource(nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

TEST_F(Callbacks, ReshapeSetsViewportAndSurvivesAWindowWithoutArea) {
    glMatrixMode(GL_PROJECTION);
    reshape(800, 400);
    GLint viewport[4], mode;
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 400);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_NEAR(eyeCamera.fovY, 37.4712, 1e-3);

    const int sizes[][2] = {{0, 0}, {800, 0}, {0, 1}};
    for (const auto& size : sizes) {
        reshape(size[0], size[1]);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_DOUBLE_EQ(eyeCamera.aspect, 2.0);
        EXPECT_EQ(startup.windowWidth, 800);
        eyeCamera.eyeDistance = 16.0f;
        setViewProjection(-1);
        float p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        for (float v : p) EXPECT_TRUE(std::isfinite(v)) << size[0] << "x" << size[1];
    }
    reshape(1, 1);
    EXPECT_DOUBLE_EQ(eyeCamera.aspect, 1.0);
    EXPECT_DOUBLE_EQ(eyeCamera.fovY, 50.0);
}

// A window larger than the GL draws is drawn at the largest size it can, and
// everything sized from the window (projection, maps, overlays) fits that.
TEST_F(Callbacks, ReshapeBeyondTheGlLimitDrawsAtTheLimit) {
    queryViewportLimit();
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    EXPECT_EQ(caps.maxViewportWidth, std::min<int>(dims[0], kLargestWindowSize));
    EXPECT_EQ(caps.maxViewportHeight, std::min<int>(dims[1], kLargestWindowSize));

    // As if the GL drew no more than 300 x 200.
    const int limits[2] = {caps.maxViewportWidth, caps.maxViewportHeight};
    caps.maxViewportWidth = 300;
    caps.maxViewportHeight = 200;
    const int sizes[][4] = {{800, 400, 300, 200}, {250, 600, 250, 200}, {300, 200, 300, 200}};
    for (const auto& size : sizes) {
        reshape(size[0], size[1]);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], size[2]) << size[0] << "x" << size[1];
        EXPECT_EQ(viewport[3], size[3]) << size[0] << "x" << size[1];
        EXPECT_EQ(startup.windowWidth, size[2]);
        EXPECT_EQ(startup.windowHeight, size[3]);
        EXPECT_DOUBLE_EQ(eyeCamera.aspect, static_cast<double>(size[2]) / size[3]);
    }
    caps.maxViewportWidth = limits[0];
    caps.maxViewportHeight = limits[1];
}

TEST_F(Callbacks, TimerWritesRateAndTitleUnlessAMessageHoldsIt) {
    setClockSource(fakeClock);
    fakeNowMs = 10000;
    startFrameRateClock();
    startup.windowTitle = "Base Title";
    overlays.fpsText = "";
    titleTimer.titleHoldCount = 0;

    frameRate.framesSinceFpsUpdate = 120;
    fakeNowMs += 1000;
    timer(2);
    EXPECT_EQ(windowName(), " 120.00 FPS Base Title");

    setTitleMessage("Disable Reflection.", 3);
    EXPECT_EQ(windowName(), "Disable Reflection.");
    const char* const afterTicks[] = {"Disable Reflection.", "Disable Reflection.",
                                      "  60.00 FPS Base Title"};
    for (const char* expected : afterTicks) {
        frameRate.framesSinceFpsUpdate = 60;
        fakeNowMs += 1000;
        timer(2);
        EXPECT_EQ(windowName(), expected);
    }
    EXPECT_EQ(titleTimer.titleHoldCount, 0);

    setTitleIfFree("free");
    EXPECT_EQ(windowName(), "free");
    titleTimer.titleHoldCount = 1;
    setTitleIfFree("held");
    EXPECT_EQ(windowName(), "free");
    titleTimer.titleHoldCount = 0;
}

TEST_F(Callbacks, TimerReArmsByItsValue) {
    frameRate.framesSinceFpsUpdate = 0;
    startup.windowTitle = "Base Title";
    // Quick ticks queued by earlier reshapes run out first; every tick counts
    // the hold down, so the count tells how many have run.
    titleTimer.titleHoldCount = 1000000;
    pumpUntilHold(-1, 300);
    const int start = titleTimer.titleHoldCount;

    timer(1);  // queues one quick tick of value 2, which queues nothing
    pumpUntilHold(start - 2, 5000);
    EXPECT_EQ(titleTimer.titleHoldCount, start - 2);
    pumpUntilHold(-1, 300);
    EXPECT_EQ(titleTimer.titleHoldCount, start - 2);

    timer(0);  // queues the next tick of the once-a-second chain
    int waited = pumpUntilHold(start - 4, 5000);
    EXPECT_EQ(titleTimer.titleHoldCount, start - 4);
    EXPECT_GE(waited, 900);
    titleTimer.titleHoldCount = 0;
}

}  // namespace
