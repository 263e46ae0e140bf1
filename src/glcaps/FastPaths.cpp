/*
 * Looks up the GL entry points for framebuffer objects and separate blend factors at run time and
 * records in fastPaths which are usable, along with float-texture support. findFastPaths drives
 * it: it tries each source from newest to oldest, and a name table goes through
 * loadFramebufferObjects, which resolves all its rows before writing anything. It reads the
 * version and extension strings, so a current GL context must exist first.
 */
#include "glcaps/FastPaths.h"

#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"

FastPathEntries fastPaths;

namespace {

// The decorated names are those of 32-bit Windows' stdcall exports.
struct EntryName {
    const char* plain;
    // The number after @ is the size of the arguments in bytes: glFramebufferTexture2D takes five
    // of 4 bytes each, hence @20.
    const char* decorated;
};

// In the order of the members of FramebufferEntryPoints.
constexpr int kFramebufferEntries = 10;
// Serves both GL 3.0 and GL_ARB_framebuffer_object, which share these unsuffixed names.
const EntryName kCoreFramebuffer[kFramebufferEntries] = {
    {"glGenFramebuffers", "_glGenFramebuffers@8"},
    {"glBindFramebuffer", "_glBindFramebuffer@8"},
    {"glFramebufferTexture2D", "_glFramebufferTexture2D@20"},
    {"glGenRenderbuffers", "_glGenRenderbuffers@8"},
    {"glBindRenderbuffer", "_glBindRenderbuffer@8"},
    {"glRenderbufferStorage", "_glRenderbufferStorage@16"},
    {"glFramebufferRenderbuffer", "_glFramebufferRenderbuffer@16"},
    {"glCheckFramebufferStatus", "_glCheckFramebufferStatus@4"},
    {"glDeleteFramebuffers", "_glDeleteFramebuffers@8"},
    {"glDeleteRenderbuffers", "_glDeleteRenderbuffers@8"},
};
const EntryName kExtFramebuffer[kFramebufferEntries] = {
    {"glGenFramebuffersEXT", "_glGenFramebuffersEXT@8"},
    {"glBindFramebufferEXT", "_glBindFramebufferEXT@8"},
    {"glFramebufferTexture2DEXT", "_glFramebufferTexture2DEXT@20"},
    {"glGenRenderbuffersEXT", "_glGenRenderbuffersEXT@8"},
    {"glBindRenderbufferEXT", "_glBindRenderbufferEXT@8"},
    {"glRenderbufferStorageEXT", "_glRenderbufferStorageEXT@16"},
    {"glFramebufferRenderbufferEXT", "_glFramebufferRenderbufferEXT@16"},
    {"glCheckFramebufferStatusEXT", "_glCheckFramebufferStatusEXT@4"},
    {"glDeleteFramebuffersEXT", "_glDeleteFramebuffersEXT@8"},
    {"glDeleteRenderbuffersEXT", "_glDeleteRenderbuffersEXT@8"},
};

// Fn is deduced from the member, so the cast always fits the slot; the compiler cannot notice an
// entry paired with the wrong member.
template <typename Fn>
void store(Fn& slot, PROC entry) {
    slot = reinterpret_cast<Fn>(entry);
}

// Publishes the set only when every one of its entry points exists.
bool loadFramebufferObjects(const EntryName (&names)[kFramebufferEntries], const char* name) {
    // Results are held here first, so a missing name leaves fastPaths untouched for the next
    // attempt.
    PROC entries[kFramebufferEntries];
    for (int i = 0; i < kFramebufferEntries; ++i) {
        entries[i] = resolveEntryPoint(names[i].plain, names[i].decorated);
        if (!entries[i]) return false;
    }
    FramebufferEntryPoints& procs = fastPaths.framebufferProcs;
    // Each index is a row of the name tables; reordering a table without these lines would call
    // functions through the wrong signature.
    store(procs.genFramebuffers, entries[0]);
    store(procs.bindFramebuffer, entries[1]);
    store(procs.framebufferTexture2D, entries[2]);
    store(procs.genRenderbuffers, entries[3]);
    store(procs.bindRenderbuffer, entries[4]);
    store(procs.renderbufferStorage, entries[5]);
    store(procs.framebufferRenderbuffer, entries[6]);
    store(procs.checkFramebufferStatus, entries[7]);
    store(procs.deleteFramebuffers, entries[8]);
    store(procs.deleteRenderbuffers, entries[9]);
    fastPaths.framebufferObjectsSupported = true;
    fastPaths.framebufferObjectsName = name;
    return true;
}

}  // namespace

void findFastPaths() {
    float version = openGlVersion();
    // An extension's entry points are looked for only where it is offered:
    // glXGetProcAddress answers for any name.
    bool found = false;
    if (version >= 3.0f) found = loadFramebufferObjects(kCoreFramebuffer, "GL 3.0");
    if (!found && hasExtension("GL_ARB_framebuffer_object"))
        found = loadFramebufferObjects(kCoreFramebuffer, "GL_ARB_framebuffer_object");
    if (!found && hasExtension("GL_EXT_framebuffer_object"))
        loadFramebufferObjects(kExtFramebuffer, "GL_EXT_framebuffer_object");

    PROC blend = nullptr;
    // A version string starting "1.4" converts to the same float as 1.4f, so the comparison
    // includes 1.4 itself.
    if (version >= 1.4f)
        blend = resolveEntryPoint("glBlendFuncSeparate", "_glBlendFuncSeparate@16");
    // Also reached when the version suffices but the core name did not resolve.
    if (!blend && hasExtension("GL_EXT_blend_func_separate"))
        blend = resolveEntryPoint("glBlendFuncSeparateEXT", "_glBlendFuncSeparateEXT@16");
    fastPaths.blendFuncSeparateProc = reinterpret_cast<BlendFuncSeparateFn>(blend);
    // No entry point is involved, so the version or the extension name decides alone.
    fastPaths.floatTexturesSupported = version >= 3.0f || hasExtension("GL_ARB_texture_float");
}
