/*
 * Finds the GLSL calls and uses them to turn two sets of source pieces into one linked program.
 * loadShaderEntryPoints fills the shared shaderCalls and must have returned true before
 * buildShaderProgram runs, which calls through those pointers without a check. The stages are
 * compiled in turn and then linked; the first of these steps to fail leaves its driver log for the
 * caller and the result is 0.
 */
#include "glcaps/Shaders.h"

#include <vector>

#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"

ShaderEntryPoints shaderCalls = {};

namespace {

template <typename Fn>
bool resolve(Fn& entry, const char* plainName, const char* decoratedName) {
    entry = reinterpret_cast<Fn>(resolveEntryPoint(plainName, decoratedName));
    return entry != nullptr;
}

// A driver log through the query and the read of the given object.
template <typename Query, typename Read>
String driverLog(GLuint object, Query query, Read read) {
    // GL counts the ending null in this length and reports 0 when there is no log. The buffer then
    // holds a single null and the result is an empty text; otherwise the spare zeroed byte keeps
    // the text terminated.
    GLint length = 0;
    query(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(length > 0 ? size_t(length) + 1 : 1, '\0');
    if (length > 0) read(object, length, nullptr, text.data());
    return String(text.data());
}

// False with the stage's compile log in log when it does not compile.
bool compileStage(GLuint shader, const char* const* pieces, int count, const char* stage,
                  String& log) {
    // The null length array tells GL that each piece ends in a null character.
    shaderCalls.shaderSource(shader, count, pieces, nullptr);
    shaderCalls.compileShader(shader);
    GLint compiled = GL_FALSE;
    shaderCalls.getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return true;
    log = String("The ") + stage + " shader did not compile:\n" +
          driverLog(shader, shaderCalls.getShaderiv, shaderCalls.getShaderInfoLog);
    return false;
}

}  // namespace

bool loadShaderEntryPoints() {
    // Entry points alone prove nothing: glXGetProcAddress hands out a stub
    // for any name, so the version decides.
    if (openGlVersion() < 2.0f) return false;
    ShaderEntryPoints& c = shaderCalls;
    // The chain stops at the first name not found and leaves the later members as they were, so
    // callers go by the return value and not by a single pointer.
    return resolve(c.createShader, "glCreateShader", "_glCreateShader@4") &&
           resolve(c.shaderSource, "glShaderSource", "_glShaderSource@16") &&
           resolve(c.compileShader, "glCompileShader", "_glCompileShader@4") &&
           resolve(c.getShaderiv, "glGetShaderiv", "_glGetShaderiv@12") &&
           resolve(c.getShaderInfoLog, "glGetShaderInfoLog", "_glGetShaderInfoLog@16") &&
           resolve(c.deleteShader, "glDeleteShader", "_glDeleteShader@4") &&
           resolve(c.createProgram, "glCreateProgram", "_glCreateProgram@0") &&
           resolve(c.attachShader, "glAttachShader", "_glAttachShader@8") &&
           resolve(c.linkProgram, "glLinkProgram", "_glLinkProgram@4") &&
           resolve(c.getProgramiv, "glGetProgramiv", "_glGetProgramiv@12") &&
           resolve(c.getProgramInfoLog, "glGetProgramInfoLog", "_glGetProgramInfoLog@16") &&
           resolve(c.deleteProgram, "glDeleteProgram", "_glDeleteProgram@4") &&
           resolve(c.useProgram, "glUseProgram", "_glUseProgram@4") &&
           resolve(c.getUniformLocation, "glGetUniformLocation", "_glGetUniformLocation@8") &&
           resolve(c.uniform1i, "glUniform1i", "_glUniform1i@8") &&
           resolve(c.uniform1f, "glUniform1f", "_glUniform1f@8") &&
           resolve(c.uniform4fv, "glUniform4fv", "_glUniform4fv@12");
}

GLuint buildShaderProgram(const char* const* vertexPieces, int vertexCount,
                          const char* const* fragmentPieces, int fragmentCount, String& log) {
    // Both stages are created before either is compiled, so the two deletes at the end have their
    // names whichever step failed.
    GLuint vertex = shaderCalls.createShader(GL_VERTEX_SHADER);
    GLuint fragment = shaderCalls.createShader(GL_FRAGMENT_SHADER);
    GLuint program = 0;
    // A vertex stage that fails skips the fragment stage, so log keeps the vertex stage's text.
    if (compileStage(vertex, vertexPieces, vertexCount, "vertex", log) &&
        compileStage(fragment, fragmentPieces, fragmentCount, "fragment", log)) {
        program = shaderCalls.createProgram();
        shaderCalls.attachShader(program, vertex);
        shaderCalls.attachShader(program, fragment);
        shaderCalls.linkProgram(program);
        GLint linked = GL_FALSE;
        shaderCalls.getProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            // The log belongs to the program object, so it is read before the program is deleted.
            log = String("The shader program did not link:\n") +
                  driverLog(program, shaderCalls.getProgramiv, shaderCalls.getProgramInfoLog);
            shaderCalls.deleteProgram(program);
            program = 0;
        }
    }
    // The program keeps what it needs of its stages.
    shaderCalls.deleteShader(vertex);
    shaderCalls.deleteShader(fragment);
    return program;
}
