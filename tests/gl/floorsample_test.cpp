// The floor's filtered sample kept while the view holds still gives the
// frames the sampler gives, byte for byte, in the shader floor and in the
// fixed-function light passes: in each floor mode, with the lights moving
// between frames, and on the first frame after anything the sample depends
// on changed. The kept texture is what those frames read.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "app/FixedScene.h"
#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "gl/support/SceneRig.h"
#include "glcaps/FastPaths.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "input/Callbacks.h"
#include "render/Shortcuts.h"
#include "render/eye/FloorSample.h"
#include "render/eye/Reflection.h"
#include "render/eye/ShaderPasses.h"
#include "render/frame/Animation.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"

namespace {

constexpr int kWidth = 240, kHeight = 180;

void useRenderer(bool shaders) {
    if (shaders) {
        ASSERT_TRUE(prepareShaderPasses()) << "llvmpipe runs GLSL 1.10";
    }
    shadowing.shaderPassesOn = shaders ? 1 : 0;
    chooseTechnique();
}

// One frame of the shader passes, the lights one step on first.
Pixels nextFrame() {
    animateLights(kStepMs, sceneSettings.lightCount);
    markShadowMapsDirty();
    drawSceneFrame();
    return readWindow();
}

struct Mode {
    const char* name;
    std::function<void()> apply;
    // Samples kept in a still view: the fixed-function passes keep the gloss
    // floor's and the light passes' floor texture, the shader floor one.
    int fixedKept = 2;
    bool still = true;  // false: the view moves with the lights, nothing is kept
};

// The kept samples that hold a fill.
int keptCount() {
    int count = 0;
    for (const KeptSample& kept : floorSampleCache.kept) count += kept.filled ? 1 : 0;
    return count;
}

// clang-format off
const Mode kModes[] = {
    {"gloss floor, corner Fresnel", [] {}},
    {"gloss floor, centre Fresnel", [] { startup.vertexFresnel = 0; }},
    {"floor over the reflection", [] { effects.glossOn = 0; }, 1},
    {"floor over the reflection, centre Fresnel, four lights",
     [] { effects.glossOn = 0; startup.vertexFresnel = 0; setLightCount(4); }, 1},
    {"opaque floor (reflection off)", [] { effects.reflectionOn = 0; }, 1},
    {"opaque floor seen from below", [] { turnView(180.0f); }, 1},
    {"from light 0, which moves", [] { sceneSettings.viewLight = 0; }, 0, false},
    {"depth maps", [] { shadowing.depthShadowsOn = 1; chooseTechnique(); }},
    {"window an odd size", [] { resizeAndReshape(kWidth - 1, kHeight - 1); }},
};
// clang-format on

// Frames 1 to count of a still view from the same start, the sample kept or not.
std::vector<Pixels> framesOf(const Mode& mode, int kept, int count) {
    startScene(kWidth, kHeight, 3);
    mode.apply();
    forgetFloorSample();
    shortcuts.floorSampleKeptOn = kept;
    std::vector<Pixels> frames;
    for (int i = 0; i < count; ++i) frames.push_back(nextFrame());
    shortcuts.floorSampleKeptOn = 1;
    return frames;
}

}  // namespace

// The parameter: the shader passes draw, or the fixed-function ones.
class FloorSample : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        startScene(kWidth, kHeight, 3);
        useRenderer(GetParam());
        if (!fastPaths.framebufferObjectsSupported || !fastPaths.floatTexturesSupported)
            GTEST_SKIP() << "no float framebuffer on this GL";
    }
    void TearDown() override {
        shortcuts.floorSampleKeptOn = 1;
        shadowing.shaderPassesOn = 0;
        shadowing.depthShadowsOn = 0;
        chooseTechnique();
    }
};

INSTANTIATE_TEST_SUITE_P(Renderers, FloorSample, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ShaderPasses" : "FixedFunction";
                         });

TEST_P(FloorSample, KeptSampleGivesTheSamplersFrames) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        std::vector<Pixels> sampled = framesOf(mode, 0, 4);
        ASSERT_EQ(keptCount(), 0) << "nothing kept with the shortcut off";
        std::vector<Pixels> kept = framesOf(mode, 1, 4);
        // Frame 2 asks for the fill, 3 begins with it, 3 and 4 read it.
        EXPECT_EQ(keptCount(), mode.still ? (GetParam() ? 1 : mode.fixedKept) : 0);
        // The fill's own check found every pixel's sample the sampler's.
        EXPECT_FALSE(floorSampleCache.unusable);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(sameBytes(sampled[i], kept[i], "frame " + std::to_string(i + 1)));
        savePicture(kept[3],
                    (std::string("floorsample-") + (GetParam() ? "shader-" : "fixed-") + mode.name)
                        .c_str());
    }
}

// What the kept frames read is the texture: spoilt, the floor changes.
TEST_P(FloorSample, KeptFramesReadTheTexture) {
    std::vector<Pixels> kept = framesOf(kModes[0], 1, 3);
    ASSERT_GT(keptCount(), 0);
    selectTextureUnit(kFloorSampleUnit);
    for (const KeptSample& sample : floorSampleCache.kept) {
        if (!sample.filled) continue;
        std::vector<float> black(size_t(sample.width) * sample.height * 4, 0.0f);
        glBindTexture(GL_TEXTURE_2D, sample.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, sample.width, sample.height, GL_RGBA, GL_FLOAT,
                        black.data());
    }
    selectTextureUnit(textureUnits.primaryTextureUnit);
    drawSceneFrame();
    PictureDifference spoilt = comparePictures(kept[2], readWindow(), kVisibleChange);
    EXPECT_GT(spoilt.count, kWidth * kHeight / 20) << spoilt;
}

// The fill's check draws into the window before the eye view clears it,
// which a window without a back buffer would show: nothing is kept there.
TEST_P(FloorSample, NothingKeptWithoutABackBuffer) {
    startScene(kWidth, kHeight, 3);
    forgetFloorSample();
    startup.bufferMode = GLUT_SINGLE;
    for (int i = 0; i < 4; ++i) drawSceneFrame();
    startup.bufferMode = GLUT_DOUBLE;
    EXPECT_EQ(keptCount(), 0);
    for (int i = 0; i < 3; ++i) drawSceneFrame();
    EXPECT_GT(keptCount(), 0) << "the same view kept with a back buffer";
}

struct Change {
    const char* name;
    std::function<void()> apply;
};

// clang-format off
const Change kChanges[] = {
    {"window size", [] { resizeAndReshape(kWidth + 40, kHeight - 20); }},
    {"window wider", [] { resizeAndReshape(kWidth + 40, kHeight); }},
    {"window lower", [] { resizeAndReshape(kWidth, kHeight - 20); }},
    {"window higher", [] { resizeAndReshape(kWidth, kHeight + 20); }},
    {"window an odd size", [] { resizeAndReshape(kWidth + 1, kHeight + 1); }},
    {"anisotropy halved (u)", [] { applyAnisotropy(caps.anisotropyLevel / 2.0f); }},
    {"anisotropy doubled (U)", [] { applyAnisotropy(caps.anisotropyLevel * 2.0f); }},
    {"gloss off (G)", [] { effects.glossOn = 0; }},
    {"reflection off (R)", [] { effects.reflectionOn = 0; }},
    {"light view (e)", [] { sceneSettings.viewLight = 1; sceneSettings.paused = 1; }},
    {"view turned a little", [] { turnView(0.5f); }},
    {"eye nearer", [] { eyeCamera.eyeDistance *= 0.999f; }},
};
// clang-format on

// After a change the first frame filters again, the next asks for a new
// fill and the one after reads it: each the sampler's frame.
TEST_P(FloorSample, EveryChangeDropsWhatWasKept) {
    ASSERT_GT(caps.anisotropyLevel, 1.0f) << "the anisotropy keys need room both ways";
    ASSERT_LT(caps.anisotropyLevel, 16.0f);
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        std::vector<Pixels> frames[2];
        int keptForNewKeys = 0, newKeys = 0;
        for (int kept : {0, 1}) {
            startScene(kWidth, kHeight, 5);
            forgetFloorSample();
            shortcuts.floorSampleKeptOn = kept;
            for (int i = 0; i < 3; ++i) nextFrame();
            if (kept) {
                ASSERT_GT(keptCount(), 0);
            }
            // A sample the new view does not use may stay filled for its own
            // key; one whose pass took a new key must not.
            const FloorSampleCache before = floorSampleCache;
            change.apply();
            // Paused: the lights, and the light view with them, hold still.
            for (int i = 0; i < 3; ++i) {
                drawSceneFrame();
                frames[kept].push_back(readWindow());
                for (int slot = 0; kept && i == 0 && slot < kKeptSampleSlots; ++slot) {
                    const KeptSample &now = floorSampleCache.kept[slot], &was = before.kept[slot];
                    if (!now.lastKeyValid || (was.lastKeyValid && now.lastKey == was.lastKey))
                        continue;
                    ++newKeys;
                    keptForNewKeys += now.filled ? 1 : 0;
                }
            }
            shortcuts.floorSampleKeptOn = 1;
            applyAnisotropy(caps.anisotropyLevel);
        }
        EXPECT_GT(newKeys, 0);
        EXPECT_EQ(keptForNewKeys, 0) << "the old sample is not the new one's";
        EXPECT_GT(keptCount(), 0) << "the new view kept in its turn";
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(sameBytes(frames[0][i], frames[1][i], "frame " + std::to_string(i + 1)));
    }
}
