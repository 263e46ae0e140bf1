// Confining each light pass to its light's reach leaves every pixel as it is,
// in both renderers (the shader passes draw the floor once per reach cell
// with the program of its lights), and the reach is smaller than the window
// in the default view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "render/Shortcuts.h"
#include "render/frame/Technique.h"
#include "render/frame/FrameLoop.h"
#include "render/eye/LightReach.h"
#include "render/stage/ObjectPlacement.h"
#include "render/eye/ShaderPasses.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "scene/Lights.h"
#include "scene/ObjectLists.h"
#include "scene/SceneSetup.h"

namespace {

struct ReachCase {
    const char* name;
    unsigned seed;
    int lights, spot, shadows, gloss, reflection, view;
    float eyeDistance;
    float spread = 0.0f;  // the lights' spread; 0: the scene's own
};

Pixels frameWith(const ReachCase& c, int scissor, int shaders) {
    startScene(320, 240, c.seed);
    sceneSettings.lightCount = c.lights;
    sceneSettings.spotLight = c.spot;
    configureLights();
    markShadowMapsDirty();
    resetTexGenPlanes();
    if (!c.shadows) {
        shadowing.shadowsOn = 0;
        remakeShadowMaps();
    }
    effects.glossOn = c.gloss;
    effects.reflectionOn = c.reflection;
    sceneSettings.viewLight = c.view;
    eyeCamera.eyeDistance = c.eyeDistance;
    if (c.spread > 0.0f) sceneMotion.lightSpread = sceneMotion.lightSpreadTarget = c.spread;
    shortcuts.lightPassScissorOn = scissor;
    shadowing.shaderPassesOn = shaders;
    chooseTechnique();
    drawSceneFrame();
    Pixels pixels = readWindow();
    shortcuts.lightPassScissorOn = 1;
    shadowing.shaderPassesOn = 0;
    chooseTechnique();
    return pixels;
}

TEST(LightReach, ConfinedPassesLeaveEveryPixelAsItIs) {
    const ReachCase cases[] = {
        {"default", 1, 2, 1, 1, 1, 1, -1, 16.0f},
        {"four lights", 2, 4, 1, 1, 1, 1, -1, 16.0f},
        {"another seed", 9, 4, 1, 1, 0, 1, -1, 12.0f},
        {"parallel", 3, 3, 0, 1, 1, 1, -1, 16.0f},
        {"shadows off", 4, 4, 1, 0, 1, 1, -1, 16.0f},
        {"no reflection", 5, 4, 1, 1, 1, 0, -1, 16.0f},
        {"close eye", 6, 4, 1, 1, 1, 1, -1, 3.0f},
        {"from light 1", 7, 4, 1, 1, 1, 1, 1, 16.0f},
        // Narrow beams miss some objects altogether.
        {"narrow spots", 2, 4, 1, 1, 1, 1, -1, 16.0f, 0.12f},
        {"narrow parallel", 3, 4, 0, 1, 1, 1, -1, 16.0f, 0.08f},
    };
    startScene(320, 240, 1);
    ASSERT_TRUE(prepareShaderPasses()) << "llvmpipe runs GLSL 1.10";
    for (int shaders : {0, 1}) {
        for (const ReachCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shaders ? ", shader passes" : ""));
            Pixels whole = frameWith(c, 0, shaders);
            Pixels confined = frameWith(c, 1, shaders);
            // Pixel for pixel: the GL tests take turns on their display, so
            // no other window covers this one while it is read back.
            PictureDifference d = comparePictures(whole, confined, kExactly);
            std::printf("%s%s: %d pixels differ\n", c.name, shaders ? " (shaders)" : "", d.count);
            EXPECT_EQ(d.count, 0) << d;
        }
    }
}

TEST(LightReach, DefaultLightsReachPartOfTheWindow) {
    startScene(480, 480, 1);
    glViewport(0, 0, startup.windowWidth, startup.windowHeight);
    setViewProjection(-1);
    for (int light = 0; light < sceneSettings.lightCount; ++light) {
        SCOPED_TRACE(light);
        int box[4];
        ASSERT_TRUE(lightScreenBounds(light, box));
        EXPECT_LT(box[2] * box[3], startup.windowWidth * startup.windowHeight * 3 / 4);
        EXPECT_GT(box[2] * box[3], 0);
    }
}

// The shader passes light each object with the lights whose reach meets
// the sphere of its radius: seen from many sides, no object draws outside
// the disc its radius gives in a parallel view.
TEST(LightReach, EveryObjectLiesWithinItsRadius) {
    const int size = 201;
    startScene(size, size, 1);
    glViewport(0, 0, size, size);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (int object = 0; object < 4; ++object) {
        SCOPED_TRACE(object);
        float radius = kObjectRadii[object];
        int outside = 0, inside = 0;
        for (int turn = 0; turn < 24; ++turn) {
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-radius, radius, -radius, radius, -10.0, 10.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glRotatef(turn * 15.0f, 0.0f, 1.0f, 0.0f);
            glRotatef(turn * 37.0f, 1.0f, 0.0f, 0.0f);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glCallList(objectLists.objectList[object]);
            Pixels pixels = readWindow();
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    if (pixels.at(x, y)[1] == 0) continue;
                    float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
                    // A pixel whose centre is more than one pixel out of the disc.
                    if (std::sqrt(dx * dx + dy * dy) > size / 2.0f + 1.0f) ++outside;
                    else ++inside;
                }
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);
    }
}

}  // namespace
