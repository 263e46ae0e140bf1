// The start-up probe of the fixed-function index test: the form it picks on
// this driver, the state it leaves, and the fallbacks a driver whose test
// fails gets (played here by a reference moved a step).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <string>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "render/maps/IndexTestProbe.h"
#include "render/eye/ShaderPasses.h"
#include "render/frame/Technique.h"

namespace {

// What the probe must leave as it found it.
struct Snapshot {
    GLfloat reference = 0;
    GLint func = 0, viewport[4] = {}, bound = 0, active = 0;
    GLboolean mask[4] = {}, alphaTest = 0, lighting = 0, texturing = 0;
    GLfloat clear[4] = {};
};

Snapshot snapshot() {
    Snapshot s;
    glGetFloatv(GL_ALPHA_TEST_REF, &s.reference);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.func);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.active);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.mask);
    s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
    return s;
}

class IndexTest : public testing::Test {
protected:
    void SetUp() override { startScene(128, 128); }
    void TearDown() override {
        // The probe needs shadow mapping, which a test may have taken away.
        caps.depthShadowSupported = true;
        caps.shadowMappingSupported = true;
        chooseIndexTestForm();
        EXPECT_TRUE(indexTestFindings.indexTestWorks);
        shadowing.shaderPassesOn = shadowing.depthShadowsOn = 0;
        startScene(128, 128);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

// llvmpipe computes the combiner and the alpha test in 8-bit levels and
// keeps today's step; zink and softpipe compute in floating point, where
// only the step of 1/255 makes index and texel the same number.
TEST_F(IndexTest, TheProbeChoosesTheFormOfThisDriver) {
    EXPECT_TRUE(indexTestFindings.indexTestWorks);
    if (onLlvmpipe()) {
        EXPECT_FALSE(indexTestFindings.indexTestForm.wholeBias);
        EXPECT_EQ(caps.alphaIndexStep, 1.0f / 256.0f);
    } else {
        EXPECT_TRUE(indexTestFindings.indexTestForm.wholeBias);
        EXPECT_EQ(caps.alphaIndexStep, 1.0f / 255.0f);
        EXPECT_FALSE(probeIndexTest({1.0f / 256.0f, false})) << "today's form works here";
    }
    EXPECT_TRUE(probeIndexTest(indexTestFindings.indexTestForm));
    // The reference a step off: equal indices fail, as on a float driver.
    IndexTestForm planted = indexTestFindings.indexTestForm;
    planted.shift = 1.0f;
    EXPECT_FALSE(probeIndexTest(planted));
}

TEST_F(IndexTest, TheProbeRestoresTheStateAndLeavesNoError) {
    Snapshot before = snapshot();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    probeIndexTest(indexTestFindings.indexTestForm);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Snapshot after = snapshot();
    EXPECT_EQ(after.reference, before.reference);
    EXPECT_EQ(after.func, before.func);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after.viewport[i], before.viewport[i]);
        EXPECT_EQ(after.mask[i], before.mask[i]);
        EXPECT_EQ(after.clear[i], before.clear[i]);
    }
    EXPECT_EQ(after.bound, before.bound);
    EXPECT_EQ(after.active, before.active);
    EXPECT_EQ(after.alphaTest, before.alphaTest);
    EXPECT_EQ(after.lighting, before.lighting);
    EXPECT_EQ(after.texturing, before.texturing);
}

// A driver whose index test fails in every form: the shader passes, else
// depth maps, else the lights without shadows, each said in one line.
TEST_F(IndexTest, AFailingIndexTestFallsBackInOrder) {
    const struct {
        bool shaders, depth;
        int shaderPasses, depthMaps, shadows;
        const char* line;
    } cases[] = {
        {true, true, 1, 0, 1, "the shader passes draw the shadows."},
        {false, true, 0, 1, 1, "depth shadow maps draw the shadows."},
        {false, false, 0, 0, 0, "the lights are drawn without shadows."},
    };
    const char* kept = shaderPrograms.sceneFragmentSource;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        shadowing.shaderPassesOn = shadowing.depthShadowsOn = 0;
        caps.shadowMappingSupported = true;
        startScene(128, 128);
        IndexTestForm planted[] = {{caps.alphaIndexStep, false, 1.0f}, {1.0f / 255.0f, true, 1.0f}};
        chooseIndexTestForm(planted, 2);
        ASSERT_FALSE(indexTestFindings.indexTestWorks);
        resetShaderPasses();
        if (!c.shaders)
            shaderPrograms.sceneFragmentSource = "#version 110\nvoid main() { broken }\n";
        caps.depthShadowSupported = c.depth;
        testing::internal::CaptureStdout();
        chooseStartTechnique();
        std::string console = testing::internal::GetCapturedStdout();
        shaderPrograms.sceneFragmentSource = kept;
        const std::string line =
            std::string("The index test of this driver works in floating point: ") + c.line;
        EXPECT_NE(console.find(line), std::string::npos) << console;
        EXPECT_EQ(techniqueInForce.shaderPasses, c.shaderPasses != 0);
        EXPECT_EQ(techniqueInForce.depthMaps, c.depthMaps != 0);
        EXPECT_EQ(shadowing.shadowsOn, c.shadows);
        // The lights are drawn in every case: a lit frame differs from the ambient one.
        Pixels lit = (drawSceneFrame(), readWindow());
        setLightCount(0);
        Pixels ambient = (drawSceneFrame(), readWindow());
        EXPECT_GT(comparePictures(lit, ambient, kVisibleLight).count, 500);
        // J towards the fixed-function passes says it cannot and changes nothing.
        if (c.shaderPasses) {
            EXPECT_EQ(switchRenderer(prepareShaderPasses), 3);
            EXPECT_TRUE(techniqueInForce.shaderPasses);
        }
        // K back to the index maps likewise, in words of its own.
        if (c.depthMaps) {
            EXPECT_EQ(switchMapKind(remakeShadowMaps), 4);
            EXPECT_TRUE(techniqueInForce.depthMaps);
        }
        chooseIndexTestForm();
    }
    resetShaderPasses();
    EXPECT_TRUE(prepareShaderPasses());
}

}  // namespace

namespace {

// Keys a and A move the bias by halves: what each bias lights on this
// driver, measured with the form in force, is what llvmpipe's 8-bit
// arithmetic lights there (on llvmpipe: that the arithmetic is llvmpipe's).
TEST_F(IndexTest, EveryBiasLightsTheDifferenceLlvmpipeLights) {
    struct Case {
        float bias;
        int difference;
    };
    const Case cases[] = {
        {-0.5f, 0},  {0.0f, 1},   {0.5f, 1},   {1.0f, 1},   {1.5f, 2},
        {2.0f, 2},   {3.0f, 3},   {-1.0f, 0},  {-1.5f, -1}, {-2.0f, -1},
        {-2.5f, -2}, {-3.0f, -2}, {-3.5f, -3}, {11.0f, 11}, {-13.0f, -12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(indexDifferencePassed(c.bias), c.difference) << c.bias;
        EXPECT_EQ(measureIndexDifference(indexTestFindings.indexTestForm, c.bias, 15), c.difference)
            << c.bias;
    }
    // Far out the reference is clamped and no two casters are that far apart.
    EXPECT_EQ(indexDifferencePassed(300.0f), 128);
    EXPECT_EQ(measureIndexDifference(indexTestFindings.indexTestForm, 300.0f, 15),
              kNoIndexDifference);
    EXPECT_EQ(indexDifferencePassed(-300.0f), -127);
}

}  // namespace
