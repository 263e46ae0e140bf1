// Where the capability code reads what GL, GLUT and the library loader
// report. Each pointer defaults to the real call; tests swap in fakes.
#pragma once

#include "platform/Platform.h"

#include <GL/gl.h>

// The calls the capability code reads GL, GLUT and the library loader
// through: the real ones (kRealGlSource in GlSource.cpp) unless a test
// swapped in a fake.
struct GlSource {
    const GLubyte* (*getGlString)(GLenum name);                   // glGetString
    void (*getGlIntegers)(GLenum name, GLint* values);            // glGetIntegerv
    void (*getGlFloats)(GLenum name, GLfloat* values);            // glGetFloatv
    GLenum (*getGlError)();                                       // glGetError
    int (*getGlutState)(GLenum state);                            // windowState
    PROC (*lookUpGlEntry)(const char* name);                      // glEntryPoint
    HMODULE (*loadModule)(const char* name);                      // openLibrary
    PROC (*lookUpModuleEntry)(HMODULE module, const char* name);  // libraryEntry
    int (*freeModule)(HMODULE module);                            // closeLibrary
    void (*sendTexCoord)(GLfloat s, GLfloat t);                   // glTexCoord2f
    void (*sendVertex)(const GLfloat* vertex);                    // glVertex3fv
};
extern GlSource glSource;

// Puts every pointer back to the real call.
void useRealGlSource();
