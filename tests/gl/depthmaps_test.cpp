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
#include "render/DepthMaps.h"
#include "render/IndexMaps.h"
#include "render/ShadowMaps.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"

namespace {

std::vector<std::string> titles;
void recordTitle(const String& text, int) { titles.push_back(text.data); }


int differing(const Pixels& a, const Pixels& b, int tolerance) {
    int count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int sum = 0;
        for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
        if (sum > tolerance) ++count;
    }
    return count;
}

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
        showIndexMaps = 0;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void press(char key) { keyboard(static_cast<unsigned char>(key), 0, 0); }
    Pixels frame() {
        drawSceneFrame();
        return readWindow();
    }
    void (*saved)(const String&, int) = nullptr;
};

TEST_F(DepthMaps, KeyKThereAndBackGivesTheIndexPictureByteForByte) {
    ASSERT_TRUE(depthShadowSupported) << "llvmpipe has both extensions";
    // (what is set before the first frame, its name)
    struct Case {
        void (*set)();
        const char* name;
    };
    const Case cases[] = {
        {[] {}, "default scene"},
        {[] { setLightCount(4); }, "four lights"},
        {[] { viewLight = 0; }, "seen from light 0"},
        {[] {
             spotLight = 0;
             configureLights();
             resetTexGenPlanes();
         },
         "parallel lights"},
        {[] { showIndexMaps = 1; }, "index-map view"},
        {[] { glossOn = 0; }, "gloss off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startScene(256, 256);
        c.set();
        titles.clear();
        Pixels index = frame();
        press('K');
        EXPECT_EQ(depthShadowsOn, 1);
        Pixels depth = frame();
        press('k');
        EXPECT_EQ(depthShadowsOn, 0);
        Pixels back = frame();
        EXPECT_TRUE(sameBytes(index, back, "index picture after K twice"));
        // The techniques differ at shadow edges at least.
        EXPECT_GT(differing(index, depth, 6), 20);
        EXPECT_EQ(titles, (std::vector<std::string>{"Depth Shadow Maps.", "Index Shadow Maps."}));
        savePicture(index, (std::string("index-") + c.name).c_str());
        savePicture(depth, (std::string("depth-") + c.name).c_str());
    }
}

TEST_F(DepthMaps, WithoutTheExtensionsKOnlySaysSo) {
    depthShadowSupported = false;
    Pixels before = frame();
    GLuint shadowMap = shadowTextures[0];
    press('K');
    press('k');
    Pixels after = frame();
    depthShadowSupported = true;
    EXPECT_EQ(titles, (std::vector<std::string>(2, "Can't Enable Depth Shadow Maps.")));
    EXPECT_EQ(depthShadowsOn, 0);
    EXPECT_EQ(shadowTextures[0], shadowMap) << "the shadow textures were made anew";
    for (GLuint texture : depthTextures) EXPECT_EQ(texture, 0u);
    EXPECT_TRUE(sameBytes(before, after, "picture after K"));
    // a and A stay with the alpha bias.
    press('a');
    EXPECT_FLOAT_EQ(alphaBias, 0.0f);
    EXPECT_FLOAT_EQ(depthBias, kDefaultDepthBias);
    EXPECT_EQ(titles.back(), "Alpha Bias: 0.0");
}

TEST_F(DepthMaps, BiasKeysNameTheBiasAndLeaveTheAlphaBias) {
    press('K');
    press('a');
    press('a');
    press('A');
    EXPECT_FLOAT_EQ(depthBias, kDefaultDepthBias + kDepthBiasStep);
    EXPECT_FLOAT_EQ(alphaBias, kDefaultAlphaBias);
    EXPECT_EQ(titles, (std::vector<std::string>{"Depth Shadow Maps.", "Depth Bias: 2.5",
                                                "Depth Bias: 3.0", "Depth Bias: 2.5"}));
    // Back with the index maps, a and A are the alpha bias's again.
    press('K');
    press('a');
    EXPECT_FLOAT_EQ(alphaBias, kDefaultAlphaBias + 0.5f);
    EXPECT_EQ(titles.back(), "Alpha Bias: 0.0");
}

}  // namespace
