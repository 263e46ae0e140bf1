// What the program asks of a window: made, sized, shown, titled, timed and
// driven by its events. Two window systems answer: a GLUT window on an X
// display and an off-screen surface that needs no display. The start-up
// picks one before anything else is asked; nothing else knows which.
// The words are GLUT's: display modes, buttons, the states windowState tells.
#pragma once

#include <GL/freeglut_std.h>

#include "platform/Platform.h"

// The window system in use: a GLUT window until the start-up chooses the
// off-screen surface, which takes any size the GL can draw.
void useOffscreenSurface();
// Whether the X display of that name (null: DISPLAY's) can be opened.
bool xDisplayReachable(const char* name);

// glutInit: argc words of argv; the off-screen surface takes none of them.
void initWindowSystem(int* argc, char** argv);
// The window or surface with its GL context made current; its id, or 0
// when none could be made (one line on standard error says why).
int openWindow(unsigned displayMode, int width, int height, const char* title);
// glutGet's answer: window and screen sides, the colour buffer's bits. The
// off-screen surface has no screen: its sides are 0, no bound.
int windowState(GLenum state);
// A new size; the reshape callback follows.
void resizeWindow(int width, int height);
void swapWindowBuffers();
// The title the window shows; off-screen it is kept, not shown.
void setWindowTitle(const char* text);
// A status message for the user: the window's title, or a line on standard
// output off-screen.
void showWindowMessage(const char* text);
void postWindowRedisplay();

// The callbacks, registered in the order the caller chooses.
void onWindowReshape(void (*callback)(int width, int height));
void onWindowKey(void (*callback)(unsigned char key, int x, int y));
void onWindowDisplay(void (*callback)());
void onWindowMouse(void (*callback)(int button, int state, int x, int y));
void onWindowMotion(void (*callback)(int x, int y));
void onWindowIdle(void (*callback)());
void addWindowTimer(unsigned milliseconds, void (*callback)(int value), int value);

// The event loop, which never returns; one round of it, for callers that
// drive frames themselves.
void runWindowLoop();
void processWindowEvents();
void closeWindow(int id);

// One character of a GLUT bitmap font at the raster position, which it
// advances by the character's width; off-screen the 8 x 13 font only.
void drawFontCharacter(void* font, int character);
// A GL entry point of the window system's context.
PROC windowEntryPoint(const char* name);
