// Every key command with its real rebuilds in a real window: each is
// followed by a full frame, which must draw without a GL error, including
// light views left on lights a digit has switched off.
#include <gtest/gtest.h>

#include <GL/glut.h>

#include <string>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "glcaps/Capabilities.h"
#include "image/SceneTextures.h"
#include "input/Keyboard.h"
#include "render/frame/FrameLoop.h"
#include "render/maps/IndexMaps.h"

namespace {

// Presses the keys one by one, each followed by a frame of the display
// callback (a GL error there ends the test program).
void pressAndDraw(const std::string& keys) {
    for (char key : keys) {
        keyboard(static_cast<unsigned char>(key), 0, 0);
        onDisplay();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "after key " << key;
    }
}

class GlKeyboard : public testing::Test {
protected:
    // Small: every frame after a key may need new shader variants.
    void SetUp() override { startScene(96, 80); }
    void TearDown() override {
        effects.showFps = 0;
        sceneSettings.helpTarget = 0.0f;
        sceneSettings.paused = 1;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

TEST_F(GlKeyboard, EveryCommandDrawsCleanly) {
    // Both cases of every letter, each twice so every toggle comes back.
    pressAndDraw(
        " 5678 12340 2 aaAA DDdd eeEE FFff GGgg HHhh LLll MMmm OOoo PPpp RRrr SSss TTtt "
        "uUUu VVvv KaAk KKkk xb");
    EXPECT_EQ(shadowing.shadowsOn, caps.shadowMappingSupported ? 1 : 0);
    EXPECT_EQ(sceneSettings.spotLight, 1);
    EXPECT_EQ(effects.shadowMapFilter, GL_LINEAR);
    EXPECT_EQ(sceneSettings.paused, 1);
    EXPECT_EQ(shadowing.depthShadowsOn, 0);
}

TEST_F(GlKeyboard, ShadowMapsFollowTheShadowKey) {
    if (!caps.shadowMappingSupported) GTEST_SKIP() << "no shadow mapping here";
    pressAndDraw("s");
    EXPECT_EQ(shadowing.shadowsOn, 0);
    EXPECT_EQ(mapTargets.projectedTextures[0], sceneTextures.lightTextures[0]);
    pressAndDraw("s");
    EXPECT_EQ(shadowing.shadowsOn, 1);
    EXPECT_NE(mapTargets.projectedTextures[0], sceneTextures.lightTextures[0]);
    EXPECT_TRUE(glIsTexture(mapTargets.projectedTextures[0]));
}

TEST_F(GlKeyboard, LightViewOnASwitchedOffLightStillDraws) {
    pressAndDraw("4eeee");
    EXPECT_EQ(sceneSettings.viewLight, 3);
    // Fewer lights than the view names, with shadows on and off, in both light kinds.
    pressAndDraw("1");
    EXPECT_EQ(sceneSettings.viewLight, 3);
    pressAndDraw("sLsL0");
    EXPECT_EQ(sceneSettings.viewLight, 3);
    pressAndDraw("E");
    EXPECT_EQ(sceneSettings.viewLight, 2);
    pressAndDraw("2e");
    EXPECT_EQ(sceneSettings.viewLight, -1);
}

TEST_F(GlKeyboard, AlphaBiasFarOutKeepsDrawing) {
    for (int i = 0; i < 300; ++i) keyboard('a', 0, 0);
    pressAndDraw("a");
    EXPECT_FLOAT_EQ(shadowing.alphaBias, 150.0f);
    for (int i = 0; i < 600; ++i) keyboard('A', 0, 0);
    pressAndDraw("A");
    EXPECT_FLOAT_EQ(shadowing.alphaBias, -150.5f);
}

}  // namespace
