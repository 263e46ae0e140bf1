#include "glcaps/GlSource.h"

#include "platform/Window.h"

namespace {
int realWindowState(GLenum state) { return windowState(state); }

// The real calls, in the order of the members.
constexpr GlSource kRealGlSource = {
    glGetString, glGetIntegerv, glGetFloatv,  glGetError,   realWindowState, glEntryPoint,
    openLibrary, libraryEntry,  closeLibrary, glTexCoord2f, glVertex3fv,
};
}  // namespace

GlSource glSource = kRealGlSource;

void useRealGlSource() { glSource = kRealGlSource; }
