#include "render/eye/FixedFloorSample.h"

#include <GL/gl.h>

#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"

namespace {

const GLenum kGenerated[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_Q};

// Eye-linear s, t and q whose quotients are a pixel's texel centre in the
// kept texture: x / width and, the fill's rows being turned over,
// 1 - y / height, in window coordinates of key's projection and viewport.
// The planes are taken under an identity model-view, so they hold for
// whatever model-view draws; the texture matrix is pushed as identity.
void generateKeptSampleCoordinates(const FloorSampleKey& key) {
    const float* p = key.projection;  // column-major: row r is p[r], p[4 + r], ...
    const GLint* v = key.viewport;
    const KeptSample& kept = keptSampleOf(key);
    const float width = float(kept.width), height = float(kept.height);
    const float sx = float(v[2]) / (2.0f * width), sw = (float(v[0]) + float(v[2]) / 2.0f) / width;
    const float ty = -float(v[3]) / (2.0f * height);
    const float tw = 1.0f - (float(v[1]) + float(v[3]) / 2.0f) / height;
    float planes[3][4];
    for (int c = 0; c < 4; ++c) {
        const float x = p[4 * c], y = p[4 * c + 1], w = p[4 * c + 3];
        planes[0][c] = sx * x + sw * w;
        planes[1][c] = ty * y + tw * w;
        planes[2][c] = w;
    }
    const GLenum coordinates[3] = {GL_S, GL_T, GL_Q};
    glPushMatrix();
    glLoadIdentity();
    for (int i = 0; i < 3; ++i) {
        glTexGeni(coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coordinates[i], GL_EYE_PLANE, planes[i]);
        glEnable(kGenerated[i]);
    }
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void endKeptSampleCoordinates() {
    for (GLenum generated : kGenerated) glDisable(generated);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// The floor quad of the pass that took key in its sample alone: the
// sampler's (kept false) or the kept one's through the pass's coordinates;
// turned for the fill's framebuffer.
void drawFloorSampleOnly(const FloorSampleKey& key, bool kept, bool turned) {
    inFloorSampleView(key, turned, [&] {
        for (int unit = 0; unit < textureUnits.textureUnitCount; ++unit) {
            selectTextureUnit(unit);
            glDisable(GL_TEXTURE_2D);
            for (GLenum generated : kGenerated) glDisable(generated);
            glDisable(GL_TEXTURE_GEN_R);
        }
        selectTextureUnit(textureUnits.primaryTextureUnit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, kept ? keptSampleOf(key).texture : key.texture);
        // The texel's colour and alpha alone: 1 where the texture has none.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
        if (kept) generateKeptSampleCoordinates(key);
        drawFloorQuadAs(FloorDraw(key.draw), key.corners);
        if (kept) endKeptSampleCoordinates();
    });
}

// The floor's sample drawn into the window by the sampler and from the kept
// texture through the pass's coordinates, before the eye view
// clears it: the same bytes at every pixel.
bool keptSampleMatchesWindow(const FloorSampleKey& key) {
    return checkDrawing(key, [&] { drawFloorSampleOnly(key, false, false); }) ==
           checkDrawing(key, [&] { drawFloorSampleOnly(key, true, false); });
}

}  // namespace

bool bindFloorTextureOrSample(GLuint texture, FloorDraw draw, const float (*corners)[4],
                              bool chooses) {
    const FloorSampleKey key = currentFloorSampleKey(kFixedFloorSampler, texture, draw, corners);
    bool kept = chooses ? chooseFloorSample(key) == FloorSampleUse::kKept : floorSampleKeptFor(key);
    if (!kept) {
        glBindTexture(GL_TEXTURE_2D, texture);
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, keptSampleOf(key).texture);
    generateKeptSampleCoordinates(key);
    return true;
}

void endKeptFloorSample(GLuint texture) {
    endKeptSampleCoordinates();
    glBindTexture(GL_TEXTURE_2D, texture);
}

void fillFixedFloorSample(const FloorSampleKey& key) {
    if (!beginFloorSampleFill(key)) return;
    drawFloorSampleOnly(key, false, true);
    endFloorSampleFill(key);
    keepFloorSampleIf(keptSampleMatchesWindow(key));
}
