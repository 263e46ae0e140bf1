// A scripted stand-in for what GL, GLUT and the library loader report, wired
// into the glcaps source pointers. Header-only: each glcaps test includes it.
#pragma once

#include "glcaps/GlSource.h"
#include "glcaps/Multitexture.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace fakegl {

// Replaces the GL, GLUT and library-loader calls behind glSource with functions that answer from
// variables a test fills in and that log what was asked or sent. A test calls install first,
// scripts the answers, runs the code under test, then checks the logs, and ends with uninstall.
// The variables are inline and so shared by every source file of the program, which is why install
// has to clear them all.
inline const char* version = nullptr;
inline const char* extensions = nullptr;
inline const char* renderer = nullptr;
// A name that is not in the map leaves the caller's variable as it was, as a query GL rejects
// would.
inline std::map<GLenum, GLint> integers;
inline std::map<GLenum, GLfloat> floats;
inline std::deque<GLenum> errors;  // glGetError pops these, then GL_NO_ERROR
inline int glutBufferSize = 32;
inline std::map<std::string, int> glEntries;      // names glEntryPoint knows
inline std::map<std::string, int> moduleEntries;  // names the loaded library exports
inline bool moduleLoads = true;
inline std::vector<std::string> lookups;  // "gl:name" / "module:name" in call order
inline std::vector<std::string> loads;    // library names asked for
// Counts release calls, so a test can tell a library freed once from one leaked or freed twice.
inline int frees = 0;

// One recorded texture coordinate. For multitexture calls, unit holds the raw enum passed in, not
// an index from 0.
struct Coord {
    int unit;  // -1: the ordinary coordinate
    float s, t;
};
inline std::vector<Coord> coords;
inline std::vector<std::vector<float>> vertices;

// Distinct non-null fake address for an entry id.
inline PROC address(int id) {
    // Ids start at 1 and lie 16 bytes apart, so id 1 becomes 0x10010. The result is only for
    // comparing and must not be called.
    return reinterpret_cast<PROC>(static_cast<std::uintptr_t>(0x10000 + 16 * id));
}
inline PROC moduleAddress(const std::string& name) {
    // The offset of 1000 keeps a library entry apart from a GL entry with the same id, so a test
    // can see which source supplied a pointer. A name that was not exported makes at() throw.
    return address(1000 + moduleEntries.at(name));
}
inline PROC glAddress(const std::string& name) { return address(glEntries.at(name)); }

inline void exportFromGl(const std::string& name) {
    // Exporting a name twice is harmless: emplace keeps the first id.
    glEntries.emplace(name, int(glEntries.size()) + 1);
}
inline void exportFromModule(const std::string& name) {
    moduleEntries.emplace(name, int(moduleEntries.size()) + 1);
}

inline const GLubyte* getString(GLenum name) {
    const char* text = name == GL_VERSION      ? version
                       : name == GL_EXTENSIONS ? extensions
                       : name == GL_RENDERER   ? renderer
                                               : nullptr;
    return reinterpret_cast<const GLubyte*>(text);
}
inline void getIntegers(GLenum name, GLint* values) {
    auto found = integers.find(name);
    // Writes one value only, even for a name where real GL returns several.
    if (found != integers.end()) *values = found->second;
}
inline void getFloats(GLenum name, GLfloat* values) {
    auto found = floats.find(name);
    if (found != floats.end()) *values = found->second;
}
inline GLenum getError() {
    if (errors.empty()) return GL_NO_ERROR;
    GLenum error = errors.front();
    errors.pop_front();
    return error;
}
inline int glutState(GLenum) { return glutBufferSize; }
inline PROC glEntry(const char* name) {
    // Logged before the search, so failed lookups show up in the order too.
    lookups.push_back(std::string("gl:") + name);
    auto found = glEntries.find(name);
    return found == glEntries.end() ? nullptr : address(found->second);
}
inline HMODULE load(const char* name) {
    loads.push_back(name);
    // Any non-null value will do as a handle, since nothing here looks behind it.
    return moduleLoads ? reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x7000)) : nullptr;
}
inline PROC moduleEntry(HMODULE, const char* name) {
    lookups.push_back(std::string("module:") + name);
    auto found = moduleEntries.find(name);
    return found == moduleEntries.end() ? nullptr : address(1000 + found->second);
}
// The comma expression counts the call and then returns 1, which reports success.
inline int freeLibrary(HMODULE) { return ++frees, 1; }
inline void texCoord(GLfloat s, GLfloat t) { coords.push_back({-1, s, t}); }
// Not wired up by install, which leaves multiTexCoordProc null; a test that wants these calls
// recorded has to publish the function itself.
inline void multiTexCoord(GLenum unit, GLfloat s, GLfloat t) {
    coords.push_back({int(unit), s, t});
}
// Copies the three floats, so the caller may reuse its array for the next vertex.
inline void vertex(const GLfloat* v) { vertices.push_back({v[0], v[1], v[2]}); }

// Fresh script, fresh published multitexture globals, no library loaded.
inline void install() {
    version = extensions = renderer = nullptr;
    integers.clear();
    floats.clear();
    errors.clear();
    glutBufferSize = 32;
    glEntries.clear();
    moduleEntries.clear();
    moduleLoads = true;
    lookups.clear();
    loads.clear();
    frees = 0;
    coords.clear();
    vertices.clear();

    glSource.getGlString = getString;
    glSource.getGlIntegers = getIntegers;
    glSource.getGlFloats = getFloats;
    glSource.getGlError = getError;
    glSource.getGlutState = glutState;
    glSource.lookUpGlEntry = glEntry;
    glSource.loadModule = load;
    glSource.lookUpModuleEntry = moduleEntry;
    glSource.freeModule = freeLibrary;
    glSource.sendTexCoord = texCoord;
    glSource.sendVertex = vertex;

    textureUnits.openglModule.handle = nullptr;
    textureUnits.selectTextureUnitProc = nullptr;
    textureUnits.multiTexCoordProc = nullptr;
    textureUnits.textureUnitBase = 0;
    textureUnits.maxTextureUnitsEnum = 0;
    // One unit is the state without multitexture.
    textureUnits.textureUnitCount = 1;
    textureUnits.multitextureExtensionName = "";
}

// Drops the fake library handle without calling the real closeLibrary on it.
inline void uninstall() {
    textureUnits.openglModule.handle = nullptr;
    // Until this call glSource still points at the fakes above.
    useRealGlSource();
}

}  // namespace fakegl
