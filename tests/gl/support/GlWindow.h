// A real GL context for the GL tests: one GLUT window per test program.
#pragma once

// Opens the window (RGBA with alpha and depth, double buffered) on the first
// call and makes its context current; later calls only resize it. Fails the
// test program when no display is reachable.
void openGlWindow(int width = 128, int height = 128);
// It also answers any message box at once (after printing it), so a fatal
// error in a GL test ends the program instead of waiting for a user; tests of
// the boxes install their own handler afterwards.
