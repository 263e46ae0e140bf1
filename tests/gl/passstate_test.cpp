// Every pass draws from the state it applies, not from what the pass before
// it left: each call of applyPassState is wrapped (the linker's --wrap, see
// tests/CMakeLists.txt) so that first every field of state it covers is set
// to the opposite of what the pass asks for, and the picture must stay the
// same to the byte. Only the technique's named hand-offs (the buffers'
// contents, the projection unit's combiner) are left alone.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "glcaps/Multitexture.h"
#include "render/PassState.h"
#include "render/eye/ShaderPasses.h"
#include "render/frame/Technique.h"
#include "render/maps/DepthMaps.h"
#include "render/maps/IndexMaps.h"
#include "render/thumbnails/MapThumbnails.h"

namespace {

bool scrambling = false;
int scrambledPasses = 0;

void setEnabled(GLenum capability, bool on) {
    if (on) glEnable(capability);
    else glDisable(capability);
}

GLboolean flipped(GLboolean channel) { return channel ? GL_FALSE : GL_TRUE; }

void scrambleUnit(int unit, const UnitState& asked) {
    selectTextureUnit(unit);
    setEnabled(GL_TEXTURE_2D, !asked.textured);
    if (asked.environment != kEnvironmentOfShadowTextures)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                  asked.environment == GL_DECAL ? GL_ADD : GL_DECAL);
    bool generated = asked.generation != Generation::none;
    for (GLenum coordinate : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_Q})
        setEnabled(coordinate, !generated);
    setEnabled(GL_TEXTURE_GEN_R, asked.generation != Generation::projectedDepth);
}

// The opposite of every field the pass asks for, in a unit other than the
// one applyPassState ends with.
void scramble(const PassState& asked) {
    setEnabled(GL_DEPTH_TEST, !asked.depthTest);
    glDepthFunc(asked.depthFunc == GL_NEVER ? GL_ALWAYS : GL_NEVER);
    glDepthMask(asked.depthWrites ? GL_FALSE : GL_TRUE);
    setEnabled(GL_BLEND, !asked.blend);
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE);
    setEnabled(GL_ALPHA_TEST, !asked.indexTest);
    glAlphaFunc(GL_NEVER, 1.0f);
    const ColourMask& mask = asked.colourMask;
    glColorMask(flipped(mask.red), flipped(mask.green), flipped(mask.blue), flipped(mask.alpha));
    setEnabled(GL_STENCIL_TEST, !asked.stencilTest);
    glStencilFunc(GL_NEVER, 0, 0);
    setEnabled(GL_SCISSOR_TEST, !asked.scissorTest);
    setEnabled(GL_CULL_FACE, !asked.cullFace);
    setEnabled(GL_LIGHTING, !asked.lighting);
    scrambleUnit(textureUnits.primaryTextureUnit, asked.primary);
    scrambleUnit(textureUnits.projectionTextureUnit, asked.projection);
    if (textureUnits.textureUnitCount > kComparisonTextureUnit)
        scrambleUnit(kComparisonTextureUnit, asked.comparison);
}

}  // namespace

extern "C" void __real__Z14applyPassStateRK9PassState(const PassState& state);
// Stands in for applyPassState in every caller outside PassState.cpp.
extern "C" void __wrap__Z14applyPassStateRK9PassState(const PassState& state) {
    if (scrambling) {
        scramble(state);
        ++scrambledPasses;
    }
    __real__Z14applyPassStateRK9PassState(state);
}

namespace {

struct Case {
    const char* name;
    std::function<void()> set;
    bool needsShaders = false;
};

// The frame as the frame loop draws it: maps, eye view, thumbnails.
Pixels drawFrame() {
    markShadowMapsDirty();
    drawSceneFrame();
    drawTechniqueThumbnails();
    glFinish();
    return readWindow();
}

TEST(PassState, EveryPassDrawsTheSamePictureFromScrambledState) {
    // clang-format off
    const Case cases[] = {
        {"default", [] {}},
        {"four lights", [] { setLightCount(4); }},
        {"parallel lights", [] { sceneSettings.spotLight = 0; resetTexGenPlanes(); }},
        {"gloss off", [] { effects.glossOn = 0; }},
        {"reflection off", [] { effects.reflectionOn = 0; }},
        {"shadows off", [] { shadowing.shadowsOn = 0; remakeShadowMaps(); }},
        {"depth maps", [] { shadowing.depthShadowsOn = 1; chooseTechnique(); }},
        {"map thumbnails", [] { mapView.showIndexMaps = 1; }},
        {"shader passes", [] { shadowing.shaderPassesOn = 1; chooseTechnique(); }, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsShaders && !prepareShaderPasses()) continue;
        startScene(320, 240);
        c.set();
        Pixels plain = drawFrame();
        // Not before the frame: its first clears run in what the previous
        // frame left, as they are meant to.
        scrambling = true;
        scrambledPasses = 0;
        Pixels scrambled = drawFrame();
        scrambling = false;
        EXPECT_GT(scrambledPasses, 3);
        PictureDifference difference = comparePictures(plain, scrambled, kExactly);
        EXPECT_EQ(difference.count, 0) << difference;
        if (difference.count != 0) savePicture(scrambled, c.name);
        mapView.showIndexMaps = 0;
        shadowing.shaderPassesOn = 0;
        shadowing.depthShadowsOn = 0;
        chooseTechnique();
    }
}

}  // namespace
