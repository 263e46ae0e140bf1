#include "input/Callbacks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/Settings.h"
#include "base/Stopwatch.h"
#include "glcaps/Capabilities.h"
#include "input/Pointer.h"
#include "platform/Window.h"
#include "render/maps/IndexMaps.h"
#include "render/frame/Technique.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameLoop.h"
#include "render/frame/Overlays.h"
#include "render/stage/Views.h"
#include "scene/Vector3.h"

TitleTimer titleTimer;

bool setProjectionParameters(int width, int height) {
    // A minimised window has no area: its aspect would be infinite and the
    // mouse maths would divide by zero, so the last usable values stay.
    if (width <= 0 || height <= 0) return false;
    static const double sine25 = std::sin(25.0 * kDegreesToRadians);
    if (width > height) {
        double y = height * sine25 / width;
        eyeCamera.fovY = 25.0 + std::atan2(y, 1.0 - y * y) * (1.0 / kDegreesToRadians);
    } else {
        eyeCamera.fovY = 50.0;
    }
    eyeCamera.aspect = static_cast<double>(width) / height;
    startup.windowWidth = width;
    startup.windowHeight = height;
    overlays.messagePos[0] = -0.9f;
    overlays.messagePos[1] = static_cast<float>(1.0 - (1.0 / width) * 15.0 - 0.1);
    overlays.messagePos[2] = 0.0f;
    return true;
}

void reshape(int width, int height) {
    // Larger than the GL can draw: drawn at the largest size it can, in the
    // lower left, and everything sized from the window fits that.
    if (width > caps.maxViewportWidth) width = caps.maxViewportWidth;
    if (height > caps.maxViewportHeight) height = caps.maxViewportHeight;
    glViewport(0, 0, width, height);
    bool usable = setProjectionParameters(width, height);
    // Leaves the model-view matrix selected.
    glMatrixMode(GL_MODELVIEW);
    addWindowTimer(1, timer, 1);
    // A minimised window has no size to fit maps to: it keeps the ones it has.
    if (usable) remakeShadowMaps();
}

void idle() { postWindowRedisplay(); }

void mouse(int button, int state, int x, int y) {
    if (button == GLUT_LEFT_BUTTON) {
        if (state == GLUT_DOWN) {
            pointer.leftDragging = 1;
            pointer.dragX = x;
            pointer.dragY = y;
        } else if (state == GLUT_UP) {
            pointer.leftDragging = 0;
        }
    } else if (button == GLUT_RIGHT_BUTTON) {
        if (state == GLUT_DOWN) pointer.rightDragging = 1;
        else if (state == GLUT_UP) pointer.rightDragging = 0;
    }
    pointer.mouseX = x;
    pointer.mouseY = y;
}

void motion(int x, int y) {
    pointer.mouseX = x;
    pointer.mouseY = y;
}

int timerClockMs() {
    // The clock counts to 2^32; converting that straight to int would
    // overflow after 24.8 days, so it wraps as the 32-bit count does.
    return static_cast<int>(static_cast<std::uint32_t>(Stopwatch::now()));
}

namespace {

// The text of the frame rate; a fixed-step run shows the rate of its step
// from the first frame, so that its pictures repeat as the scene does (the
// clock's rate, and when its first tick comes, differ from run to run).
void formatFrameRate() {
    float shown = frameLoop.fixedFrameStep ? 1000.0f / kStepMs : frameRate.measuredFps;
    std::snprintf(titleTimer.fpsBuffer, sizeof titleTimer.fpsBuffer, "%7.2f FPS", shown);
    overlays.fpsText = titleTimer.fpsBuffer;
}

}  // namespace

void startFrameRateClock() {
    titleTimer.lastTimerMs = timerClockMs();
    titleTimer.prevTimerMs = titleTimer.lastTimerMs;
    if (frameLoop.fixedFrameStep) formatFrameRate();
}

void measureFrameRate() {
    if (titleTimer.titleHoldCount != 0) --titleTimer.titleHoldCount;
    titleTimer.prevTimerMs = titleTimer.lastTimerMs;
    titleTimer.lastTimerMs = timerClockMs();
    if (frameRate.framesSinceFpsUpdate == 0) return;
    if (titleTimer.lastTimerMs > titleTimer.prevTimerMs)
        frameRate.measuredFps = frameRate.framesSinceFpsUpdate /
                                ((titleTimer.lastTimerMs - titleTimer.prevTimerMs) * 0.001f);
    formatFrameRate();
    frameRate.framesSinceFpsUpdate = 0;
}

String frameRateTitle() { return overlays.fpsText + " " + startup.windowTitle; }

void timer(int value) {
    measureFrameRate();
    setTitleIfFree(frameRateTitle());
    // Value 0 is the once-a-second chain; 1 and 2 are the two quick ticks
    // after a reshape.
    if (value == 0) addWindowTimer(1000, timer, 0);
    else if (value == 1) addWindowTimer(1, timer, 2);
}

void setTitleMessage(const String& text, int count) {
    titleTimer.titleHoldCount = count;
    showWindowMessage(text.data);
}

void setTitleIfFree(const String& text) {
    if (titleTimer.titleHoldCount == 0) setWindowTitle(text.data);
}
