// The mouse, motion, reshape, idle and timer callbacks and the window-title
// messages.
#pragma once

#include "core/String.h"

// The timer's clock readings and the title's hold and frame-rate text,
// written by the timer and the title messages (input).
struct TitleTimer {
    int titleHoldCount = 0;   // timer ticks the current status message keeps the title
    int lastTimerMs = 0;      // whole-millisecond clock reading of the last timer tick
    int prevTimerMs = 0;      // reading of the tick before it
    char fpsBuffer[27] = "";  // the frame-rate text as formatted
};
extern TitleTimer titleTimer;

// GLUT callbacks.
void reshape(int width, int height);
void idle();
void mouse(int button, int state, int x, int y);
void motion(int x, int y);
void timer(int value);

// Shows text in the title at once and keeps it there for count timer ticks.
void setTitleMessage(const String& text, int count);
// Shows text in the title unless a status message holds it.
void setTitleIfFree(const String& text);

// The parts of reshape and timer that need no window.
// Sets fovY, aspect, windowWidth/Height and overlays.messagePos for a new size; a size
// without area keeps the last usable values. Returns whether it had an area.
bool setProjectionParameters(int width, int height);
// Counts down the title hold, reads the clock and measures the frame rate.
void measureFrameRate();
// The title the timer shows: the frame-rate text, a blank, the base title.
String frameRateTitle();
// The clock reading the timer works with, wrapped like a 32-bit count.
int timerClockMs();
// Starts the frame-rate measurement at the current clock reading. A
// fixed-step run's text shows the rate of its step from here on.
void startFrameRateClock();
