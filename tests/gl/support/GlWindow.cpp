#include "gl/support/GlWindow.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

#include "gl/support/DriverPin.h"
#include "platform/Platform.h"

namespace {
int window = 0;
void display() {}

// A box nobody expected would wait for a user who never comes: say what it
// said and answer it at once, so the fatal path ends the test program.
int unexpectedBox(const char* text, const char* caption, UINT) {
    std::fprintf(stderr, "unexpected message box \"%s\": %s\n", caption, text);
    return IDOK;
}
}  // namespace

void openGlWindow(int width, int height) {
    if (window == 0) {
        if (!std::getenv("DISPLAY")) {
            std::fprintf(stderr, "GL tests need an X display (scripts/test starts Xvfb)\n");
            std::exit(2);
        }
        setMessageBoxHandler(unexpectedBox);
        int argc = 1;
        char name[] = "gltest";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_ALPHA | GLUT_DEPTH | GLUT_DOUBLE);
        glutInitWindowSize(width, height);
        window = glutCreateWindow("gltest");
        glutDisplayFunc(display);
        pinGlDriver();
    } else {
        glutReshapeWindow(width, height);
    }
    glutSetWindow(window);
    glViewport(0, 0, width, height);
}
