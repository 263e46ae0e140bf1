#include "render/maps/MapFramebuffers.h"

#include "glcaps/FastPaths.h"
#include "render/Shortcuts.h"
#include "render/maps/IndexMaps.h"

namespace {

// The nearest caster must be the same one the window's depth buffer would
// keep, so the maps come out texel for texel as through the back buffer.
// GL need not draw into 32-bit integer depth (a GL error, fatal here), so
// a deeper window gets 24 bits.
GLenum windowDepthFormat() {
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
}

}  // namespace

void attachMapFramebuffers() {
    mapTargets.mapFramebuffersReady = false;
    if (!fastPaths.framebufferObjectsSupported || !shortcuts.mapFramebuffersOn) return;
    const FramebufferEntryPoints& fbo = fastPaths.framebufferProcs;
    if (mapTargets.mapFramebuffers[0] == 0) {
        fbo.genFramebuffers(4, mapTargets.mapFramebuffers);
        fbo.genRenderbuffers(1, &mapTargets.mapDepthRenderbuffer);
    }
    // The window's depth format is the one with the window's framebuffer bound.
    fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    GLenum depthFormat = windowDepthFormat();
    fbo.bindRenderbuffer(GL_RENDERBUFFER, mapTargets.mapDepthRenderbuffer);
    fbo.renderbufferStorage(GL_RENDERBUFFER, depthFormat, mapTargets.shadowWidth,
                            mapTargets.shadowHeight);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, 0);
    bool complete = true;
    for (int light = 0; light < 4; ++light) {
        fbo.bindFramebuffer(GL_FRAMEBUFFER, mapTargets.mapFramebuffers[light]);
        fbo.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                 mapTargets.shadowTextures[light], 0);
        fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                    mapTargets.mapDepthRenderbuffer);
        if (fbo.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) complete = false;
    }
    fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    // An incomplete one (a format the driver cannot draw into) leaves the
    // maps to the back buffer.
    mapTargets.mapFramebuffersReady = complete;
}

void releaseMapFramebuffers() {
    mapTargets.mapFramebuffersReady = false;
    if (mapTargets.mapFramebuffers[0] == 0) return;
    // Detached, a deleted texture's storage is freed at once instead of
    // living on in a framebuffer nobody draws into.
    const FramebufferEntryPoints& fbo = fastPaths.framebufferProcs;
    for (int light = 0; light < 4; ++light) {
        fbo.bindFramebuffer(GL_FRAMEBUFFER, mapTargets.mapFramebuffers[light]);
        fbo.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
}

void bindMapFramebuffer(int light) {
    fastPaths.framebufferProcs.bindFramebuffer(GL_FRAMEBUFFER, mapTargets.mapFramebuffers[light]);
}

void bindWindowFramebuffer() { fastPaths.framebufferProcs.bindFramebuffer(GL_FRAMEBUFFER, 0); }
