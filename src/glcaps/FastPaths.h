// Entry points of later GL versions that let the renderer do the same work
// in fewer steps where the driver has them: framebuffer objects, so the
// index maps are drawn straight into their textures, and separate blend
// factors for colour and alpha, so the gloss floor is one draw. Found at run
// time like the multitexture entry points; without them the program draws
// as it does on GL 1.1.
#pragma once

#include <GL/gl.h>

// What the maps need (their framebuffers live until the program ends) and
// what the index-test probe's own framebuffer needs.
struct FramebufferEntryPoints {
    void (*genFramebuffers)(GLsizei count, GLuint* names);
    void (*bindFramebuffer)(GLenum target, GLuint framebuffer);
    void (*framebufferTexture2D)(GLenum target, GLenum attachment, GLenum textureTarget,
                                 GLuint texture, GLint level);
    void (*genRenderbuffers)(GLsizei count, GLuint* names);
    void (*bindRenderbuffer)(GLenum target, GLuint renderbuffer);
    void (*renderbufferStorage)(GLenum target, GLenum format, GLsizei width, GLsizei height);
    void (*framebufferRenderbuffer)(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                    GLuint renderbuffer);
    GLenum (*checkFramebufferStatus)(GLenum target);
    void (*deleteFramebuffers)(GLsizei count, const GLuint* names);
    void (*deleteRenderbuffers)(GLsizei count, const GLuint* names);
};

using BlendFuncSeparateFn = void (*)(GLenum colourSource, GLenum colourDestination,
                                     GLenum alphaSource, GLenum alphaDestination);

// The later entry points found: written only by findFastPaths (glcaps).
struct FastPathEntries {
    // Every framebuffer entry point was found.
    bool framebufferObjectsSupported = false;
    // Those entry points, all null without.
    FramebufferEntryPoints framebufferProcs = {};
    // "GL 3.0", the ARB or EXT extension, or null.
    const char* framebufferObjectsName = nullptr;
    // glBlendFuncSeparate(EXT), null without.
    BlendFuncSeparateFn blendFuncSeparateProc = nullptr;
    // 32-bit float RGBA textures (GL 3.0 or GL_ARB_texture_float); whether
    // one can be drawn into is for its framebuffer's status to say.
    bool floatTexturesSupported = false;
};
extern FastPathEntries fastPaths;

// GL 3.0 or GL_ARB_framebuffer_object give the core names, otherwise
// GL_EXT_framebuffer_object the EXT names; GL 1.4 gives glBlendFuncSeparate,
// otherwise GL_EXT_blend_func_separate the EXT name; GL 3.0 or
// GL_ARB_texture_float gives float textures. A set is published only
// when all of its entry points exist. Once at start-up, after the
// capability report; prints nothing.
void findFastPaths();
