// Where the capability code reads what GL, GLUT and the library loader
// report. Each pointer defaults to the real call; tests swap in fakes.
#pragma once

#include "platform/Platform.h"

#include <GL/gl.h>

extern const GLubyte* (*getGlString)(GLenum name);                   // glGetString
extern void (*getGlIntegers)(GLenum name, GLint* values);            // glGetIntegerv
extern void (*getGlFloats)(GLenum name, GLfloat* values);            // glGetFloatv
extern GLenum (*getGlError)();                                       // glGetError
extern int (*getGlutState)(GLenum state);                            // glutGet
extern PROC (*lookUpGlEntry)(const char* name);                      // glEntryPoint
extern HMODULE (*loadModule)(const char* name);                      // openLibrary
extern PROC (*lookUpModuleEntry)(HMODULE module, const char* name);  // libraryEntry
extern int (*freeModule)(HMODULE module);                            // closeLibrary
extern void (*sendTexCoord)(GLfloat s, GLfloat t);                   // glTexCoord2f
extern void (*sendVertex)(const GLfloat* vertex);                    // glVertex3fv

// Puts every pointer back to the real call.
void useRealGlSource();
