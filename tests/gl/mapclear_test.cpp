// The shadow maps' alpha clear left out where the floor covers the map, whole
// or cell by cell: the maps come out byte for byte as with the clear,
// whatever the texture (or, on the back-buffer path, the back buffer) held
// before.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "input/Keyboard.h"
#include "render/Shortcuts.h"
#include "render/maps/MapCoverage.h"
#include "render/maps/MapFramebuffers.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

namespace {

constexpr float kStaleAlpha = 0.5f;  // what the maps hold before they are drawn: not the empty 0

struct ClearCase {
    const char* name;
    unsigned seed;
    int lights;
    int spot;
    float spread;  // 0.4 is the default, 1.6 the widest the pointer gives
    int framebuffers;
    float distanceScale = 1.0f;  // the lights moved along their axes: at 2 the floor straddles
                                 // the shadow cameras' far plane
};

// Every map's alpha (on the back-buffer path: the back buffer's, which the
// first map is drawn over) set to kStaleAlpha, as a last frame leaves it.
void fillWithStaleAlpha() {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, kStaleAlpha);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    if (mapTargets.mapFramebuffersReady) {
        for (int light = 0; light < sceneSettings.lightCount; ++light) {
            bindMapFramebuffer(light);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        bindWindowFramebuffer();
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glPopAttrib();
}

struct Maps {
    Pixels maps[4];
};

Maps mapsOverStaleAlpha(int skip) {
    fillWithStaleAlpha();
    shortcuts.mapClearSkipOn = skip;
    markShadowMapsDirty();
    drawSceneFrame();
    shortcuts.mapClearSkipOn = 1;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    Maps maps;
    for (int light = 0; light < sceneSettings.lightCount; ++light)
        maps.maps[light] = readTexture(mapTargets.shadowTextures[light]);
    return maps;
}

bool anyAlphaZero(const Pixels& pixels) {
    for (size_t i = 3; i < pixels.rgba.size(); i += 4)
        if (pixels.rgba[i] == 0) return true;
    return false;
}

}  // namespace

TEST(MapClear, MapsMatchTheClearedOnesWhereverTheFloorCoversThem) {
    const ClearCase cases[] = {
        {"spot lights, narrow", 1, 4, 1, 0.1f, 1},
        {"spot lights, narrow, back buffer", 2, 4, 1, 0.1f, 0},
        {"spot lights, half the default", 3, 4, 1, 0.2f, 1},
        {"spot lights, half the default, back buffer", 4, 4, 1, 0.2f, 0},
        {"parallel lights, narrow", 5, 4, 0, 0.1f, 1},
        {"parallel lights, narrow, back buffer", 6, 2, 0, 0.1f, 0},
        {"parallel lights, half the default", 7, 4, 0, 0.2f, 1},
        {"parallel lights, half the default, back buffer", 8, 4, 0, 0.2f, 0},
        {"spot lights pulled back", 11, 4, 1, 0.1f, 1, 2.0f},
        {"spot lights pulled back, back buffer", 12, 4, 1, 0.1f, 0, 2.0f},
        {"parallel lights pulled back", 13, 4, 0, 0.1f, 1, 2.0f},
        {"parallel lights pulled back, back buffer", 14, 4, 0, 0.1f, 0, 2.0f},
        {"default scene", 1, 2, 1, 0.4f, 1},
        {"default scene, back buffer", 1, 2, 1, 0.4f, 0},
        {"four spot lights", 3, 4, 1, 0.4f, 1},
        {"four spot lights, back buffer", 7, 4, 1, 0.4f, 0},
        {"four spot lights, wide", 5, 4, 1, 1.6f, 1},
        {"four spot lights, wide, back buffer", 5, 4, 1, 1.6f, 0},
        {"parallel lights", 2, 4, 0, 0.4f, 1},
        {"parallel lights, back buffer", 9, 4, 0, 0.4f, 0},
        {"parallel lights, wide", 4, 2, 0, 1.6f, 1},
        {"parallel lights, wide, back buffer", 6, 4, 0, 1.6f, 0},
    };
    // Per map path: how many maps the floor covered whole, how many it
    // covered in part (some cells' clears left out, others not) where the
    // clear left empty texels, and how many it did not cover whole where
    // the clear left them (which a wrongly skipped clear would have left at
    // kStaleAlpha). Not every uncovered map has them: casters may fill what
    // the floor leaves.
    int covered[2] = {0, 0}, partlyEmptied[2] = {0, 0}, emptied[2] = {0, 0};
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        shortcuts.mapFramebuffersOn = c.framebuffers;
        startScene(640, 480, c.seed);
        if (!shadowing.shadowsOn) GTEST_SKIP() << "no shadow mapping on this GL";
        if (c.framebuffers && !mapTargets.mapFramebuffersReady) {
            shortcuts.mapFramebuffersOn = 1;
            GTEST_SKIP() << "no framebuffer objects on this GL";
        }
        setLightCount(c.lights);
        if (sceneSettings.spotLight != c.spot) keyboard('L', 0, 0);
        ASSERT_EQ(c.spot, sceneSettings.spotLight);
        sceneMotion.lightSpread = c.spread;
        for (int light = 0; light < sceneSettings.lightCount; ++light) {
            Vector3& position = lightRig.lights[light].position;
            position = Vector3(position.x * c.distanceScale, position.y * c.distanceScale,
                               position.z * c.distanceScale);
        }

        // Per light: 1 covered whole, p in part, 0 in no cell.
        std::string coverage;
        glViewport(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
        for (int light = 0; light < sceneSettings.lightCount; ++light) {
            setLightProjection(light);
            std::vector<MapRect> rects = uncoveredMapRects();
            long area = 0;
            for (const MapRect& rect : rects) area += long(rect.width) * rect.height;
            if (rects.empty()) covered[c.framebuffers] += 1;
            coverage += rects.empty()                                                   ? '1'
                        : area < long(mapTargets.shadowWidth) * mapTargets.shadowHeight ? 'p'
                                                                                        : '0';
        }
        SCOPED_TRACE("floor covers the maps: " + coverage);

        Maps skipped = mapsOverStaleAlpha(1);
        Maps cleared = mapsOverStaleAlpha(0);
        for (int light = 0; light < sceneSettings.lightCount; ++light) {
            std::string what = std::string(c.name) + ": map of light " + std::to_string(light);
            EXPECT_TRUE(sameBytes(cleared.maps[light], skipped.maps[light], what));
            if (coverage[light] != '1' && anyAlphaZero(cleared.maps[light]))
                emptied[c.framebuffers] += 1;
            if (coverage[light] == 'p' && anyAlphaZero(cleared.maps[light]))
                partlyEmptied[c.framebuffers] += 1;
        }
    }
    shortcuts.mapFramebuffersOn = 1;
    startScene();
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE(path ? "framebuffers" : "back buffer");
        EXPECT_GT(covered[path], 0);
        EXPECT_GT(partlyEmptied[path], 0);
        EXPECT_GT(emptied[path], 0);
    }
}
