/*
 * Decides frame by frame whether a floor pass can read stored texels in place of filtering its
 * texture, and owns the textures and framebuffers behind that choice. A floor pass builds a key
 * from the GL state in force and gives it to chooseFloorSample, which may leave a request in the
 * key's slot. A later fillAskedFloorSample hands that request to the renderer that made it. The
 * fill draws between beginFloorSampleFill and endFloorSampleFill, and its check reports through
 * keepFloorSampleIf. All of this shares floorSampleCache, where one failure turns off further
 * fills for both slots.
 */
#include "render/eye/FloorSample.h"

#include <cstring>

#include "base/Settings.h"
#include "glcaps/FastPaths.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "render/Shortcuts.h"
#include "render/eye/FixedFloorSample.h"
#include "render/eye/ShaderPasses.h"
#include "scene/DisplayLists.h"
#include "scene/ListCalls.h"

FloorSampleCache floorSampleCache;

namespace {

#ifndef GL_RGBA32F
#define GL_RGBA32F 0x8814
#endif

// What the fill needs of the driver: framebuffer objects, float textures
// and a unit for the kept sample; and a back buffer, since its check draws
// into the window before the eye view clears it.
bool fillPossible() {
    if (floorSampleCache.unusable || !fastPaths.framebufferObjectsSupported ||
        !fastPaths.floatTexturesSupported || startup.bufferMode != GLUT_DOUBLE)
        return false;
    GLint imageUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &imageUnits);
    // Units count from 0, so unit 6 exists only when the driver reports at least 7.
    return imageUnits > kFloorSampleUnit;
}

// Deletes one kept texture; detached first, its storage is freed at once.
void release(KeptSample& kept) {
    // Cleared ahead of the early return, so a slot without a texture is also marked empty. The
    // framebuffer object itself is kept for the next texture.
    kept.filled = false;
    if (kept.texture == 0) return;
    const FramebufferEntryPoints& fbo = fastPaths.framebufferProcs;
    fbo.bindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
    fbo.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteTextures(1, &kept.texture);
    kept.texture = 0;
    // A size of zero makes the next beginFloorSampleFill allocate storage again.
    kept.width = kept.height = 0;
}

}  // namespace

// The comparison is bitwise, so 0.0 and -0.0 count as different. Such a mismatch only costs
// another filtering or fill, never a wrong sample.
bool operator==(const FloorSampleKey& a, const FloorSampleKey& b) {
    // Every member is 4 bytes wide: no padding to compare.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

KeptSample& keptSampleOf(const FloorSampleKey& key) {
    bool gloss = key.texture == sceneTextures.floorGlossTexture;
    return floorSampleCache.kept[gloss ? kGlossTextureSample : kFloorTextureSample];
}

// With an unchanged key A, the first frame only remembers it, the second asks for a fill, and the
// third, once that fill has run, returns kKept. A different key B then empties the slot, so going
// back to A takes the same steps again.
FloorSampleUse chooseFloorSample(const FloorSampleKey& key) {
    KeptSample& kept = keptSampleOf(key);
    // Must be worked out before lastKey is overwritten, or every key would seem to repeat.
    bool still = kept.lastKeyValid && key == kept.lastKey;
    kept.lastKey = key;
    kept.lastKeyValid = true;
    kept.fillAsked = false;
    if (!shortcuts.floorSampleKeptOn) return FloorSampleUse::kSampler;
    if (kept.filled && key == kept.filledKey) return FloorSampleUse::kKept;
    kept.filled = false;
    if (still && fillPossible()) kept.fillAsked = true;
    return FloorSampleUse::kSampler;
}

bool floorSampleKeptFor(const FloorSampleKey& key) {
    const KeptSample& kept = keptSampleOf(key);
    return shortcuts.floorSampleKeptOn && kept.filled && key == kept.filledKey;
}

FloorSampleKey currentFloorSampleKey(FloorSampler sampler, GLuint texture, int draw,
                                     const float (*corners)[4]) {
    // Zeroing first gives keys without corner colours identical bytes there, which the memcmp
    // comparison relies on.
    FloorSampleKey key = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, key.modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, key.projection);
    glGetFloatv(GL_TEXTURE_MATRIX, key.textureMatrix);
    glGetIntegerv(GL_VIEWPORT, key.viewport);
    key.windowWidth = startup.windowWidth;
    key.windowHeight = startup.windowHeight;
    key.texture = texture;
    key.anisotropy = sceneTextures.appliedAnisotropy;
    key.draw = draw;
    if (corners) std::memcpy(key.corners, corners, sizeof key.corners);
    key.sampler = sampler;
    return key;
}

void fillAskedFloorSample() {
    for (KeptSample& kept : floorSampleCache.kept) {
        if (!kept.fillAsked) continue;
        // Cleared before the work, so a skipped or failed fill is not repeated until
        // chooseFloorSample asks again.
        kept.fillAsked = false;
        const FloorSampleKey key = kept.lastKey;
        // The sampler must carry the level the key names (the light view's may differ).
        if (key.anisotropy != sceneTextures.appliedAnisotropy) continue;
        if (key.sampler == kShaderFloorSampler) fillShaderFloorSample(key);
        else fillFixedFloorSample(key);
    }
}

// On success the kept framebuffer stays bound, so endFloorSampleFill must follow. On failure the
// window's framebuffer is bound again. The attachment is made and checked only after a resize,
// since it persists between fills.
bool beginFloorSampleFill(const FloorSampleKey& key) {
    KeptSample& kept = keptSampleOf(key);
    const FramebufferEntryPoints& fbo = fastPaths.framebufferProcs;
    bool resized = kept.width != key.windowWidth || kept.height != key.windowHeight;
    if (resized) {
        // A new texture for a new size, the old one's storage freed first.
        release(kept);
        glGenTextures(1, &kept.texture);
        if (kept.framebuffer == 0) fbo.genFramebuffers(1, &kept.framebuffer);
        selectTextureUnit(kFloorSampleUnit);
        glBindTexture(GL_TEXTURE_2D, kept.texture);
        // Float storage spares the filtered values rounding to 8-bit steps, at 16 bytes a texel:
        // about 33 MB for a 1920 by 1080 window.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, key.windowWidth, key.windowHeight, 0, GL_RGBA,
                     GL_FLOAT, nullptr);
        // Read back texel for texel at the pixel's centre.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        selectTextureUnit(textureUnits.primaryTextureUnit);
        kept.width = key.windowWidth;
        kept.height = key.windowHeight;
    }
    fbo.bindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
    if (resized) {
        fbo.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, kept.texture,
                                 0);
        if (fbo.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
            release(kept);
            floorSampleCache.unusable = true;
            return false;
        }
    }
    return true;
}

void endFloorSampleFill(const FloorSampleKey& key) {
    fastPaths.framebufferProcs.bindFramebuffer(GL_FRAMEBUFFER, 0);
    KeptSample& kept = keptSampleOf(key);
    kept.filled = true;
    kept.filledKey = key;
}

// Runs after endFloorSampleFill has already marked the slot filled, so a failed check has to take
// that back.
void keepFloorSampleIf(bool checkPassed) {
    if (checkPassed) return;
    for (KeptSample& kept : floorSampleCache.kept) kept.filled = false;
    floorSampleCache.unusable = true;
}

void bindFloorSample(const FloorSampleKey& key) {
    selectTextureUnit(kFloorSampleUnit);
    glBindTexture(GL_TEXTURE_2D, keptSampleOf(key).texture);
    selectTextureUnit(textureUnits.primaryTextureUnit);
}

// The attribute push does not save matrix contents, hence the separate matrix pushes. The pops act
// on the current mode and unit, so draw must return with the model-view mode and the primary unit
// selected and its own pushes balanced.
void inFloorSampleView(const FloorSampleKey& key, bool turned, const std::function<void()>& draw) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLint* view = key.viewport;
    // In a window 600 high, a viewport at y 50 with height 400 moves to 600 - 50 - 400 = 150 when
    // turned.
    glViewport(view[0], turned ? key.windowHeight - view[1] - view[3] : view[1], view[2], view[3]);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadMatrixf(key.textureMatrix);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Loaded ahead of the projection, so it negates y after projecting. This also reverses the
    // quad's winding, which is harmless with culling off.
    if (turned) glScalef(1.0f, -1.0f, 1.0f);
    glMultMatrixf(key.projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(key.modelView);
    draw();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

// corners must not be null for kFloorWithCorners; the other two ways ignore it.
void drawFloorQuadAs(FloorDraw draw, const float (*corners)[4]) {
    if (draw == kFloorFromList) callSceneList(sceneLists.floorList);
    else if (draw == kFloorWithCorners)
        drawFloorQuad(false, corners[0], corners[1], corners[2], corners[3]);
    else drawFloorQuad(false);
}

std::vector<unsigned char> checkDrawing(const FloorSampleKey& key,
                                        const std::function<void()>& draw) {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT | GL_PIXEL_MODE_BIT);
    // glClear obeys both the scissor and the colour mask, so both are opened first.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // Reads from the buffer just drawn to, whichever one is selected.
    glReadBuffer(GLenum(drawBuffer));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    const GLint* view = key.viewport;
    // Rows of 4-byte pixels always meet the pack alignment of 4 (3 pixels make 12 bytes), so this
    // size needs no padding.
    std::vector<unsigned char> pixels(size_t(view[2]) * size_t(view[3]) * 4);
    glReadPixels(view[0], view[1], view[2], view[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();
    glPopAttrib();
    return pixels;
}

// Pending requests and remembered keys go too, so a view must repeat before it is filled again.
// The unusable flag stays as it is.
void forgetFloorSample() {
    for (KeptSample& kept : floorSampleCache.kept) {
        kept.filled = false;
        kept.fillAsked = false;
        kept.lastKeyValid = false;
    }
}
