// The shader passes draw the picture the fixed-function passes draw: a table
// of seeded, paused states, each drawn both ways in the same window from the
// same maps. Colours agree within a few levels almost everywhere, and each
// light reaches the same points (its shadows are in the same places).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "render/frame/FrameLoop.h"
#include "render/frame/Technique.h"
#include "render/eye/Reflection.h"
#include "render/eye/ShaderPasses.h"
#include "render/stage/Views.h"
#include "render/maps/IndexMaps.h"
#include "render/maps/IndexTestProbe.h"
#include "scene/Lights.h"

namespace {

constexpr int kSize = 480;
constexpr int kLevels = 3;  // largest colour difference counted as the same

Pixels drawWith(bool shaders) {
    shadowing.shaderPassesOn = shaders ? 1 : 0;
    chooseTechnique();
    drawSceneFrame();
    shadowing.shaderPassesOn = 0;
    chooseTechnique();
    return readWindow();
}

// Pixels with a colour channel more than levels apart, and the largest difference.
int differing(const Pixels& a, const Pixels& b, int levels, int* largest = nullptr) {
    int count = 0, most = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        most = std::max(most, worst);
        if (worst > levels) ++count;
    }
    if (largest) *largest = most;
    return count;
}

// The largest channel by which each pixel of lit is brighter than of dark.
std::vector<int> brightening(const Pixels& lit, const Pixels& dark) {
    std::vector<int> gain(lit.rgba.size() / 4);
    for (size_t p = 0; p < gain.size(); ++p)
        for (int c = 0; c < 3; ++c)
            gain[p] = std::max(gain[p], lit.rgba[4 * p + c] - dark.rgba[4 * p + c]);
    return gain;
}

// GL light `only` keeps its colours, the others give nothing; -1: none does.
void keepOnlyLight(int only) {
    configureLights();
    markShadowMapsDirty();
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        if (k == only) continue;
        glLightfv(GL_LIGHT0 + k, GL_DIFFUSE, black);
        glLightfv(GL_LIGHT0 + k, GL_AMBIENT, black);
    }
}

struct Reach {
    int mismatches = 0;  // pixels one renderer clearly lights and the other clearly not
    int lit = 0;         // pixels the fixed-function passes clearly light
};

// Where one renderer has light j clearly reaching a pixel and the other
// clearly not, away from the edges of what the fixed-function passes light.
Reach lightReach(int light) {
    keepOnlyLight(-1);
    Pixels fixedDark = drawWith(false), shaderDark = drawWith(true);
    keepOnlyLight(light);
    Pixels fixedLit = drawWith(false), shaderLit = drawWith(true);
    configureLights();
    markShadowMapsDirty();
    std::vector<int> fixedGain = brightening(fixedLit, fixedDark);
    std::vector<int> shaderGain = brightening(shaderLit, shaderDark);
    const int width = fixedLit.width, height = fixedLit.height;
    auto reached = [&](int x, int y) { return fixedGain[size_t(y) * width + x] > 2; };
    Reach reach;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            size_t p = size_t(y) * width + x;
            bool fixedOn = fixedGain[p] >= 10, fixedOff = fixedGain[p] <= 1;
            bool shaderOn = shaderGain[p] >= 10, shaderOff = shaderGain[p] <= 1;
            if (fixedOn) ++reach.lit;
            if (!(fixedOn && shaderOff) && !(fixedOff && shaderOn)) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (reached(x + dx, y + dy) != reached(x, y)) edge = true;
            if (!edge) ++reach.mismatches;
        }
    return reach;
}

struct State {
    const char* name;
    std::function<void()> apply;
};

// clang-format off
const State kStates[] = {
    {"default", [] {}},
    {"four-lights", [] { setLightCount(4); }},
    {"parallel-lights",
     [] {
         sceneSettings.spotLight = 0;
         configureLights();
         markShadowMapsDirty();
         resetTexGenPlanes();
     }},
    {"shadows-off",
     [] {
         shadowing.shadowsOn = 0;
         remakeShadowMaps();
     }},
    {"reflection-off", [] { effects.reflectionOn = 0; }},
    {"gloss-off", [] { effects.glossOn = 0; }},
    {"masking-off", [] { effects.maskingReflectionOn = 0; }},
    {"light-view", [] { sceneSettings.viewLight = 0; }},
    {"volumes-off", [] { effects.atmosphereOn = 0; }},
    {"nearest-map-filter",
     [] {
         effects.shadowMapFilter = GL_NEAREST;
         remakeShadowMaps();
     }},
    {"bias-minus-one",
     [] {
         shadowing.alphaBias = -1.0f;
         applyAlphaBias();
     }},
    // The reference lands on a tie between two levels: both round it alike.
    {"bias-zero",
     [] {
         shadowing.alphaBias = 0.0f;
         applyAlphaBias();
     }},
    {"ambient-only", [] { setLightCount(0); }},
    // The floor seen from below: its back face has the ambient term only.
    {"eye-below-floor", [] { turnView(180.0f); }},
    {"centre-fresnel", [] { startup.vertexFresnel = 0; }},
    {"fresnel-off", [] { effects.fresnelOn = 0; }},
    {"one-object-three-lights", [] { sceneSettings.objectCount = 1; setLightCount(3); }},
    {"four-parallel-gloss-off",
     [] {
         setLightCount(4);
         sceneSettings.spotLight = 0;
         effects.glossOn = 0;
         configureLights();
         markShadowMapsDirty();
         resetTexGenPlanes();
     }},
};
// clang-format on

class ShaderPasses : public testing::Test {
protected:
    void SetUp() override {
        startScene(kSize, kSize);
        ASSERT_TRUE(prepareShaderPasses()) << "llvmpipe runs GLSL 1.10";
    }
    void TearDown() override {
        sceneSettings.spotLight = 1;
        resetTexGenPlanes();
    }
};

TEST_F(ShaderPasses, EveryStateGivesTheFixedFunctionPicture) {
    const int pixels = kSize * kSize;
    for (const State& state : kStates) {
        SCOPED_TRACE(state.name);
        startScene(kSize, kSize);
        state.apply();
        Pixels fixed = drawWith(false);
        Pixels shaded = drawWith(true);
        savePicture(fixed, (std::string("fixed-") + state.name).c_str());
        savePicture(shaded, (std::string("shader-") + state.name).c_str());
        int largest = 0;
        int apart = differing(fixed, shaded, kLevels, &largest);
        EXPECT_LE(apart, pixels / 100) << "largest difference " << largest;
        for (int light = 0; light < sceneSettings.lightCount; ++light) {
            SCOPED_TRACE("light " + std::to_string(light));
            Reach reach = lightReach(light);
            // llvmpipe rounds both passes alike; other drivers differ on a
            // few pixels where a sum lands on a level's edge. Where the bias
            // lights a difference other than 0 (bias -1 lights 0 like the
            // default, bias 0 lights 1), the exact index form of a float
            // driver compares sums that miss the reference by a rounding
            // step on some points, while the program compares levels: not
            // held there.
            bool exactBiasOff = !onLlvmpipe() && indexDifferencePassed(shadowing.alphaBias) != 0;
            if (exactBiasOff) continue;
            int allowed = onLlvmpipe() ? 0 : reach.lit / 400;
            EXPECT_LE(reach.mismatches, allowed) << "of " << reach.lit << " lit pixels";
            // Every light of the default scene lights a good part of it.
            if (state.name == std::string("default")) {
                EXPECT_GT(reach.lit, pixels / 200);
            }
        }
        sceneSettings.spotLight = 1;
        resetTexGenPlanes();
    }
}

}  // namespace

namespace {

// A program that does not build says why once, in the driver's words, and
// the frame stays the fixed-function one.
TEST_F(ShaderPasses, ABrokenShaderFallsBackToTheFixedFunctionPasses) {
    const struct {
        const char* stage;
        const char** source;
        const char* text;
        const char* named;  // what the driver's log mentions
    } cases[] = {
        {"fragment", &shaderPrograms.sceneFragmentSource,
         "#version 110\nvoid main() { gl_FragColor = undeclaredColour; }\n", "undeclaredColour"},
        {"vertex", &shaderPrograms.sceneVertexSource,
         "#version 110\nvoid main() { gl_Position = 1.0 + ; }\n", "vertex shader did not compile"},
    };
    Pixels fixed = drawWith(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        resetShaderPasses();
        const char* kept = *c.source;
        *c.source = c.text;
        testing::internal::CaptureStdout();
        bool first = prepareShaderPasses();
        bool second = prepareShaderPasses();
        std::string console = testing::internal::GetCapturedStdout();
        *c.source = kept;
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_NE(console.find(c.named), std::string::npos) << console;
        const std::string fallback =
            "The shader passes could not be built: the fixed-function passes are used.";
        size_t at = console.find(fallback);
        EXPECT_NE(at, std::string::npos) << console;
        EXPECT_EQ(console.find(fallback, at + 1), std::string::npos) << "said once";
        // Asked for anyway, the frame is the fixed-function one.
        EXPECT_TRUE(sameBytes(fixed, drawWith(true), "frame after the failure"));
    }
    resetShaderPasses();
    EXPECT_TRUE(prepareShaderPasses());
}

// The window as the frame loop leaves it before the swap, drawn by the
// shader passes or not.
Pixels frameLoopPicture(bool shaders) {
    static Pixels drawn;
    shadowing.shaderPassesOn = shaders ? 1 : 0;
    chooseTechnique();
    frameLoop.frameDrawnHook = [] { drawn = readWindow(); };
    renderFrame();
    frameLoop.frameDrawnHook = nullptr;
    shadowing.shaderPassesOn = 0;
    chooseTechnique();
    return drawn;
}

// A program a frame uses first that does not build, after those of the
// start-up did: the same lines, once, and that frame drawn again by the
// fixed-function passes before it is shown.
TEST_F(ShaderPasses, AProgramFailingOnFirstUseRedrawsItsFrameFixedFunction) {
    Pixels fixed = frameLoopPicture(false);
    resetShaderPasses();
    const char* kept = shaderPrograms.sceneFragmentSource;
    // Builds with every light on, as at start-up, not with fewer.
    std::string source(kept);
    source.insert(source.find('\n') + 1, "#if LIGHT_3 == 0\nfloat f = fewerLights;\n#endif\n");
    shaderPrograms.sceneFragmentSource = source.c_str();
    testing::internal::CaptureStdout();
    bool prepared = prepareShaderPasses();
    Pixels drawn = frameLoopPicture(true);
    GLenum error = glGetError();
    bool again = prepareShaderPasses();
    std::string console = testing::internal::GetCapturedStdout();
    shaderPrograms.sceneFragmentSource = kept;
    EXPECT_TRUE(prepared);
    EXPECT_FALSE(again);
    EXPECT_NE(console.find("fewerLights"), std::string::npos) << console;
    const std::string fallback =
        "The shader passes could not be built: the fixed-function passes are used.";
    size_t at = console.find(fallback);
    EXPECT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.find(fallback, at + 1), std::string::npos) << "said once";
    EXPECT_TRUE(sameBytes(fixed, drawn, "the frame that met the failure"));
    EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "no uniform set without a program";
    resetShaderPasses();
    EXPECT_TRUE(prepareShaderPasses());
}

}  // namespace
