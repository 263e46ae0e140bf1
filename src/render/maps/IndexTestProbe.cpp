// The probe draws into the back buffer before the first frame, which
// clears it, so nothing of it is ever shown.
#include "render/maps/IndexTestProbe.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/FastPaths.h"
#include "glcaps/Multitexture.h"
#include "render/frame/Animation.h"
#include "render/eye/Combiners.h"

IndexTestFindings indexTestFindings;

namespace {

constexpr int kMapWidth = 16;   // texels 0..15, texel x holding index x
constexpr int kFirstIndex = 1;  // the scene's indices are 1 to 12 (kFloorIndex)
constexpr int kLastIndex = 12;
constexpr int kRows = 9;        // bias step -1, 0, +1, each against offsets -1, 0, +1
constexpr int kProbeReach = 4;  // offsets -4 to 4: rows no more than the first probe's

float referenceIn(const IndexTestForm& form, float bias) {
    if (form.wholeBias) return 0.5f + form.step * (indexDifferencePassed(bias) + form.shift);
    return form.step * (bias + form.shift) + 0.5f;
}

// One pixel wide quad at column x of row y, in window coordinates, inside
// glBegin(GL_QUADS).
void pixelQuad(int x, int y, float s) {
    for (int corner = 0; corner < 4; ++corner) {
        float px = static_cast<float>(x + (corner == 1 || corner == 2 ? 1 : 0));
        float py = static_cast<float>(y + (corner >= 2 ? 1 : 0));
        texCoordForUnit(s, 0.5f, textureUnits.projectionTextureUnit);
        glVertex2f(px, py);
    }
}

// The map as the index pass makes it: each index drawn as alpha into the
// frame buffer and copied into a texture of the shadow maps' format.
GLuint makeProbeMap(const IndexTestForm& form) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    // One batch of one state: each state a driver meets first costs it a
    // compile with its shader cache cold.
    glBegin(GL_QUADS);
    for (int x = 0; x < kMapWidth; ++x) {
        glColor4f(1.0f, 1.0f, 1.0f, x * form.step);
        glVertex2i(x, 0);
        glVertex2i(x + 1, 0);
        glVertex2i(x + 1, 1);
        glVertex2i(x, 1);
    }
    glEnd();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLenum format = caps.alphaBits > 12 ? GL_RGBA16 : caps.alphaBits > 8 ? GL_RGBA12 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, format, kMapWidth, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kMapWidth, 1);
    return texture;
}

// Where the window is smaller than the probe's rows, llvmpipe draws only
// what fits and the probe would fail for the window's size alone: there it
// draws into a framebuffer of its own with the window's alpha bits. Both
// names 0: the back buffer serves.
struct ProbeTarget {
    GLuint framebuffer = 0;
    GLuint colour = 0;
};

void releaseProbeTarget(ProbeTarget& target) {
    if (target.framebuffer == 0) return;
    const FramebufferEntryPoints& fbo = fastPaths.framebufferProcs;
    fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, 0);
    fbo.deleteFramebuffers(1, &target.framebuffer);
    fbo.deleteRenderbuffers(1, &target.colour);
    target = ProbeTarget();
}

// Binds the probe's own framebuffer where the window is too small for
// height rows and one can be made as deep in alpha as the window.
ProbeTarget bindProbeTarget(int height) {
    ProbeTarget target;
    if (startup.windowWidth >= kMapWidth && startup.windowHeight >= height) return target;
    if (!fastPaths.framebufferObjectsSupported) return target;
    const FramebufferEntryPoints& fbo = fastPaths.framebufferProcs;
    fbo.genRenderbuffers(1, &target.colour);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, target.colour);
    fbo.renderbufferStorage(GL_RENDERBUFFER, caps.alphaBits > 8 ? GL_RGBA16 : GL_RGBA8, kMapWidth,
                            height);
    fbo.genFramebuffers(1, &target.framebuffer);
    fbo.bindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                target.colour);
    GLint alphaBits = 0;
    bool complete = fbo.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    if (!complete || alphaBits != caps.alphaBits) releaseProbeTarget(target);
    return target;
}

}  // namespace

int indexDifferencePassed(float bias) {
    // The reference as llvmpipe converts it, rounded to even; equal indices
    // sum to level 127 there.
    float reference = std::clamp(kEightBitIndexStep * bias + 0.5f, 0.0f, 1.0f);
    return static_cast<int>(std::nearbyint(reference * 255.0f)) - kEqualIndexLevel;
}

float indexTestReference(float bias) {
    return referenceIn({caps.alphaIndexStep, indexTestFindings.indexTestForm.wholeBias,
                        indexTestFindings.indexTestForm.shift},
                       bias);
}

void applyAlphaBias() { glAlphaFunc(GL_EQUAL, indexTestReference(shadowing.alphaBias)); }

namespace {

// One row of the probe: every index at bias against the texel offset
// indices away.
struct ProbeRow {
    float bias;
    int offset;
};

// Draws the rows in the back buffer with the light passes' combiner and
// alpha test over a map of every index; passed[row * kMapWidth + index]
// tells whether that fragment passed. Restores the state it changes.
bool drawProbeRows(const IndexTestForm& form, const ProbeRow* rows, int rowCount, bool* passed) {
    if (!caps.shadowMappingSupported) return false;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ProbeTarget target = bindProbeTarget(rowCount + 1);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, kMapWidth, 0.0, rowCount + 1, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, kMapWidth, rowCount + 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DITHER);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_FOG);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    // Units 0 and 1 untextured, the projection unit without generation and
    // with the identity texture matrix: its coordinates are given.
    for (int unit = 0; unit < 2; ++unit) {
        selectTextureUnit(unit);
        glDisable(GL_TEXTURE_2D);
        for (GLenum coordinate :
             {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
            glDisable(coordinate);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
    }
    glMatrixMode(GL_MODELVIEW);
    GLuint map = makeProbeMap(form);

    // The light pass's alpha: lit, no light on, the index in the material.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_LIGHTING);
    for (int light = 0; light < 8; ++light) glDisable(GL_LIGHT0 + light);
    setupShadowCombiner();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    for (int row = 0; row < rowCount; ++row) {
        glAlphaFunc(GL_EQUAL, referenceIn(form, rows[row].bias));
        // The material inside the batch, so every row draws in one state.
        glBegin(GL_QUADS);
        for (int index = kFirstIndex; index <= kLastIndex + 1; ++index) {
            int texel = index + rows[row].offset;
            if (texel < 0 || texel >= kMapWidth) continue;
            const float colour[4] = {1.0f, 1.0f, 1.0f, index * form.step};
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
            pixelQuad(index, row + 1, (texel + 0.5f) / kMapWidth);
        }
        glEnd();
    }
    std::vector<GLubyte> alpha(static_cast<size_t>(rowCount + 1) * kMapWidth);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kMapWidth, rowCount + 1, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    glDeleteTextures(1, &map);
    for (int unit = 0; unit < 2; ++unit) {
        selectTextureUnit(unit);
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // The frame's first clear runs with the mask the scene left; this one
    // takes every channel, so no texel of the probe stays in the buffer.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(animation.clearColor[0], animation.clearColor[1], animation.clearColor[2],
                 animation.clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    // The window's draw buffer comes back with the attributes.
    releaseProbeTarget(target);
    glPopAttrib();
    selectTextureUnit(activeUnit - textureUnits.textureUnitBase);

    for (int row = 0; row < rowCount; ++row)
        for (int x = 0; x < kMapWidth; ++x)
            passed[row * kMapWidth + x] = alpha[static_cast<size_t>(row + 1) * kMapWidth + x] != 0;
    return true;
}

}  // namespace

bool probeIndexTest(const IndexTestForm& form) {
    // Bias steps -1, 0, +1, each against offsets -1, 0, +1.
    ProbeRow rows[kRows];
    for (int row = 0; row < kRows; ++row)
        rows[row] = {kDefaultAlphaBias + (row / 3 - 1), row % 3 - 1};
    bool passed[kRows * kMapWidth];
    if (!drawProbeRows(form, rows, kRows, passed)) return false;
    // A step of bias up lights a fragment over the map's next lower index.
    bool works = true;
    for (int row = 0; row < kRows; ++row) {
        int biasStep = row / 3 - 1;
        int offset = row % 3 - 1;
        for (int index = kFirstIndex; index <= kLastIndex + 1; ++index)
            if (passed[row * kMapWidth + index] != (offset == -biasStep)) works = false;
    }
    // Near the default every bias keys a and A reach lights what an 8-bit
    // driver lights there, so the keys show the same on every driver.
    for (float bias = kDefaultAlphaBias - 3.0f; works && bias <= kDefaultAlphaBias + 4.0f;
         bias += 0.5f)
        works = measureIndexDifference(form, bias, kProbeReach) == indexDifferencePassed(bias);
    return works;
}

int measureIndexDifference(const IndexTestForm& form, float bias, int reach) {
    reach = std::clamp(reach, 0, kMapWidth - 1);
    const int offsets = 2 * reach + 1;
    ProbeRow rows[2 * kMapWidth - 1];
    for (int i = 0; i < offsets; ++i) rows[i] = {bias, i - reach};
    bool passed[(2 * kMapWidth - 1) * kMapWidth];
    if (!drawProbeRows(form, rows, offsets, passed)) return kMixedIndexDifferences;
    int found = kNoIndexDifference;
    for (int i = 0; i < offsets; ++i) {
        int drawn = 0, lit = 0;
        for (int index = kFirstIndex; index <= kLastIndex + 1; ++index) {
            int texel = index + rows[i].offset;
            if (texel < 0 || texel >= kMapWidth) continue;
            ++drawn;
            if (passed[i * kMapWidth + index]) ++lit;
        }
        if (lit == 0) continue;
        // Own less the map's: the texel is offset indices above the fragment.
        if (lit != drawn || found != kNoIndexDifference) return kMixedIndexDifferences;
        found = -rows[i].offset;
    }
    return found;
}

void chooseIndexTestForm() {
    // The exact form needs maps that store 8 bits.
    const IndexTestForm forms[] = {{caps.alphaIndexStep, false}, {1.0f / 255.0f, true}};
    chooseIndexTestForm(forms, caps.alphaBits <= 8 ? 2 : 1);
}

void chooseIndexTestForm(const IndexTestForm* forms, int count) {
    indexTestFindings.indexTestForm = forms[0];
    indexTestFindings.indexTestWorks = false;
    for (int i = 0; i < count && !indexTestFindings.indexTestWorks; ++i) {
        if (!probeIndexTest(forms[i])) continue;
        indexTestFindings.indexTestForm = forms[i];
        indexTestFindings.indexTestWorks = true;
    }
    caps.alphaIndexStep = indexTestFindings.indexTestForm.step;
}
