// Console lines, the fatal-error pattern and the one way out of the process.
#pragma once

#include "core/String.h"

// Writes the text, a line end, and flushes: standard output / standard error.
void consoleLine(const String& text);
void errorLine(const String& text);

// Releases the timer period and the window, then exits: 0 stays 0, anything else gives 1.
[[noreturn]] void quit(int code);
// The one fatal path: line on standard error, a modal box with boxText and
// caption (MB_ICONERROR, no owner), then quit(-1).
[[noreturn]] void fatalError(const String& line, const char* boxText, const char* caption);

// One new display-list name; fatal when GL has none left.
unsigned allocateList(unsigned& list);
// One new texture name, written to texture and returned.
unsigned allocateTexture(unsigned& texture);
// Reports the first pending GL error, if any, and ends the program.
void checkGlError();
