// Depth shadow maps beside the index maps (key K): switching there and back
// gives the index picture again byte for byte, the bias keys move the acne
// away, and without the extensions K only says so.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "glcaps/Capabilities.h"
#include "image/SceneTextures.h"
#include "input/Keyboard.h"
#include "render/Shortcuts.h"
#include "render/frame/Technique.h"
#include "render/maps/DepthMaps.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/maps/MapFramebuffers.h"
#include "render/eye/ShaderPasses.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"
#include "scene/ObjectLists.h"

namespace {

std::vector<std::string> titles;
void recordTitle(const String& text, int) { titles.push_back(text.data); }

int brightness(const unsigned char* p) { return p[0] + p[1] + p[2]; }

class DepthMaps : public testing::Test {
protected:
    void SetUp() override {
        startScene(256, 256);
        titles.clear();
        saved = keyActions.setTitleMessage;
        keyActions.setTitleMessage = recordTitle;
    }
    void TearDown() override {
        keyActions.setTitleMessage = saved;
        shadowing.shaderPassesOn = 0;
        chooseTechnique();
        mapView.showIndexMaps = 0;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void press(char key) { keyboard(static_cast<unsigned char>(key), 0, 0); }
    Pixels frame() {
        drawSceneFrame();
        if (mapView.showIndexMaps) drawTechniqueThumbnails();
        glFinish();
        return readWindow();
    }
    void (*saved)(const String&, int) = nullptr;
};

TEST_F(DepthMaps, KeyKThereAndBackGivesTheIndexColoursByteForByte) {
    ASSERT_TRUE(caps.depthShadowSupported) << "llvmpipe has both extensions";
    // (what is set before the first frame, its name)
    struct Case {
        void (*set)();
        const char* name;
    };
    const Case cases[] = {
        {[] {}, "default scene"},
        {[] { setLightCount(4); }, "four lights"},
        {[] { sceneSettings.viewLight = 0; }, "seen from light 0"},
        {[] {
             sceneSettings.spotLight = 0;
             configureLights();
             markShadowMapsDirty();
             resetTexGenPlanes();
         },
         "parallel lights"},
        {[] { mapView.showIndexMaps = 1; }, "index-map view"},
        {[] { effects.glossOn = 0; }, "gloss off"},
    };
    // Both ways the maps are drawn: into their framebuffers, and through
    // the back buffer as a GL without framebuffer objects draws them.
    for (int framebuffers : {1, 0})
        for (const Case& c : cases) {
            SCOPED_TRACE(framebuffers ? "map framebuffers" : "back buffer");
            SCOPED_TRACE(c.name);
            shortcuts.mapFramebuffersOn = framebuffers;
            startScene(256, 256);
            c.set();
            titles.clear();
            Pixels index = frame();
            press('K');
            EXPECT_EQ(shadowing.depthShadowsOn, 1);
            Pixels depth = frame();
            press('k');
            EXPECT_EQ(shadowing.depthShadowsOn, 0);
            Pixels back = frame();
            // The colours byte for byte; the window's alpha, which no pass of
            // this picture reads, keeps what earlier frames left there.
            EXPECT_EQ(comparePictures(index, back, kExactly).count, 0)
                << comparePictures(index, back, kExactly) << " after K twice";
            // The techniques differ at shadow edges at least.
            EXPECT_GT(comparePictures(index, depth, kVisibleLight).count, 20);
            EXPECT_EQ(titles,
                      (std::vector<std::string>{"Depth Shadow Maps.", "Index Shadow Maps."}));
            savePicture(index, (std::string("index-") + c.name).c_str());
            savePicture(depth, (std::string("depth-") + c.name).c_str());
        }
    shortcuts.mapFramebuffersOn = 1;
}

// The shader passes (key J) compare indices in their program: while they
// draw, the index maps are drawn whatever K chose, and the depth maps come
// back with the fixed-function passes; K cannot choose them meanwhile.
TEST_F(DepthMaps, TheShaderPassesDrawIndexMapsWhateverKChose) {
    if (!prepareShaderPasses()) GTEST_SKIP() << "no shader passes here";
    Pixels fixedDepth;
    press('K');
    fixedDepth = frame();
    shadowing.shaderPassesOn = 1;
    chooseTechnique();
    Pixels shadersAfterDepth = frame();
    EXPECT_FALSE(techniqueInForce.depthMaps);
    for (GLuint texture : mapTargets.depthTextures) EXPECT_EQ(texture, 0u);
    shadowing.shaderPassesOn = 0;
    chooseTechnique();
    // The colours; what alpha the frame buffer keeps differs between the passes.
    EXPECT_EQ(comparePictures(fixedDepth, frame(), kExactly).count, 0)
        << "depth maps after the shader passes";

    press('k');
    titles.clear();
    shadowing.shaderPassesOn = 1;
    chooseTechnique();
    Pixels shaders = frame();
    EXPECT_EQ(comparePictures(shaders, shadersAfterDepth, kExactly).count, 0)
        << "shader passes after depth maps";
    press('K');
    EXPECT_EQ(shadowing.depthShadowsOn, 0);
    // Not the words of a GL without depth maps: the passes are the reason.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Depth Shadow Maps Need the Fixed-Function Passes (J)."}));
    EXPECT_EQ(comparePictures(shaders, frame(), kExactly).count, 0) << "shader passes after K";
    shadowing.shaderPassesOn = 0;
    chooseTechnique();
}

TEST_F(DepthMaps, WithoutTheExtensionsKOnlySaysSo) {
    caps.depthShadowSupported = false;
    Pixels before = frame();
    GLuint shadowMap = mapTargets.shadowTextures[0];
    press('K');
    press('k');
    Pixels after = frame();
    caps.depthShadowSupported = true;
    EXPECT_EQ(titles, (std::vector<std::string>(2, "Can't Enable Depth Shadow Maps.")));
    EXPECT_EQ(shadowing.depthShadowsOn, 0);
    EXPECT_EQ(mapTargets.shadowTextures[0], shadowMap) << "the shadow textures were made anew";
    for (GLuint texture : mapTargets.depthTextures) EXPECT_EQ(texture, 0u);
    EXPECT_TRUE(sameBytes(before, after, "picture after K"));
    // a and A stay with the alpha bias.
    press('a');
    EXPECT_FLOAT_EQ(shadowing.alphaBias, 0.0f);
    EXPECT_FLOAT_EQ(shadowing.depthBias, kDefaultDepthBias);
    EXPECT_EQ(titles.back(), "Alpha Bias: 0.0");
}

TEST_F(DepthMaps, BiasKeysNameTheBiasAndLeaveTheAlphaBias) {
    press('K');
    press('a');
    press('a');
    press('A');
    EXPECT_FLOAT_EQ(shadowing.depthBias, kDefaultDepthBias + kDepthBiasStep);
    EXPECT_FLOAT_EQ(shadowing.alphaBias, kDefaultAlphaBias);
    EXPECT_EQ(titles, (std::vector<std::string>{"Depth Shadow Maps.", "Depth Bias: 2.5",
                                                "Depth Bias: 3.0", "Depth Bias: 2.5"}));
    // Back with the index maps, a and A are the alpha bias's again.
    press('K');
    press('a');
    EXPECT_FLOAT_EQ(shadowing.alphaBias, kDefaultAlphaBias + 0.5f);
    EXPECT_EQ(titles.back(), "Alpha Bias: 0.0");
}

// Parallel lights put their depth-map shadows where the index maps put
// theirs, which is where the light sees a caster in front: the pixels that
// shadows darken, with each technique, are mostly the same ones, and there
// are many of them (a picture without shadows would have none).
TEST_F(DepthMaps, ParallelLightsShadowWhereTheIndexMapsDo) {
    auto shadowedPixels = [&]() {
        Pixels lit = frame();
        bool depthMaps = techniqueInForce.depthMaps;
        shadowing.shadowsOn = 0;
        techniqueInForce.depthMaps = false;
        Pixels unshadowed = frame();
        shadowing.shadowsOn = 1;
        techniqueInForce.depthMaps = depthMaps;
        std::vector<bool> dark(lit.rgba.size() / 4);
        for (size_t p = 0; p < dark.size(); ++p)
            dark[p] = brightness(&unshadowed.rgba[4 * p]) - brightness(&lit.rgba[4 * p]) > 72;
        return dark;
    };
    sceneSettings.spotLight = 0;
    configureLights();
    markShadowMapsDirty();
    resetTexGenPlanes();
    remakeShadowMaps();
    std::vector<bool> index = shadowedPixels();
    press('K');
    ASSERT_TRUE(techniqueInForce.depthMaps);
    std::vector<bool> depth = shadowedPixels();
    int both = 0, indexOnly = 0, depthOnly = 0;
    for (size_t p = 0; p < index.size(); ++p) {
        both += index[p] && depth[p];
        indexOnly += index[p] && !depth[p];
        depthOnly += !index[p] && depth[p];
    }
    std::printf("parallel shadows: %d shared, %d index maps only, %d depth maps only\n", both,
                indexOnly, depthOnly);
    EXPECT_GT(both, int(index.size()) / 100);
    EXPECT_LT(indexOnly + depthOnly, both / 4);
    sceneSettings.spotLight = 1;
    configureLights();
    markShadowMapsDirty();
    resetTexGenPlanes();
}

// Keys a and A step the bias of what is drawn, in each of the four
// combinations of renderer and map kind chosen: the picture changes and the
// title names that bias. With the shader passes the index maps are drawn
// whatever K chose, so there a and A are the alpha bias's.
TEST_F(DepthMaps, BiasKeysStepTheBiasOfWhatIsDrawn) {
    if (!prepareShaderPasses()) GTEST_SKIP() << "no shader passes here";
    struct Case {
        const char* keys;  // the choice, pressed before the first frame
        const char* title;
    };
    const Case cases[] = {
        {"", "Alpha Bias: -2.5"},
        {"K", "Depth Bias: 0.0"},
        {"J", "Alpha Bias: -2.5"},
        {"KJ", "Alpha Bias: -2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys ") + c.keys);
        startScene(256, 256);
        for (const char* key = c.keys; *key; ++key) press(*key);
        Pixels before = frame();
        for (int i = 0; i < 4; ++i) press('A');
        Pixels after = frame();
        EXPECT_GT(comparePictures(before, after, kVisibleLight).count, 100);
        EXPECT_EQ(titles.back(), c.title);
        shadowing.shaderPassesOn = 0;
        shadowing.depthShadowsOn = 0;
        remakeShadowMaps();
    }
}

// Acne: a lit surface that nothing hides from the light, darkened by its
// own depth map where the sampled depth falls in front of it. Light 0 alone,
// the floor in the eye view where the light sees the floor (by the indices
// of the lit surfaces from the light), with and without the comparison.
TEST_F(DepthMaps, AcneOnTheLitFloorFallsAsTheBiasGrows) {
    effects.reflectionOn = 0;
    effects.atmosphereOn = 0;
    setLightCount(1);
    // Which surface the light sees at each texel: the ambient pass from the
    // light writes each surface's own index into alpha.
    setLightCount(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    drawFromLight(0);
    Pixels seen = readPixels(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    setLightCount(1);
    auto floorAt = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                if (!seen.contains(x + dx, y + dy)) return false;
                int index =
                    int(std::lround(seen.at(x + dx, y + dy)[3] / 255.0 / caps.alphaIndexStep));
                if (index != kFloorIndex) return false;
            }
        return true;
    };
    glViewport(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    setLightProjection(0);
    std::vector<Vector3> points, texels;
    for (int i = 0; i < 120; ++i)
        for (int k = 0; k < 120; ++k) {
            points.push_back(sceneToWorld(Vector3(-4.95f + i / 12.0f, -4.95f + k / 12.0f, -2.0f)));
            texels.push_back(toWindow(points.back()));
        }

    press('K');
    for (int i = 0; i < 4; ++i) press('A');
    ASSERT_FLOAT_EQ(shadowing.depthBias, kDefaultDepthBias - 4 * kDepthBiasStep);
    // (bias after the keys, the share of acne found there)
    std::vector<std::pair<float, double>> shares;
    const char* const keys = "aaaaaa";
    for (const char* key = keys;; ++key) {
        Pixels tested = frame();
        std::vector<float> depth = readDepth(0, 0, startup.windowWidth, startup.windowHeight);
        shadowing.shadowsOn = 0;  // the same pattern, no comparison
        techniqueInForce.depthMaps = false;
        Pixels untested = frame();
        shadowing.shadowsOn = 1;
        techniqueInForce.depthMaps = true;
        int lit = 0, acne = 0;
        for (size_t p = 0; p < points.size(); ++p) {
            if (!floorAt(int(texels[p].x), int(texels[p].y))) continue;
            Vector3 eye = toWindow(points[p]);
            int ex = int(eye.x), ey = int(eye.y);
            if (ex < 0 || ey < 0 || ex >= startup.windowWidth || ey >= startup.windowHeight)
                continue;
            if (std::fabs(depth[size_t(ey) * startup.windowWidth + ex] - eye.z) > 1e-3f) continue;
            if (brightness(untested.at(ex, ey)) < 60) continue;  // the pattern's dark parts
            ++lit;
            if (pixelDifference(tested.at(ex, ey), untested.at(ex, ey)) > kVisibleLight) ++acne;
        }
        ASSERT_GT(lit, 300) << "too little lit floor to measure";
        shares.push_back({shadowing.depthBias, double(acne) / lit});
        std::printf("depth bias %3.1f: %d of %d lit floor points with acne\n", shadowing.depthBias,
                    acne, lit);
        if (*key == 0) break;
        press(*key);
    }
    EXPECT_GT(shares.front().second, 0.05) << "no acne without a bias: nothing to move away";
    for (size_t i = 1; i < shares.size(); ++i)
        EXPECT_LE(shares[i].second, shares[i - 1].second + 0.005)
            << "more acne at bias " << shares[i].first << " than at " << shares[i - 1].first;
    for (const auto& [bias, share] : shares)
        EXPECT_TRUE(bias < kDefaultDepthBias || share < 0.01) << share << " acne at bias " << bias;
}

}  // namespace
