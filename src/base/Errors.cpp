/*
 * Prints console and error lines, ends the program, and hands out GL list and texture names. A
 * failed list allocation or a GL error goes to fatalError, which prints its line before the
 * message box opens and then leaves through quit, where the timer period and the window are given
 * back.
 */
#include "base/Errors.h"

#include <GL/glu.h>

#include <cstdlib>
#include <iostream>

#include "base/Settings.h"
#include "platform/Platform.h"
#include "platform/Window.h"

namespace {

const char* errorName(GLenum code) {
    switch (code) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "";
    }
}

}  // namespace

void consoleLine(const String& text) { std::cout << text << '\n' << std::flush; }

void errorLine(const String& text) { std::cerr << text << '\n' << std::flush; }

// Undoes only what was set up: the timer period if its request succeeded, the window if it has an
// id, so it can also run before a window exists. Any code but 0 exits as 1, as fatalError's -1
// does.
void quit(int code) {
    if (shell.timerPeriodStatus == TIMERR_NOERROR) releaseTimerPeriod(1);
    if (shell.windowId != 0) closeWindow(shell.windowId);
    std::exit(code == 0 ? 0 : 1);
}

void fatalError(const String& line, const char* boxText, const char* caption) {
    errorLine(line);
    showMessageBox(nullptr, boxText, caption, MB_ICONERROR);
    quit(-1);
}

unsigned allocateList(unsigned& list) {
    list = glGenLists(1);
    // The console line ends with a full stop, the box text does not.
    if (list == 0)
        fatalError("Can't allocate Display Lists.", "Can't allocate Display Lists",
                   "Tarnwick Error");
    return list;
}

unsigned allocateTexture(unsigned& texture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    texture = name;
    return texture;
}

void checkGlError() {
    GLenum code = glGetError();
    if (code == GL_NO_ERROR) return;
    // GLU has no text for codes it does not know; a null must not reach printf or the box.
    const char* description = reinterpret_cast<const char*>(gluErrorString(code));
    if (!description) description = "";
    // GL_INVALID_ENUM gives "OpenGL Error: GL_INVALID_ENUM"; a code errorName does not list leaves
    // nothing after the colon.
    String caption = String("OpenGL Error: ") + errorName(code);
    fatalError(caption + ": " + description, description, caption.data);
}
