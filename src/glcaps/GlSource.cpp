#include "glcaps/GlSource.h"

#include <GL/glut.h>

namespace {
int realGlutGet(GLenum state) { return glutGet(state); }
}  // namespace

const GLubyte* (*getGlString)(GLenum) = glGetString;
void (*getGlIntegers)(GLenum, GLint*) = glGetIntegerv;
void (*getGlFloats)(GLenum, GLfloat*) = glGetFloatv;
GLenum (*getGlError)() = glGetError;
int (*getGlutState)(GLenum) = realGlutGet;
PROC (*lookUpGlEntry)(const char*) = glEntryPoint;
HMODULE (*loadModule)(const char*) = openLibrary;
PROC (*lookUpModuleEntry)(HMODULE, const char*) = libraryEntry;
int (*freeModule)(HMODULE) = closeLibrary;
void (*sendTexCoord)(GLfloat, GLfloat) = glTexCoord2f;
void (*sendVertex)(const GLfloat*) = glVertex3fv;

void useRealGlSource() {
    getGlString = glGetString;
    getGlIntegers = glGetIntegerv;
    getGlFloats = glGetFloatv;
    getGlError = glGetError;
    getGlutState = realGlutGet;
    lookUpGlEntry = glEntryPoint;
    loadModule = openLibrary;
    lookUpModuleEntry = libraryEntry;
    freeModule = closeLibrary;
    sendTexCoord = glTexCoord2f;
    sendVertex = glVertex3fv;
}
