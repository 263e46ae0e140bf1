#include "glcaps/GlSource.h"

#include <GL/glut.h>

namespace {
int realGlutGet(GLenum state) { return glutGet(state); }

// The real calls, in the order of the members.
constexpr GlSource kRealGlSource = {
    glGetString, glGetIntegerv, glGetFloatv,  glGetError,   realGlutGet, glEntryPoint,
    openLibrary, libraryEntry,  closeLibrary, glTexCoord2f, glVertex3fv,
};
}  // namespace

GlSource glSource = kRealGlSource;

void useRealGlSource() { glSource = kRealGlSource; }
