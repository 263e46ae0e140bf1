// The index comparison in the picture: every caster is lit where its light
// sees it, what an object hides from a light stays dark in that light's
// pass, and the light the scene is viewed from is not tested at all. The
// three hold for the depth maps (key K) as well, measured the same way: a
// column of each table.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "app/GlState.h"
#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "gl/support/SceneRig.h"
#include "image/SceneTextures.h"
#include "render/eye/ShaderPasses.h"
#include "render/frame/Technique.h"
#include "render/maps/DepthMaps.h"
#include "render/frame/FrameLoop.h"
#include "render/eye/Reflection.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/maps/IndexMaps.h"
#include "render/maps/IndexTestProbe.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"
#include "scene/ObjectLists.h"

namespace {

// The caster index a shadow-map texel holds.
int texelIndex(const unsigned char* texel) {
    return int(std::lround(texel[3] / 255.0 / caps.alphaIndexStep));
}

// Whether the (2r+1)^2 texels around (x, y) all hold the same index, so
// the filtered lookup there cannot mix two casters.
bool interior(const Pixels& map, int x, int y, int r) {
    if (x < r || y < r || x >= map.width - r || y >= map.height - r) return false;
    int index = texelIndex(map.at(x, y));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (texelIndex(map.at(x + dx, y + dy)) != index) return false;
    return true;
}

int brightness(const unsigned char* p) { return p[0] + p[1] + p[2]; }

// A fresh 256-square scene without mirror and volumes in which lights
// 0..light-1 are copies of light, so that every pass of the frame sees what
// light sees and the frame shows light's test alone; returns light's map.
// spot 0 makes every light parallel, as key L does.
Pixels onlyThisLightMatters(int light, int spot = 1) {
    startScene(256, 256);
    effects.reflectionOn = 0;
    effects.atmosphereOn = 0;
    sceneSettings.spotLight = spot;
    resetTexGenPlanes();
    for (int i = 0; i < light; ++i) lightRig.lights[i] = lightRig.lights[light];
    setLightCount(light + 1);
    markShadowMapsDirty();
    renderShadowMapsIfDirty();
    return readTexture(mapTargets.shadowTextures[light]);
}

// The ambient pass seen from light writes each surface's own index into
// alpha (its material's diffuse alpha): which lit surface the light sees at
// each texel, without the index shells' enlargement.
Pixels litSurfaceIndices(int light) {
    int count = sceneSettings.lightCount;
    setLightCount(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    drawFromLight(light);
    Pixels ambient = readPixels(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    setLightCount(count);
    return ambient;
}

// The two ways to draw shadows, a column of the tables below.
struct Technique {
    const char* name;
    int depthMaps;    // depthShadowsOn
    int shaders = 0;  // shaderPassesOn (with index maps)
};
const Technique kTechniques[] = {{"index maps", 0}, {"depth maps", 1}};
// And the shader passes, which make the index test in their own program.
const Technique kEveryRenderer[] = {{"index maps", 0}, {"depth maps", 1}, {"shader passes", 0, 1}};

// After the scene is set up: the lit passes with technique t, its maps drawn.
void useTechnique(const Technique& t) {
    if (t.shaders) {
        ASSERT_TRUE(prepareShaderPasses());
        shadowing.shaderPassesOn = 1;
        chooseTechnique();
    }
    if (!t.depthMaps) return;
    shadowing.depthShadowsOn = 1;
    remakeShadowMaps();
    renderShadowMapsIfDirty();
}

// The index test switched off for one frame while the maps stay projected:
// the same texture and combiner, so the frames differ by the test alone.
// With depth maps the comparison unit goes unused and the projection unit
// modulates by the same pattern as with the comparison.
Pixels drawWithoutIndexTest(const std::function<Pixels()>& draw) {
    bool chosenDepth = techniqueInForce.depthMaps;
    shadowing.shadowsOn = 0;
    techniqueInForce.depthMaps = false;
    Pixels picture = draw();
    shadowing.shadowsOn = 1;
    techniqueInForce.depthMaps = chosenDepth;
    return picture;
}

struct CasterCount {
    int lit = 0;   // interior pixels the light reaches with the test off
    int dark = 0;  // of those, pixels the test wrongly kept dark
};

TEST(IndexShadows, EveryCasterIsLitWhereItsLightSeesIt) {
    ASSERT_TRUE(caps.shadowMappingSupported);
    const int expected[] = {
        kFloorIndex, kTruncatedConeIndex, kIcosahedronIndex, kGeodesicSphereIndex, 4, 5, 6, 7, 8, 9,
        10};
    for (const Technique& technique : kTechniques)
        for (int spot : {1, 0}) {
            SCOPED_TRACE(technique.name);
            SCOPED_TRACE(spot ? "spot lights" : "parallel lights");
            std::map<int, CasterCount> total;
            for (int light = 0; light < 4; ++light) {
                SCOPED_TRACE("light " + std::to_string(light));
                Pixels map = onlyThisLightMatters(light, spot);
                ASSERT_EQ(map.width, mapTargets.shadowWidth);
                useTechnique(technique);
                auto draw = [&] {
                    drawFromLight(light);
                    return readPixels(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
                };
                Pixels tested = draw();
                Pixels untested = drawWithoutIndexTest(draw);
                // What the lit view shows at each pixel.
                Pixels ambient = litSurfaceIndices(light);
                savePicture(tested, ((technique.depthMaps ? "depth-" : "") +
                                     std::string(spot ? "from-light-" : "from-parallel-light-") +
                                     std::to_string(light))
                                        .c_str());
                std::map<int, CasterCount> counts;
                for (int y = 0; y < map.height; ++y)
                    for (int x = 0; x < map.width; ++x) {
                        // Only where the lit view shows the caster the light saw
                        // (the index shells are a little larger than the lit shapes).
                        if (!interior(map, x, y, 1) || !interior(ambient, x, y, 1)) continue;
                        if (texelIndex(ambient.at(x, y)) != texelIndex(map.at(x, y))) continue;
                        // Where the pattern is black the light adds nothing to test.
                        if (brightness(untested.at(x, y)) - brightness(ambient.at(x, y)) < 30)
                            continue;
                        CasterCount& c = counts[texelIndex(map.at(x, y))];
                        ++c.lit;
                        if (pixelDifference(tested.at(x, y), untested.at(x, y)) > kVisibleLight)
                            ++c.dark;
                    }
                for (const auto& [index, c] : counts) {
                    std::printf("%s, %s light %d index %2d: %5d lit, %4d dark\n", technique.name,
                                spot ? "spot" : "parallel", light, index, c.lit, c.dark);
                    EXPECT_LE(c.dark, c.lit / 100)
                        << "caster " << index << " is dark where light " << light << " sees it";
                    total[index].lit += c.lit;
                    total[index].dark += c.dark;
                }
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            }
            for (int index : expected)
                EXPECT_GE(total[index].lit, 20)
                    << "caster " << index << " was never seen by a light";
        }
}

// Light-independent parts of the eye-view checks: frames of the same view
// with the index test, with shadows off, and with the ambient pass alone.
struct EyeFrames {
    Pixels tested, shadowsOff, ambient;
    std::vector<float> depth;
};

EyeFrames drawEyeFrames() {
    EyeFrames f;
    drawSceneFrame();
    f.tested = readWindow();
    f.depth = readDepth(0, 0, startup.windowWidth, startup.windowHeight);
    shadowing.shadowsOn = 0;
    remakeShadowMaps();
    drawSceneFrame();
    f.shadowsOff = readWindow();
    int count = sceneSettings.lightCount;
    setLightCount(0);
    drawSceneFrame();
    f.ambient = readWindow();
    setLightCount(count);
    return f;
}

TEST(IndexShadows, FloorBehindAnObjectIsDarkInThatLightsPassAndLitWithShadowsOff) {
    // Each floor variant carries the floor's index into its light passes.
    const struct {
        const char* name;
        int reflection, gloss;
    } floors[] = {
        {"opaque floor", 0, 1},
        {"mirror floor", 1, 0},
        {"gloss floor", 1, 1},
    };
    for (const Technique& technique : kTechniques)
        for (const auto& floor : floors) {
            SCOPED_TRACE(technique.name);
            SCOPED_TRACE(floor.name);
            int shadowedTotal = 0;
            for (int light = 0; light < 4; ++light) {
                SCOPED_TRACE("light " + std::to_string(light));
                Pixels map = onlyThisLightMatters(light);
                // Depth maps are drawn from the lit surfaces, not from the shells.
                if (technique.depthMaps) map = litSurfaceIndices(light);
                useTechnique(technique);
                effects.reflectionOn = floor.reflection;
                effects.glossOn = floor.gloss;
                // Floor points where the light's map sees them.
                glViewport(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
                setLightProjection(light);
                struct Point {
                    Vector3 world, texel;
                };
                std::vector<Point> points;
                for (int i = 0; i < 60; ++i)
                    for (int k = 0; k < 60; ++k) {
                        Vector3 world =
                            sceneToWorld(Vector3(-4.9f + i / 6.0f, -4.9f + k / 6.0f, -2.0f));
                        points.push_back({world, toWindow(world)});
                    }
                EyeFrames f = drawEyeFrames();
                drawSceneFrame();  // leaves the eye camera for toWindow
                int shadowed = 0, wronglyLit = 0, lit = 0, wronglyDark = 0;
                for (const Point& p : points) {
                    int tx = int(p.texel.x), ty = int(p.texel.y);
                    if (!interior(map, tx, ty, 2)) continue;
                    Vector3 eye = toWindow(p.world);
                    int ex = int(eye.x), ey = int(eye.y);
                    if (ex < 0 || ey < 0 || ex >= startup.windowWidth || ey >= startup.windowHeight)
                        continue;
                    // The eye must see the floor there, not an object in front of it.
                    if (std::fabs(f.depth[size_t(ey) * startup.windowWidth + ex] - eye.z) > 1e-3f)
                        continue;
                    const unsigned char* off = f.shadowsOff.at(ex, ey);
                    const unsigned char* ambient = f.ambient.at(ex, ey);
                    if (brightness(off) - brightness(ambient) < 30) continue;
                    const unsigned char* tested = f.tested.at(ex, ey);
                    if (texelIndex(map.at(tx, ty)) == kFloorIndex) {
                        ++lit;
                        // The map's colours are the pattern resampled: lit, not equal.
                        int full = brightness(off) - brightness(ambient);
                        if (brightness(tested) - brightness(ambient) < full / 2) ++wronglyDark;
                    } else {
                        ++shadowed;
                        if (pixelDifference(tested, ambient) > kVisibleLight) ++wronglyLit;
                    }
                }
                std::printf(
                    "%s, %s, light %d: %d shadowed floor points (%d lit), %d lit (%d dark)\n",
                    technique.name, floor.name, light, shadowed, wronglyLit, lit, wronglyDark);
                // Through the mirror a shadowed floor point can show an object this
                // light lights, which the ambient frame shows unlit.
                if (floor.reflection) EXPECT_LE(wronglyLit, shadowed / 100);
                else EXPECT_EQ(wronglyLit, 0);
                EXPECT_LE(wronglyDark, lit / 100);
                EXPECT_GT(lit, 100);
                shadowedTotal += shadowed;
            }
            EXPECT_GT(shadowedTotal, 50);
        }
}

TEST(IndexShadows, WithShadowsOffEachLightProjectsItsPattern) {
    startScene(256, 256);
    shadowing.shadowsOn = 0;
    remakeShadowMaps();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mapTargets.projectedTextures[i], sceneTextures.lightTextures[i]) << i;
    const Pixels patterns[2] = {readTexture(sceneTextures.lightTextures[0]),
                                readTexture(sceneTextures.lightTextures[1])};
    ASSERT_NE(sceneTextures.lightTextures[0], sceneTextures.lightTextures[1]);
    GLuint black = 0;
    glGenTextures(1, &black);
    glBindTexture(GL_TEXTURE_2D, black);
    const unsigned char none[4] = {0, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, none);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    for (int light = 0; light < 4; ++light) {
        SCOPED_TRACE("light " + std::to_string(light));
        startScene(256, 256);
        effects.atmosphereOn = 0;
        shadowing.shadowsOn = 0;
        remakeShadowMaps();
        // Light light's share: the frame with it minus the frame without it.
        mapTargets.shadowWidth = mapTargets.shadowHeight = 256;
        // The ambient pass alone writes each surface's index into alpha.
        setLightCount(0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        drawFromLight(light);
        Pixels indices = readPixels(0, 0, 256, 256);
        // The lights before it project black, so nothing saturates its share.
        for (int i = 0; i < light; ++i) mapTargets.projectedTextures[i] = black;
        setLightCount(light);
        drawFromLight(light);
        Pixels without = readPixels(0, 0, 256, 256);
        setLightCount(light + 1);
        drawFromLight(light);
        Pixels with = readPixels(0, 0, 256, 256);
        // Where its own pattern is black the light adds nothing; where it is
        // bright the light adds plainly. The two patterns are black and bright
        // in different places, so the wrong one fails one of the two.
        const Pixels& mine = patterns[light % 2];
        int black = 0, blackLit = 0, bright = 0, brightDark = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // The floor only (its index in the ambient alpha): it faces the light.
                if (texelIndex(indices.at(x, y)) != kFloorIndex) continue;
                int share = brightness(with.at(x, y)) - brightness(without.at(x, y));
                // Texels whose neighbours agree: filtering cannot blur them.
                int px = x * mine.width / 256, py = y * mine.height / 256;
                int darkest = 765, brightest = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        int qx = std::clamp(px + dx, 0, mine.width - 1);
                        int qy = std::clamp(py + dy, 0, mine.height - 1);
                        darkest = std::min(darkest, brightness(mine.at(qx, qy)));
                        brightest = std::max(brightest, brightness(mine.at(qx, qy)));
                    }
                if (brightest < 15) {
                    ++black;
                    if (share > 6) ++blackLit;
                } else if (darkest > 500) {
                    ++bright;
                    if (share < 10) ++brightDark;
                }
            }
        std::printf("light %d: %d black texels (%d lit), %d bright (%d dark)\n", light, black,
                    blackLit, bright, brightDark);
        EXPECT_GT(black, 50);
        EXPECT_GT(bright, 50);
        EXPECT_LE(blackLit, black / 50);
        EXPECT_LE(brightDark, bright / 50);
        savePicture(with, ("pattern-light-" + std::to_string(light)).c_str());
    }
    glDeleteTextures(1, &black);
}

TEST(IndexShadows, TheLightTheSceneIsSeenFromHasNoIndexTest) {
    for (const Technique& technique : kEveryRenderer)
        for (int light = 0; light < 4; ++light) {
            SCOPED_TRACE(technique.name);
            SCOPED_TRACE("light " + std::to_string(light));
            startScene(256, 256);
            effects.atmosphereOn = 0;
            setLightCount(4);
            markShadowMapsDirty();
            renderShadowMapsIfDirty();
            useTechnique(technique);
            // A reference no alpha reaches, a comparison nothing passes: every
            // tested fragment fails.
            shadowing.alphaBias = 1e6f;
            applyAlphaBias();
            for (GLuint texture : mapTargets.depthTextures) {
                if (texture == 0) continue;
                glBindTexture(GL_TEXTURE_2D, texture);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_NEVER);
            }
            auto frame = [&](int view) {
                sceneSettings.viewLight = view;
                drawFromLight(light);
                return readPixels(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
            };
            Pixels seenFrom = frame(light);
            Pixels allTested = frame(-1);
            bool chosenDepth = techniqueInForce.depthMaps;
            shadowing.shadowsOn = 0;
            techniqueInForce.depthMaps = false;
            Pixels noneTested = frame(light);
            shadowing.shadowsOn = 1;
            techniqueInForce.depthMaps = chosenDepth;
            setLightCount(0);
            Pixels ambient = frame(light);
            int own = comparePictures(seenFrom, ambient, kVisibleLight).count;
            int others = comparePictures(noneTested, seenFrom, kVisibleLight).count;
            int leak = comparePictures(allTested, ambient, kVisibleLight).count;
            std::printf("%s, light %d: own pass %d pixels, other passes %d, tested passes %d\n",
                        technique.name, light, own, others, leak);
            EXPECT_GT(own, 10000) << "the viewed-from light's pass was tested";
            EXPECT_GT(others, 1000) << "the other lights lost their test";
            EXPECT_LT(leak, own / 20) << "the huge bias let tested fragments through";
            shadowing.alphaBias = -0.5f;
            applyAlphaBias();
            shadowing.shaderPassesOn = 0;
            chooseTechnique();
        }
}

}  // namespace
