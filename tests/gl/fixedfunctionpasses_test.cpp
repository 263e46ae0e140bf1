// The lit passes: what each pass leaves behind for the next, which passes
// and lamps are drawn for the light settings, and that odd windows and every
// light and object count draw without a GL error.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "gl/support/SceneRig.h"
#include "image/SceneTextures.h"
#include "input/Callbacks.h"
#include "render/frame/Technique.h"
#include "render/frame/FrameLoop.h"
#include "render/eye/Reflection.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"

namespace {

bool enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

void expectColourMask(bool r, bool g, bool b, bool a) {
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(bool(mask[0]), r);
    EXPECT_EQ(bool(mask[1]), g);
    EXPECT_EQ(bool(mask[2]), b);
    EXPECT_EQ(bool(mask[3]), a);
}

TEST(PassState, ShadowMapPassLeavesColourWithoutAlphaAndRestoresItsEnables) {
    startScene(256, 256);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);
    renderShadowMaps();
    expectColourMask(true, true, true, false);
    EXPECT_TRUE(enabled(GL_LIGHTING));
    EXPECT_TRUE(enabled(GL_DITHER));
    EXPECT_FALSE(enabled(GL_SCISSOR_TEST));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(PassState, ScenePassesLeaveDepthWritesOnAndBlendingAndTheTestOff) {
    const struct {
        int shadows, lights, atmosphere;
    } cases[] = {
        {1, 2, 1}, {1, 0, 1}, {0, 2, 0}, {1, 4, 0}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("shadows " + std::to_string(c.shadows) + " lights " +
                     std::to_string(c.lights) + " volumes " + std::to_string(c.atmosphere));
        startScene(256, 256);
        if (!c.shadows) {
            shadowing.shadowsOn = 0;
            remakeShadowMaps();
        }
        setLightCount(c.lights);
        effects.atmosphereOn = c.atmosphere;
        effects.reflectionOn = 0;
        drawSceneFrame();
        // The opposite of what the pass must leave.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glDisable(GL_LIGHTING);
        lightPasses.currentLight = 3;
        setViewProjection(-1);
        drawTechniqueEyeView(false);
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_TRUE(depthMask);
        EXPECT_FALSE(enabled(GL_BLEND));
        EXPECT_FALSE(enabled(GL_ALPHA_TEST));
        // The light volumes switch lighting off and leave it so; the next
        // pass switches it on again.
        if (!c.atmosphere) {
            EXPECT_TRUE(enabled(GL_LIGHTING));
        }
        EXPECT_EQ(lightPasses.currentLight, -1);
        // The projection unit keeps the last light pass's texturing.
        selectTextureUnit(textureUnits.projectionTextureUnit);
        EXPECT_EQ(enabled(GL_TEXTURE_2D), c.lights > 0);
        if (c.lights > 0) {
            EXPECT_TRUE(enabled(GL_TEXTURE_GEN_S));
            EXPECT_TRUE(enabled(GL_TEXTURE_GEN_T));
            EXPECT_TRUE(enabled(GL_TEXTURE_GEN_Q));  // spot lights
            float m[16];
            glGetFloatv(GL_TEXTURE_MATRIX, m);
            const float expected[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};
            for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
        }
        selectTextureUnit(textureUnits.primaryTextureUnit);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(PassState, EyeViewLeavesFrontFaceDepthRangeAndClearDepth) {
    // masking, gloss: the gloss floor leaves alpha writes off, the plain one
    // leaves the mask as it found it.
    const struct { int masking, gloss; } cases[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("masking " + std::to_string(c.masking) + " gloss " + std::to_string(c.gloss));
        startScene(256, 256);
        effects.maskingReflectionOn = c.masking;
        effects.glossOn = c.gloss;
        drawSceneFrame();
        glFrontFace(GL_CW);
        glDepthRange(0.25, 0.75);
        glClearDepth(0.5);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        renderEyeView();
        EXPECT_EQ(integer(GL_FRONT_FACE), GL_CCW);
        float range[2], clearDepth = 0;
        glGetFloatv(GL_DEPTH_RANGE, range);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
        EXPECT_EQ(range[0], 0.0f);
        EXPECT_EQ(range[1], 1.0f);
        EXPECT_EQ(clearDepth, 1.0f);
        expectColourMask(true, true, true, !c.gloss);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(PassState, LampsLeaveTheirBlendFunctionAndRestoreTheRest) {
    startScene(256, 256);
    drawSceneFrame();
    setViewProjection(-1);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_LIGHT7);
    glEnable(GL_TEXTURE_2D);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    drawLightMarkers();
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(enabled(GL_LIGHT7));
    EXPECT_TRUE(enabled(GL_TEXTURE_2D));
    EXPECT_EQ(integer(GL_LIGHT_MODEL_TWO_SIDE), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// What a drawing sends to GL, through feedback mode under an orthographic
// box that holds the whole scene and its lamps: the number of primitives
// and the first window corner of each, to tell primitives apart.
struct Feedback {
    int primitives = 0;
    std::multiset<std::tuple<float, float, float>> corners;
};

Feedback capture(const std::function<void()>& draw) {
    static std::vector<GLfloat> buffer(1 << 23);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-30, 30, -30, 30, -60, 60);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // (GL_3D with texturing on crashes llvmpipe's feedback; this type does not.)
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback buffer overflow";
    Feedback f;
    for (GLint i = 0; i < count;) {
        GLfloat token = buffer[i++];
        int vertices = 1;
        if (token == GL_POLYGON_TOKEN) vertices = int(buffer[i++]);
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) vertices = 2;
        else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        }
        ++f.primitives;
        f.corners.insert({buffer[i], buffer[i + 1], buffer[i + 2]});
        i += 11 * vertices;
    }
    return f;
}

TEST(PassContents, TheViewedFromLightHasNoLampAndNoVolume) {
    startScene(256, 256);
    setLightCount(4);
    drawSceneFrame();
    struct Kind {
        const char* name;
        std::function<void()> all;
        std::function<void(int)> one;
    };
    const Kind kinds[] = {
        {"lamps", [] { drawLightMarkers(); },
         [](int light) {
             glCallList(sceneLists.markerMaterialList[light]);
             drawLightMarker(light);
         }},
        {"volumes",
         [] {
             selectTextureUnit(textureUnits.projectionTextureUnit);
             drawLightVolumes(false);
             selectTextureUnit(textureUnits.primaryTextureUnit);
         },
         // The passes draw the volumes with culling off.
         [](int light) { drawLightVolume(light, false); }},
    };
    glDisable(GL_CULL_FACE);
    for (const Kind& kind : kinds) {
        sceneSettings.viewLight = -1;
        Feedback every = capture(kind.all);
        for (int light = 0; light < 4; ++light) {
            SCOPED_TRACE(std::string(kind.name) + " without light " + std::to_string(light));
            sceneSettings.viewLight = light;
            Feedback skipped = capture(kind.all);
            sceneSettings.viewLight = -1;
            Feedback own = capture([&] { kind.one(light); });
            ASSERT_GT(own.primitives, 0);
            EXPECT_EQ(skipped.primitives, every.primitives - own.primitives);
            // None of the viewed light's own primitives is among those drawn.
            int found = 0;
            for (const auto& corner : own.corners) found += int(skipped.corners.count(corner));
            EXPECT_EQ(found, 0);
        }
    }
    glEnable(GL_CULL_FACE);
    sceneSettings.viewLight = -1;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The light volumes are see-through sheets: they leave the depth buffer as
// the scene left it, and they lighten what lies behind them in screen
// fashion, result = background + volume x (1 - background).
TEST(LightVolumes, WriteNoDepth) {
    for (int reflection : {0, 1}) {
        SCOPED_TRACE(reflection ? "reflection on" : "reflection off");
        auto frame = [&](int atmosphere, std::vector<float>& depth) {
            startScene(256, 256);
            effects.reflectionOn = reflection;
            setLightCount(4);
            effects.atmosphereOn = atmosphere;
            drawSceneFrame();
            depth = readDepth(0, 0, startup.windowWidth, startup.windowHeight);
            return readWindow();
        };
        std::vector<float> without, with;
        Pixels plain = frame(0, without);
        Pixels lit = frame(1, with);
        // The volumes are there to see, so the depth could differ.
        EXPECT_GT(comparePictures(plain, lit, kVisibleLight).count, 1000);
        ASSERT_EQ(without.size(), with.size());
        int moved = 0;
        for (size_t i = 0; i < with.size(); ++i) moved += with[i] != without[i];
        EXPECT_EQ(moved, 0) << "depth values the volumes changed";
    }
}

TEST(LightVolumes, BlendInScreenFashion) {
    // Where nothing but the clear colour lies behind a volume, the same
    // volume over two clear colours: over black it shows itself, v; over
    // the colour b it must give b + v (1 - b) in every channel.
    auto frame = [&](int atmosphere, float grey) {
        startScene(256, 256);
        effects.reflectionOn = 0;
        setLightCount(4);
        effects.atmosphereOn = atmosphere;
        glClearColor(grey, 0.8f * grey, 1.2f * grey, 0.0f);
        drawSceneFrame();
        return readWindow();
    };
    Pixels sky = frame(0, 0.0f);
    Pixels overBlack = frame(1, 0.0f);
    Pixels background = frame(0, 0.5f);
    Pixels overColour = frame(1, 0.5f);
    // Each sheet a volume is made of rounds on its own: a step per sheet
    // and channel where a few overlap.
    const int kLayeredRounding = 3 * kRoundingSteps;
    int covered = 0, screened = 0;
    for (int y = 0; y < sky.height; ++y)
        for (int x = 0; x < sky.width; ++x) {
            if (pixelDifference(sky.at(x, y), overBlack.at(x, y)) <= kVisibleChange) continue;
            // Only the clear colour behind it.
            if (pixelDifference(sky.at(x, y), sky.at(0, 0)) != 0) continue;
            if (pixelDifference(background.at(x, y), background.at(0, 0)) != 0) continue;
            ++covered;
            const unsigned char* v = overBlack.at(x, y);
            const unsigned char* b = background.at(x, y);
            unsigned char expected[4] = {0, 0, 0, 0};
            for (int c = 0; c < 3; ++c)
                expected[c] =
                    static_cast<unsigned char>(std::lround(b[c] + v[c] * (1.0 - b[c] / 255.0)));
            if (pixelDifference(overColour.at(x, y), expected) <= kLayeredRounding) ++screened;
        }
    std::printf("%d clear pixels behind a volume, %d screened\n", covered, screened);
    const unsigned char black[4] = {0, 0, 0, 0};
    EXPECT_EQ(pixelDifference(sky.at(0, 0), black), 0) << "the corner shows the clear colour";
    EXPECT_GT(covered, 500);
    EXPECT_GE(screened, covered * 99 / 100);
}

// (Feedback mode cannot count these passes: llvmpipe crashes on textured
// geometry in feedback mode, so the picture has to tell.)
TEST(PassContents, NoLightsDrawOnlyTheAmbientPassAndParallelLightsNoLamps) {
    auto frame = [](int lights, int spot, int atmosphere) {
        startScene(256, 256);
        sceneSettings.spotLight = spot;
        setLightCount(lights);
        resetTexGenPlanes();
        effects.atmosphereOn = atmosphere;
        drawSceneFrame();
        return readWindow();
    };
    // Without lights, spot and parallel differ only in what is not drawn:
    // lamps, volumes and light passes.
    Pixels reference = frame(0, 1, 1);
    EXPECT_TRUE(sameBytes(reference, frame(0, 0, 1), "spot and parallel without lights"));
    EXPECT_TRUE(sameBytes(reference, frame(0, 1, 0), "volumes switched off without lights"));
    // Parallel lights: the volumes switch changes nothing.
    Pixels parallel = frame(2, 0, 1);
    EXPECT_TRUE(sameBytes(parallel, frame(2, 0, 0), "volumes switched off for parallel lights"));
    // Spot lights: it does, so the comparisons above could fail.
    EXPECT_FALSE(sameBytes(frame(2, 1, 1), frame(2, 1, 0), "volumes switched off for spot lights"));
    // Parallel lights: no lamp where a spot lamp would be. A spot lamp's
    // pixels change when its light alone moves along its own axis, whatever
    // the lighting; a parallel light's frame moved that way changes nothing.
    for (int spot : {1, 0}) {
        startScene(256, 256);
        sceneSettings.spotLight = spot;
        setLightCount(1);
        resetTexGenPlanes();
        effects.atmosphereOn = 0;
        effects.reflectionOn = 0;
        shadowing.shadowsOn = 0;
        remakeShadowMaps();
        drawSceneFrame();
        Pixels before = readWindow();
        // Along the light's own z: a parallel light's direction, planes and
        // projection stay the same.
        for (int k = 0; k < 3; ++k)
            lightRig.lights[0].frame[12 + k] += 0.7f * lightRig.lights[0].frame[8 + k];
        drawSceneFrame();
        Pixels after = readWindow();
        int changed = 0;
        for (size_t i = 0; i < before.rgba.size(); i += 4)
            if (before.rgba[i] != after.rgba[i] || before.rgba[i + 1] != after.rgba[i + 1])
                ++changed;
        if (spot) {
            EXPECT_GT(changed, 20) << "the spot light did not move";
            continue;
        }
        EXPECT_EQ(changed, 0) << "a parallel light drew something that moved";
        // A parallel lamp, had it been drawn, would show in this view.
        setViewProjection(-1);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        drawLightMarkers();
        glFinish();
        Pixels lamp = readWindow();
        EXPECT_FALSE(sameBytes(after, lamp, "a parallel lamp")) << "the lamp would not show here";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(PassRules, OddWindowsDrawWithoutError) {
    startScene(256, 256);
    const int savedMax = caps.maxTextureSize;
    const struct {
        const char* name;
        int width, height, maxSize, minimiseTo;
    } cases[] = {
        {"1x1", 1, 1, savedMax, -1},
        {"2x3", 2, 3, savedMax, -1},
        {"smaller than the map once minimised", 256, 256, savedMax, 0},
        {"limit below the window", 640, 480, 64, -1},
        {"limit 1", 300, 200, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startScene(c.width, c.height);
        caps.maxTextureSize = c.maxSize;
        reshape(c.width, c.height);
        if (c.minimiseTo >= 0) reshape(c.width, c.minimiseTo);
        for (int lights : {0, 2, 4}) {
            setLightCount(lights);
            drawSceneFrame();
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << lights << " lights";
        }
        EXPECT_LE(mapTargets.shadowWidth, c.width);
        EXPECT_LE(mapTargets.shadowHeight, c.height);
        caps.maxTextureSize = savedMax;
    }
}

TEST(PassRules, EveryLightAndObjectCountDrawsWithoutError) {
    startScene(128, 128);
    for (int spot : {1, 0})
        for (int lights = 0; lights <= 4; ++lights)
            for (int objects = 1; objects <= 4; ++objects) {
                sceneSettings.spotLight = spot;
                setLightCount(lights);
                resetTexGenPlanes();
                sceneSettings.objectCount = objects;
                sceneSettings.viewLight = lights > 0 ? lights - 1 : -1;
                drawSceneFrame();
                sceneSettings.viewLight = -1;
                drawSceneFrame();
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR))
                    << (spot ? "spot " : "parallel ") << lights << " lights, " << objects
                    << " objects";
            }
}

// Where anisotropic sampling is unbounded, a view from a light (its square
// picture stretched over the window) samples isotropically once the window
// is stretched beyond kMaxAnisotropicLightViewStretch; the eye view, views
// in windows closer to a square, and other renderers keep the keys' level.
TEST(PassRules, StretchedLightViewsSampleIsotropicallyWhereAnisotropyIsUnbounded) {
    startScene(128, 128);
    if (!caps.anisotropyFilterName) GTEST_SKIP() << "no anisotropic filtering here";
    auto floorAnisotropy = [] {
        float value = 0.0f;
        glBindTexture(GL_TEXTURE_2D, sceneTextures.floorTexture);
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
        return value;
    };
    bool unbounded = rendererQuirks.anisotropyUnbounded;
    float level = caps.anisotropyLevel;
    caps.anisotropyLevel = 8.0f;
    applyAnisotropy(caps.anisotropyLevel);
    struct Case {
        bool unbounded;
        int view, width, height;
        float expected;
    };
    // In order: the flag is fixed for a run, so the other renderer comes first.
    // The frame reads the window size the reshape callback last set.
    const Case cases[] = {{false, 1, 640, 128, 8.0f}, {true, 1, 640, 128, 1.0f},
                          {true, 1, 128, 128, 8.0f},  {true, -1, 640, 128, 8.0f},
                          {true, 0, 128, 640, 1.0f},  {true, 0, 128, 512, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("unbounded " + std::to_string(c.unbounded) + ", view " +
                     std::to_string(c.view) + ", " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        rendererQuirks.anisotropyUnbounded = c.unbounded;
        sceneSettings.viewLight = c.view;
        startup.windowWidth = c.width;
        startup.windowHeight = c.height;
        renderFrame();
        EXPECT_FLOAT_EQ(floorAnisotropy(), c.expected);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    startup.windowWidth = startup.windowHeight = 128;
    sceneSettings.viewLight = -1;
    rendererQuirks.anisotropyUnbounded = unbounded;
    caps.anisotropyLevel = level;
    applyAnisotropy(caps.anisotropyLevel);
}

}  // namespace
