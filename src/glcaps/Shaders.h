// GLSL entry points of GL 2.0, found at run time like the multitexture ones,
// and the compile and link of one program from its two sources.
#pragma once

#include <GL/gl.h>

#include "core/String.h"

struct ShaderEntryPoints {
    GLuint (*createShader)(GLenum type);
    void (*shaderSource)(GLuint shader, GLsizei count, const char* const* text,
                         const GLint* length);
    void (*compileShader)(GLuint shader);
    void (*getShaderiv)(GLuint shader, GLenum name, GLint* value);
    void (*getShaderInfoLog)(GLuint shader, GLsizei size, GLsizei* length, char* log);
    void (*deleteShader)(GLuint shader);
    GLuint (*createProgram)();
    void (*attachShader)(GLuint program, GLuint shader);
    void (*linkProgram)(GLuint program);
    void (*getProgramiv)(GLuint program, GLenum name, GLint* value);
    void (*getProgramInfoLog)(GLuint program, GLsizei size, GLsizei* length, char* log);
    void (*deleteProgram)(GLuint program);
    void (*useProgram)(GLuint program);
    GLint (*getUniformLocation)(GLuint program, const char* name);
    void (*uniform1i)(GLint location, GLint value);
    void (*uniform1f)(GLint location, GLfloat value);
    void (*uniform4fv)(GLint location, GLsizei count, const GLfloat* value);
};

extern ShaderEntryPoints
    shaderCalls;  // the GLSL calls; all null until loadShaderEntryPoints found them

// True when the context is GL 2.0 or newer and every call above was found;
// fills shaderCalls. Needs a current context.
bool loadShaderEntryPoints();
// Compiles both stages (each from the pieces given, joined in order) and
// links them. Returns the program, or 0 with what failed and the driver's
// log in log.
GLuint buildShaderProgram(const char* const* vertexPieces, int vertexCount,
                          const char* const* fragmentPieces, int fragmentCount, String& log);
