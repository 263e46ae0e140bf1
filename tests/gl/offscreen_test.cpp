// The off-screen surface against the window: the events of its loop come in
// the order a GLUT window's do, its sides follow resizeWindow, and its 8 x 13
// font draws the window's pixels.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gl/support/GlWindow.h"
#include "platform/Window.h"

namespace {

std::vector<std::string> events;

void logReshape(int width, int height) {
    events.push_back("reshape " + std::to_string(width) + "x" + std::to_string(height));
}
void logDisplay() { events.push_back("display"); }
void logTimer(int value) {
    events.push_back("timer " + std::to_string(value));
    // Set by a timer, due at once: it waits for the next round.
    if (value == 3) addWindowTimer(0, logTimer, 4);
}

constexpr int kTextWidth = 160;
constexpr int kTextHeight = 20;
const char kText[] = "Tarnwick 0123.45 FPS gjpqy";

// The text at (2, 5) in white on black, as the frame-rate text draws it.
std::vector<unsigned char> drawnText() {
    glViewport(0, 0, kTextWidth, kTextHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kTextWidth, 0, kTextHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glRasterPos2i(2, 5);
    for (const char* c = kText; *c; ++c) drawFontCharacter(GLUT_BITMAP_8_BY_13, *c);
    std::vector<unsigned char> pixels(kTextWidth * kTextHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kTextWidth, kTextHeight, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// One test, since the window system is chosen once per process: the window
// first, then the off-screen surface.
TEST(OffscreenSurface, DrawsTheWindowsTextAndRunsItsLoopInTheWindowsOrder) {
    openGlWindow(kTextWidth, kTextHeight);
    std::vector<unsigned char> inWindow = drawnText();
    int lit = 0;
    for (unsigned char value : inWindow) lit += value > 0;
    ASSERT_GT(lit, 100) << "the window drew no text";

    // One thread has one API's context current at a time.
    glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
    useOffscreenSurface();
    int argc = 1;
    char name[] = "offscreen";
    char* argv[] = {name, nullptr};
    initWindowSystem(&argc, argv);
    int id = openWindow(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH, kTextWidth, kTextHeight, "t");
    ASSERT_NE(id, 0);
    EXPECT_EQ(windowState(GLUT_WINDOW_WIDTH), kTextWidth);
    EXPECT_EQ(windowState(GLUT_WINDOW_HEIGHT), kTextHeight);
    EXPECT_EQ(windowState(GLUT_SCREEN_WIDTH), 0);  // no screen, no bound
    EXPECT_GE(windowState(GLUT_WINDOW_BUFFER_SIZE), 32);
    EXPECT_EQ(drawnText(), inWindow);

    onWindowReshape(logReshape);
    onWindowDisplay(logDisplay);
    addWindowTimer(5, logTimer, 1);
    addWindowTimer(0, logTimer, 2);
    addWindowTimer(0, logTimer, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    processWindowEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"reshape 160x20", "display", "timer 2", "timer 3",
                                                "timer 1"}));

    events.clear();
    resizeWindow(4096, 3000);
    EXPECT_EQ(windowState(GLUT_WINDOW_WIDTH), 4096);
    EXPECT_EQ(windowState(GLUT_WINDOW_HEIGHT), 3000);
    postWindowRedisplay();
    processWindowEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"reshape 4096x3000", "display", "timer 4"}));
    closeWindow(id);
}

}  // namespace
