/*
 * Forwards the program's window calls to a table of function pointers, reached through one pointer
 * that starts at the GLUT table and can be moved to the off-screen one. Callers see plain
 * functions and never learn which table answers. xDisplayReachable bypasses the table and asks
 * Xlib directly, so it can help decide before a choice is made.
 */
#include "platform/Window.h"

#include <X11/Xlib.h>

#include "platform/WindowSystem.h"

namespace {

// The window system every call goes to, chosen once at start-up.
struct WindowChoice {
    // A constant address, so the pointer is already set when dynamic initialisers run.
    const WindowSystem* system = &glutWindowSystem;
};
WindowChoice windowChoice;

const WindowSystem& chosen() { return *windowChoice.system; }

}  // namespace

// Moves the pointer only: a window opened or a callback registered through the former table does
// not carry over, so call this before initWindowSystem.
void useOffscreenSurface() { windowChoice.system = &offscreenWindowSystem; }

bool xDisplayReachable(const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

void initWindowSystem(int* argc, char** argv) { chosen().init(argc, argv); }
int openWindow(unsigned displayMode, int width, int height, const char* title) {
    return chosen().open(displayMode, width, height, title);
}
int windowState(GLenum state) { return chosen().state(state); }
void resizeWindow(int width, int height) { chosen().resize(width, height); }
void swapWindowBuffers() { chosen().swap(); }
void setWindowTitle(const char* text) { chosen().setTitle(text); }
void showWindowMessage(const char* text) { chosen().showMessage(text); }
void postWindowRedisplay() { chosen().postRedisplay(); }
void onWindowReshape(void (*callback)(int, int)) { chosen().onReshape(callback); }
void onWindowKey(void (*callback)(unsigned char, int, int)) { chosen().onKey(callback); }
void onWindowDisplay(void (*callback)()) { chosen().onDisplay(callback); }
void onWindowMouse(void (*callback)(int, int, int, int)) { chosen().onMouse(callback); }
void onWindowMotion(void (*callback)(int, int)) { chosen().onMotion(callback); }
void onWindowIdle(void (*callback)()) { chosen().onIdle(callback); }
void addWindowTimer(unsigned milliseconds, void (*callback)(int), int value) {
    chosen().addTimer(milliseconds, callback, value);
}
void runWindowLoop() { chosen().run(); }
void processWindowEvents() { chosen().processEvents(); }
// The id has meaning only to the table whose open returned it.
void closeWindow(int id) { chosen().close(id); }
void drawFontCharacter(void* font, int character) { chosen().drawCharacter(font, character); }
PROC windowEntryPoint(const char* name) { return chosen().entryPoint(name); }
