// The start-up sequence: options, window, capabilities, callbacks, clock.
#pragma once

class CommandLine;

// Runs the whole start-up; 0 when the main loop may start, non-zero otherwise.
int initialize(CommandLine& commandLine, char** argv);
// Creates the window and everything that needs its context; non-zero when
// the capability report fails.
int startGraphics(CommandLine& commandLine, char** argv);
// glutInit with what the options left, display mode, size, title; always 0.
int createWindow(CommandLine& commandLine, char** argv);
// Installs the GLUT callbacks.
void registerCallbacks();
