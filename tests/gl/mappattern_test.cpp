// The kept map patterns against the light textures they stand for: shadow
// maps and whole frames must come out byte for byte as when every index
// pass draws its pattern straight from the light texture, also after the
// map size or the anisotropy changed. The patterns are kept apart only on
// the back-buffer path, which these tests take.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "gl/support/SceneRig.h"
#include "image/SceneTextures.h"
#include "render/Shortcuts.h"
#include "render/frame/Technique.h"
#include "render/maps/MapFramebuffers.h"
#include "render/maps/IndexMaps.h"

namespace {

struct Frame {
    Pixels window;
    Pixels maps[4];
};

Frame drawFrame() {
    markShadowMapsDirty();
    drawSceneFrame();
    Frame frame;
    frame.window = readWindow();
    for (int light = 0; light < sceneSettings.lightCount; ++light)
        frame.maps[light] = readTexture(mapTargets.shadowTextures[light]);
    return frame;
}

// The same frame with every index pass drawing its pattern from the light
// texture itself, as it would without the kept copies.
Frame drawDirectFrame() {
    GLuint kept[4];
    std::copy(mapTargets.mapPatternTextures, mapTargets.mapPatternTextures + 4, kept);
    std::copy(sceneTextures.lightTextures, sceneTextures.lightTextures + 4,
              mapTargets.mapPatternTextures);
    int stale = mapTargets.mapPatternsStale;
    mapTargets.mapPatternsStale = 0;
    Frame frame = drawFrame();
    std::copy(kept, kept + 4, mapTargets.mapPatternTextures);
    mapTargets.mapPatternsStale = stale;
    return frame;
}

void expectSameFrames(const Frame& expected, const Frame& actual) {
    EXPECT_TRUE(sameBytes(expected.window, actual.window, "window"));
    for (int light = 0; light < sceneSettings.lightCount; ++light)
        EXPECT_TRUE(sameBytes(expected.maps[light], actual.maps[light],
                              "map of light " + std::to_string(light)));
}

struct Case {
    const char* name;
    int width, height;
    float anisotropy;  // 0: the start-up level
    int lights;
};

}  // namespace

// Each case follows the one before in the same process, so the kept
// patterns must follow a new map size and a new anisotropy, not just exist.
// The first frame after startScene draws light 0's map a little differently
// from every later one, with or without kept patterns, so each case compares
// later frames.
TEST(MapPatterns, FramesMatchPatternsDrawnFromTheLightTextures) {
    const Case cases[] = {
        {"four lights, 1024x768", 1024, 768, 0.0f, 4},
        {"a smaller window", 640, 480, 0.0f, 4},
        {"anisotropy 1", 640, 480, 1.0f, 4},
        {"the start-up anisotropy again, default scene", 480, 480, 0.0f, 2},
    };
    shortcuts.mapFramebuffersOn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startScene(c.width, c.height, 3);
        if (!shadowing.shadowsOn) GTEST_SKIP() << "no shadow mapping on this GL";
        setLightCount(c.lights);
        drawFrame();
        // As the anisotropy keys do, between two frames.
        applyAnisotropy(c.anisotropy > 0.0f ? c.anisotropy : caps.anisotropyLevel);
        Frame kept = drawFrame();
        EXPECT_EQ(mapTargets.mapPatternAnisotropy, sceneTextures.appliedAnisotropy)
            << "patterns drawn at the new level";
        Frame direct = drawDirectFrame();
        expectSameFrames(direct, kept);
        // The pattern is there: a map is not one flat colour.
        const Pixels& map = kept.maps[1];
        bool varies = false;
        for (size_t i = 4; i < map.rgba.size() && !varies; i += 4)
            varies = !std::equal(&map.rgba[0], &map.rgba[0] + 3, &map.rgba[i]);
        EXPECT_TRUE(varies);
    }
    applyAnisotropy(caps.anisotropyLevel);
    shortcuts.mapFramebuffersOn = 1;
}

// Re-created maps (reshape, keys S and T) get their patterns drawn anew.
TEST(MapPatterns, ReCreatedMapsRedrawThePatterns) {
    shortcuts.mapFramebuffersOn = 0;
    startScene(512, 512, 3);
    if (!shadowing.shadowsOn) GTEST_SKIP() << "no shadow mapping on this GL";
    setLightCount(4);
    drawFrame();
    EXPECT_EQ(0, mapTargets.mapPatternsStale);
    remakeShadowMaps();
    EXPECT_EQ(1, mapTargets.mapPatternsStale);
    Frame kept = drawFrame();
    EXPECT_EQ(0, mapTargets.mapPatternsStale);
    expectSameFrames(drawDirectFrame(), kept);
    shortcuts.mapFramebuffersOn = 1;
}
