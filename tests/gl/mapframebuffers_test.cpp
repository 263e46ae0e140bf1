// The two ways to the shadow maps against each other: drawn straight into
// the textures through framebuffer objects, and drawn in the back buffer
// and copied. The maps must agree texel for texel and the pictures pixel for
// pixel, also after the textures were re-created (reshape, keys S and T),
// which the framebuffers' attachments must follow. The gloss floor in one
// draw against its two draws, pixel for pixel.
#define GL_GLEXT_PROTOTYPES
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <string>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/FastPaths.h"
#include "gl/support/SceneRig.h"
#include "input/Callbacks.h"
#include "input/Keyboard.h"
#include "render/Shortcuts.h"
#include "render/frame/Technique.h"
#include "render/frame/Animation.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/maps/MapFramebuffers.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/maps/IndexMaps.h"

namespace {

struct Frame {
    Pixels window;
    Pixels maps[4];
};

// Two frames with the maps redrawn, as the running animation has them; the
// second is read back (the first after a start may differ in light 0's map
// on either path).
Frame drawFrame() {
    Frame frame;
    for (int i = 0; i < 2; ++i) {
        // What a swap leaves in the back buffer is not the last picture: a
        // frame must not rely on it (nor on the colour mask it finds).
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(1.0f, 0.0f, 1.0f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(animation.clearColor[0], animation.clearColor[1], animation.clearColor[2],
                     animation.clearColor[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        markShadowMapsDirty();
        drawSceneFrame();
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    frame.window = readWindow();
    for (int light = 0; light < sceneSettings.lightCount; ++light)
        frame.maps[light] = readTexture(mapTargets.shadowTextures[light]);
    return frame;
}

// The same state drawn through the back buffer, then back on the
// framebuffers; both re-create the textures, as a reshape does.
Frame drawThroughBackBuffer() {
    shortcuts.mapFramebuffersOn = 0;
    remakeShadowMaps();
    EXPECT_FALSE(mapTargets.mapFramebuffersReady);
    Frame frame = drawFrame();
    shortcuts.mapFramebuffersOn = 1;
    remakeShadowMaps();
    return frame;
}

// The window's alpha is write-protected while the picture is drawn, except
// on the gloss floor, which writes it before the light passes read it; the
// back buffer path leaves the last map's indices there, the framebuffers
// leave it alone. What shows is the colour.
Pixels colourOnly(Pixels pixels) {
    for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 0;
    return pixels;
}

void expectSameFrames(const Frame& expected, const Frame& actual, const char* name) {
    EXPECT_TRUE(sameBytes(colourOnly(expected.window), colourOnly(actual.window),
                          std::string(name) + ": window"));
    for (int light = 0; light < sceneSettings.lightCount; ++light)
        EXPECT_TRUE(sameBytes(expected.maps[light], actual.maps[light],
                              std::string(name) + ": map of light " + std::to_string(light)));
}

// A map holds more than one index and more than one colour: the casters
// and the pattern are both there.
bool mapHoldsCastersAndPattern(const Pixels& map) {
    bool alphaVaries = false, colourVaries = false;
    for (size_t i = 4; i < map.rgba.size(); i += 4) {
        alphaVaries = alphaVaries || map.rgba[i + 3] != map.rgba[3];
        for (int c = 0; c < 3; ++c) colourVaries = colourVaries || map.rgba[i + c] != map.rgba[c];
    }
    return alphaVaries && colourVaries;
}

bool startWithFramebuffers(int width, int height, unsigned seed) {
    shortcuts.mapFramebuffersOn = 1;
    startScene(width, height, seed);
    return shadowing.shadowsOn && mapTargets.mapFramebuffersReady;
}

struct SceneCase {
    const char* name;
    int width, height;
    unsigned seed;
    int lights;
    int spot;
    GLenum filter;
    int maps;  // the index-map view, which reads the maps where they were drawn
};

}  // namespace

TEST(MapFramebuffers, MapsAndPicturesMatchTheBackBufferPath) {
    const SceneCase cases[] = {
        {"four lights, 1024x768", 1024, 768, 3, 4, 1, GL_LINEAR, 0},
        {"default scene, 480x480", 480, 480, 1, 2, 1, GL_LINEAR, 0},
        {"parallel lights, nearest maps, 640x480", 640, 480, 7, 3, 0, GL_NEAREST, 0},
        {"one light, map view shown, 300x500", 300, 500, 11, 1, 1, GL_LINEAR, 1},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!startWithFramebuffers(c.width, c.height, c.seed))
            GTEST_SKIP() << "no shadow mapping or no framebuffer objects on this GL";
        setLightCount(c.lights);
        if (sceneSettings.spotLight != c.spot) keyboard('L', 0, 0);
        ASSERT_EQ(c.spot, sceneSettings.spotLight);
        effects.shadowMapFilter = c.filter;
        mapView.showIndexMaps = c.maps;
        remakeShadowMaps();
        ASSERT_TRUE(mapTargets.mapFramebuffersReady);
        Frame direct = drawFrame();
        Frame copied = drawThroughBackBuffer();
        expectSameFrames(copied, direct, c.name);
        for (int light = 0; light < sceneSettings.lightCount; ++light)
            EXPECT_TRUE(mapHoldsCastersAndPattern(direct.maps[light])) << "light " << light;
        mapView.showIndexMaps = 0;
    }
}

// The textures are deleted and made anew on a reshape and on keys S and T;
// a framebuffer still holding an old texture would leave the new one
// without casters and pattern, and the picture without shadows.
TEST(MapFramebuffers, AttachmentsFollowReCreatedTextures) {
    if (!startWithFramebuffers(512, 512, 5))
        GTEST_SKIP() << "no shadow mapping or no framebuffer objects on this GL";
    setLightCount(4);
    drawFrame();
    struct Step {
        const char* name;
        void (*change)();
    };
    const Step steps[] = {
        {"reshape to 480x320", [] { reshape(480, 320); }},
        {"key T", [] { keyboard('T', 0, 0); }},
        {"key S off and on",
         [] {
             keyboard('S', 0, 0);
             keyboard('S', 0, 0);
         }},
        {"reshape to 256x500", [] { reshape(256, 500); }},
    };
    // The reshapes stay inside the real window, so every pixel read is one.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_TRUE(shadowing.shadowsOn);
        ASSERT_TRUE(mapTargets.mapFramebuffersReady);
        Frame direct = drawFrame();
        Frame copied = drawThroughBackBuffer();
        expectSameFrames(copied, direct, step.name);
        EXPECT_TRUE(mapHoldsCastersAndPattern(direct.maps[3]));
    }
}

// With shadows off the textures are gone; the framebuffers must not keep
// drawing (or holding) them.
TEST(MapFramebuffers, ShadowsOffReleaseTheMaps) {
    if (!startWithFramebuffers(256, 256, 2))
        GTEST_SKIP() << "no shadow mapping or no framebuffer objects on this GL";
    keyboard('S', 0, 0);
    ASSERT_FALSE(shadowing.shadowsOn);
    EXPECT_FALSE(mapTargets.mapFramebuffersReady);
    drawSceneFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    for (GLuint framebuffer : mapTargets.mapFramebuffers) {
        GLint attached = -1;
        fastPaths.framebufferProcs.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &attached);
        EXPECT_EQ(GL_NONE, attached);
    }
    bindWindowFramebuffer();
    keyboard('S', 0, 0);
    EXPECT_TRUE(mapTargets.mapFramebuffersReady);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// A framebuffer the driver calls incomplete (here: maps of size 0, as a
// window width of 0 would give) leaves the maps to the back buffer without a
// GL error; the next real size brings the framebuffers back.
TEST(MapFramebuffers, AZeroSizedWindowFallsBackWithoutError) {
    if (!startWithFramebuffers(256, 256, 6))
        GTEST_SKIP() << "no shadow mapping or no framebuffer objects on this GL";
    startup.windowWidth = 0;
    remakeShadowMaps();
    EXPECT_EQ(0, mapTargets.shadowWidth);
    EXPECT_FALSE(mapTargets.mapFramebuffersReady);
    markShadowMapsDirty();
    drawSceneFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    reshape(256, 256);
    EXPECT_TRUE(mapTargets.mapFramebuffersReady);
    Frame frame = drawFrame();
    EXPECT_TRUE(mapHoldsCastersAndPattern(frame.maps[0]));
}

TEST(GlossFloor, OneDrawMatchesTwoDraws) {
    struct Case {
        const char* name;
        int lights;
        int perCorner;  // vertexFresnel
        int masking;
        int fresnel;
    };
    const Case cases[] = {
        {"default, per-corner Fresnel", 2, 1, 1, 1},
        {"four lights, centre Fresnel", 4, 0, 1, 1},
        {"masking off, fixed reflectance", 3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startScene(640, 480, 9);
        if (!effects.glossOn) GTEST_SKIP() << "no gloss mapping on this GL";
        if (!fastPaths.blendFuncSeparateProc) GTEST_SKIP() << "no glBlendFuncSeparate on this GL";
        setLightCount(c.lights);
        startup.vertexFresnel = c.perCorner;
        effects.maskingReflectionOn = c.masking;
        effects.fresnelOn = c.fresnel;
        shortcuts.glossFloorOneDrawOn = 1;
        Frame oneDraw = drawFrame();
        shortcuts.glossFloorOneDrawOn = 0;
        Frame twoDraws = drawFrame();
        shortcuts.glossFloorOneDrawOn = 1;
        // Alpha too: the light passes scale the floor by the stored opacity.
        EXPECT_TRUE(sameBytes(twoDraws.window, oneDraw.window, c.name));
        // The floor is there and glossy: its opacity varies over the window.
        bool alphaVaries = false;
        const auto& rgba = oneDraw.window.rgba;
        for (size_t i = 4; i < rgba.size() && !alphaVaries; i += 4)
            alphaVaries = rgba[i + 3] != rgba[3];
        EXPECT_TRUE(alphaVaries);
    }
}

// Without framebuffer objects (or the test entry that hides them from the
// driver) the maps go through the back buffer, and still hold the casters'
// indices over the pattern.
TEST(MapFramebuffers, TheBackBufferPathServesWithoutThem) {
    startScene(320, 240, 4);
    if (!shadowing.shadowsOn) GTEST_SKIP() << "no shadow mapping on this GL";
    EXPECT_EQ(fastPaths.framebufferObjectsSupported, mapTargets.mapFramebuffersReady);
    bool supported = fastPaths.framebufferObjectsSupported;
    fastPaths.framebufferObjectsSupported = false;
    remakeShadowMaps();
    EXPECT_FALSE(mapTargets.mapFramebuffersReady);
    setLightCount(3);
    Frame frame = drawFrame();
    for (int light = 0; light < sceneSettings.lightCount; ++light)
        EXPECT_TRUE(mapHoldsCastersAndPattern(frame.maps[light])) << "light " << light;
    fastPaths.framebufferObjectsSupported = supported;
    remakeShadowMaps();
}

// The ctest entry that offers the driver's framebuffers only through the
// EXT extension names the set it expects; the tests above then ran on it.
TEST(MapFramebuffers, TheEntryPointsTheDriverOffers) {
    const char* expected = std::getenv("TARNWICK_EXPECT_FRAMEBUFFERS");
    if (!expected) GTEST_SKIP() << "only in the entry that sets TARNWICK_EXPECT_FRAMEBUFFERS";
    startScene(128, 128, 1);
    ASSERT_NE(nullptr, fastPaths.framebufferObjectsName);
    EXPECT_STREQ(expected, fastPaths.framebufferObjectsName);
}
