// The window system of an X display: freeglut's window, as it is.
#include <GL/freeglut.h>
#include <GL/glx.h>

#include "platform/WindowSystem.h"

namespace {

void init(int* argc, char** argv) { glutInit(argc, argv); }

int open(unsigned displayMode, int width, int height, const char* title) {
    // Mode and size only apply to windows created afterwards, so both must be set before
    // glutCreateWindow.
    glutInitDisplayMode(displayMode);
    glutInitWindowSize(width, height);
    return glutCreateWindow(title);
}

void setTitle(const char* text) { glutSetWindowTitle(text); }

void addTimer(unsigned milliseconds, void (*callback)(int), int value) {
    // Fires once; a repeating timer has to set itself again from its callback.
    glutTimerFunc(milliseconds, callback, value);
}

void close(int id) { glutDestroyWindow(id); }

PROC entryPoint(const char* name) {
    // GLX may return a non-null pointer even for a function the driver lacks, so non-null alone
    // proves no support.
    return reinterpret_cast<PROC>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

// Filled by position, so the order must match WindowSystem's members; setTitle stands twice
// because messages also go to the title bar here.
const WindowSystem glutWindowSystem = {
    init,
    open,
    glutGet,
    glutReshapeWindow,
    glutSwapBuffers,
    setTitle,
    setTitle,
    glutPostRedisplay,
    glutReshapeFunc,
    glutKeyboardFunc,
    glutDisplayFunc,
    glutMouseFunc,
    glutMotionFunc,
    glutIdleFunc,
    addTimer,
    glutMainLoop,
    glutMainLoopEvent,
    close,
    glutBitmapCharacter,
    entryPoint,
};
