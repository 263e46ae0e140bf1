// The start-up sequence: options, window, capabilities, callbacks, clock.
// The top layer with main and GlState: it may include every folder, and only
// main includes it.
#pragma once

#include "core/String.h"

class CommandLine;

// Runs the whole start-up; 0 when the main loop may start, non-zero otherwise.
int initialize(CommandLine& commandLine, char** argv);
// Creates the window and everything that needs its context; non-zero when
// the capability report fails.
int startGraphics(CommandLine& commandLine, char** argv);
// glutInit with what the options left, display mode, size, title; always 0.
int createWindow(CommandLine& commandLine, char** argv);
// Every option but the title into the render settings. The order matters:
// each query consumes what it recognised. createWindow reads the title.
void readOptions(CommandLine& commandLine);
// A -seed value: decimal digits only, at most 4294967295; false leaves seed alone.
bool parseSeed(const String& text, unsigned& seed);
// value in single precision, or fallback with a console line when that is
// not a finite number.
float finiteOption(double value, float fallback, const char* option);
// The -vsync choice on the new window; one console line when the driver
// offers no way to set it.
void applySwapInterval();
// Installs the GLUT callbacks.
void registerCallbacks();
// The warning shown when shadows and gloss mapping cannot be enabled; a
// shallow display also gets the advice to switch to 32 bits.
String effectsWarningText(int alphaPlaneBits, int colorBits);
