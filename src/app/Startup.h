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
// The window system of the run: the off-screen surface for -offscreen, and
// for a run that ends by itself when no X display answers (GLUT's -display
// among the words left, else DISPLAY); else the window.
void chooseWindowSystem(const CommandLine& commandLine);
// glutInit with what the options left, display mode, size, windowTitle; 0,
// or 1 when no window or surface could be made (its line says why).
int createWindow(CommandLine& commandLine, char** argv);
// -title into windowTitle, before any other option is read.
void readTitle(CommandLine& commandLine);
// Every option but the title into the render settings. The order matters:
// each query consumes what it recognised. Returns how many values of an
// startup.unattended run were refused, each with its line on standard error.
int readOptions(CommandLine& commandLine);
// Reads the GL's largest viewport once the window exists, then gives the
// window the size the options asked for: a side beyond the GL's limit gets
// the console line of a value out of range and the default; one beyond the
// screen the screen's, a side of 1 pixel 2, each with a console line.
void fitWindowToGl();
// The -vsync choice on the new window; one console line when the driver
// offers no way to set it.
void applySwapInterval();
// Installs the GLUT callbacks.
void registerCallbacks();
// The warning shown when shadows and gloss mapping cannot be enabled; a
// shallow display also gets the advice to switch to 32 bits.
String effectsWarningText(int alphaPlaneBits, int colorBits);
