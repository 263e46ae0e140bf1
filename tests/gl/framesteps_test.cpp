// The step list is what the frame draws: for each technique the frame
// walked to its last step equals the frame drawn normally byte for byte,
// and every step that draws into the window changes the picture.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <string>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "glcaps/Capabilities.h"
#include "render/eye/ShaderPasses.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameLoop.h"
#include "render/frame/FrameSteps.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"
#include "render/thumbnails/MapThumbnails.h"

namespace {

constexpr int kSize = 256;

struct Case {
    const char* name;
    bool shaders;
    bool depthMaps;
    std::function<void()> set;
};

// The normal frame: the list walked whole, as renderFrame walks it.
Pixels normalFrame() {
    markShadowMapsDirty();
    FrameStepList list = frameSteps(false);
    walkFrameSteps(list, 0, list.count - 1);
    glFinish();
    return readWindow();
}

Pixels frameUpTo(const FrameStepList& list, int last) {
    drawFrameUpTo(list, last);
    glFinish();
    return readWindow();
}

TEST(FrameSteps, TheStepsAddUpToTheFrameAndEachShows) {
    const Case cases[] = {
        {"fixed-function, index maps", false, false, [] {}},
        {"fixed-function, depth maps", false, true, [] {}},
        {"shader passes, index maps", true, false, [] {}},
        {"fixed-function, three lights, no reflection, map view and help", false, false,
         [] {
             setLightCount(3);
             effects.reflectionOn = 0;
             mapView.showIndexMaps = 1;
             sceneSettings.helpTarget = 1.0f;
             frameLoop.helpOpacity = 1.0f;
         }},
        {"shader passes, parallel lights seen from light 0", true, false,
         [] {
             sceneSettings.spotLight = 0;
             sceneSettings.viewLight = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startScene(kSize, kSize, 22);
        // Far enough for the light cone to open and the eye to pull back.
        for (int i = 0; i < 90; ++i) {
            advanceAnimation(true);
            followViewTargets();
        }
        if (c.shaders && !prepareShaderPasses()) GTEST_SKIP() << "no shader passes here";
        if (c.depthMaps && !caps.depthShadowSupported) GTEST_SKIP() << "no depth textures here";
        shadowing.shaderPassesOn = c.shaders;
        shadowing.depthShadowsOn = c.depthMaps;
        remakeShadowMaps();
        c.set();
        ASSERT_EQ(techniqueInForce.shaderPasses, c.shaders);
        ASSERT_EQ(techniqueInForce.depthMaps, c.depthMaps);

        Pixels whole = normalFrame();
        FrameStepList list = frameSteps(true);
        Pixels before = frameUpTo(list, 0);
        for (int k = 1; k < list.count; ++k) {
            Pixels now = frameUpTo(list, k);
            std::string step = frameStepName(list.steps[k]).data;
            if (!drawsIntoMap(list.steps[k])) {
                EXPECT_GT(comparePictures(before, now, kExactly).count, 0) << step;
            }
            before = now;
        }
        // The maps drawn again give the same maps: the last step is the frame.
        if (onLlvmpipe()) {
            EXPECT_TRUE(sameBytes(whole, before, "the frame step by step"));
        }
        // Live again: the frame loop's own walk.
        EXPECT_TRUE(sameBytes(whole, normalFrame(), "the frame after the steps"));
        shadowing.shaderPassesOn = 0;
        shadowing.depthShadowsOn = 0;
        mapView.showIndexMaps = 0;
        frameLoop.helpOpacity = 0.0f;
        remakeShadowMaps();
    }
}

}  // namespace
