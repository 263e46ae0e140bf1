// The probe draws into the back buffer before the first frame, which
// clears it, so nothing of it is ever shown.
#include "render/maps/IndexTestProbe.h"

#include <GL/gl.h>

#include <cmath>
#include <initializer_list>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "render/frame/Animation.h"
#include "render/eye/Combiners.h"

IndexTestFindings indexTestFindings;

namespace {

constexpr int kMapWidth = 16;   // texels 0..15, texel x holding index x
constexpr int kFirstIndex = 1;  // the scene's indices are 1 to 12 (kFloorIndex)
constexpr int kLastIndex = 12;
constexpr int kRows = 9;  // bias step -1, 0, +1, each against offsets -1, 0, +1

float referenceIn(const IndexTestForm& form, float bias) {
    if (form.wholeBias) return 0.5f + form.step * (std::ceil(bias) + form.shift);
    return form.step * (bias + form.shift) + 0.5f;
}

// One pixel wide quad at column x of row y, in window coordinates.
void pixelQuad(int x, int y, float s) {
    glBegin(GL_QUADS);
    for (int corner = 0; corner < 4; ++corner) {
        float px = static_cast<float>(x + (corner == 1 || corner == 2 ? 1 : 0));
        float py = static_cast<float>(y + (corner >= 2 ? 1 : 0));
        texCoordForUnit(s, 0.5f, textureUnits.projectionTextureUnit);
        glVertex2f(px, py);
    }
    glEnd();
}

// The map as the index pass makes it: each index drawn as alpha into the
// frame buffer and copied into a texture of the shadow maps' format.
GLuint makeProbeMap(const IndexTestForm& form) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    for (int x = 0; x < kMapWidth; ++x) {
        glColor4f(1.0f, 1.0f, 1.0f, x * form.step);
        glRecti(x, 0, x + 1, 1);
    }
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

}  // namespace

float indexTestReference(float bias) {
    return referenceIn({caps.alphaIndexStep, indexTestFindings.indexTestForm.wholeBias,
                        indexTestFindings.indexTestForm.shift},
                       bias);
}

void applyAlphaBias() { glAlphaFunc(GL_EQUAL, indexTestReference(shadowing.alphaBias)); }

bool probeIndexTest(const IndexTestForm& form) {
    if (!caps.shadowMappingSupported) return false;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, kMapWidth, 0.0, kRows + 1, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, kMapWidth, kRows + 1);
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
    for (int row = 0; row < kRows; ++row) {
        int biasStep = row / 3 - 1;
        int offset = row % 3 - 1;
        glAlphaFunc(GL_EQUAL, referenceIn(form, kDefaultAlphaBias + biasStep));
        for (int index = kFirstIndex; index <= kLastIndex + 1; ++index) {
            const float colour[4] = {1.0f, 1.0f, 1.0f, index * form.step};
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
            float s = (index + offset + 0.5f) / kMapWidth;
            pixelQuad(index, row + 1, s);
        }
    }
    GLubyte alpha[(kRows + 1) * kMapWidth];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kMapWidth, kRows + 1, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);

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
    glPopAttrib();
    selectTextureUnit(activeUnit - textureUnits.textureUnitBase);

    // A step of bias up lights a fragment over the map's next lower index.
    bool works = true;
    for (int row = 0; row < kRows; ++row) {
        int biasStep = row / 3 - 1;
        int offset = row % 3 - 1;
        for (int index = kFirstIndex; index <= kLastIndex + 1; ++index) {
            bool passed = alpha[(row + 1) * kMapWidth + index] != 0;
            if (passed != (offset == -biasStep)) works = false;
        }
    }
    return works;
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
