// The index-map view: its thumbnails show each light's map in the
// caster colours, and while hidden it issues no read-back and draws nothing.
#include <gtest/gtest.h>

#include <GL/glut.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "glcaps/Capabilities.h"
#include "image/SceneTextures.h"
#include "render/Shortcuts.h"
#include "render/frame/Technique.h"
#include "render/frame/Animation.h"
#include "render/maps/DepthMaps.h"
#include "render/frame/FrameLoop.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/maps/IndexMaps.h"
#include "scene/Lights.h"
#include "scene/ObjectLists.h"
#include "input/Keyboard.h"

// The entry points only the map view uses, counted on their way to GL.
namespace {
// Calls by name, raised by the wrappers below. A test clears it just before the drawing it
// measures. Reading an entry with [] inserts a zero, so an emptiness check holds only after a
// clear and before such a read.
std::map<std::string, int> calls;
template <typename Fn>
Fn next(const char* name) {
    // RTLD_NEXT starts the search after the object that holds this code, so it finds the library's
    // function. An ordinary lookup could return the wrapper itself, which would then call itself
    // without end.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
// The wrappers take the library functions' places by having the same names, C linkage and
// parameters. They count first, then pass the arguments on unchanged, so counting does not alter
// the picture.
void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p) {
    ++calls["glReadPixels"];
    // Static, so the lookup is made once, on the first call, and its result is kept.
    static auto real =
        next<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    real(x, y, w, h, f, t, p);
}
void glGetTexImage(GLenum target, GLint level, GLenum f, GLenum t, void* p) {
    ++calls["glGetTexImage"];
    static auto real = next<void (*)(GLenum, GLint, GLenum, GLenum, void*)>("glGetTexImage");
    real(target, level, f, t, p);
}
void glDrawPixels(GLsizei w, GLsizei h, GLenum f, GLenum t, const void* p) {
    ++calls["glDrawPixels"];
    static auto real =
        next<void (*)(GLsizei, GLsizei, GLenum, GLenum, const void*)>("glDrawPixels");
    real(w, h, f, t, p);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    // A viewport of the maps' size: a map (or the patterns under them) drawn.
    if (x == 0 && y == 0 && w == mapTargets.shadowWidth && h == mapTargets.shadowHeight)
        ++calls["map viewport"];
    // Forwarded for any size; only the count depends on the rectangle.
    static auto real = next<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport");
    real(x, y, w, h);
}
void glRecti(GLint a, GLint b, GLint c, GLint d) {
    ++calls["glRecti"];
    static auto real = next<void (*)(GLint, GLint, GLint, GLint)>("glRecti");
    real(a, b, c, d);
}
void glutBitmapCharacter(void* font, int character) {
    ++calls["glutBitmapCharacter"];
    static auto real = next<void (*)(void*, int)>("glutBitmapCharacter");
    real(font, character);
}
}

namespace {

class IndexMapsView : public ::testing::Test {
protected:
    void SetUp() override {
        startScene(480, 480, 7);
        effects.showFps = 0;
        mapView.showIndexMaps = 0;
        // The floor sample's fill checks itself by reading the window back:
        // not the map view's reads these tests count.
        shortcuts.floorSampleKeptOn = 0;
    }
    void TearDown() override {
        shortcuts.floorSampleKeptOn = 1;
        mapView.showIndexMaps = 0;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

// Collects the colours in a set, where equal ones merge: four single objects and seven compound
// parts must leave eleven entries.
TEST(IndexMapsPalette, EveryIndexInUseHasItsOwnColour) {
    std::vector<int> indices = {kFloorIndex, kIcosahedronIndex, kTruncatedConeIndex,
                                kGeodesicSphereIndex};
    for (int part = 0; part < 7; ++part) indices.push_back(kCompoundBaseIndex + part);
    std::set<std::vector<int>> colours;
    for (int index : indices) {
        unsigned char rgb[3];
        indexColourOf(index, true, rgb);
        colours.insert({rgb[0], rgb[1], rgb[2]});
    }
    EXPECT_EQ(colours.size(), indices.size());
    unsigned char black[3], unused[3];
    indexColourOf(kFloorIndex, false, black);
    // 11 stands for an index that no object has. Its colour must not be among those collected, or
    // a stray index would look like a real caster.
    indexColourOf(11, true, unused);
    EXPECT_EQ(colours.count({black[0], black[1], black[2]}), 0u) << "background is black";
    EXPECT_EQ(colours.count({unused[0], unused[1], unused[2]}), 0u) << "unknown index";
}

TEST_F(IndexMapsView, HiddenItReadsNothingBackAndDrawsNothing) {
    calls.clear();
    markShadowMapsDirty();
    drawSceneFrame();
    // The maps were marked dirty, so drawing them is allowed even while the view is hidden. That
    // count goes, and whatever is left belongs to the view.
    calls.erase("map viewport");
    // The message is evaluated only when the check fails, and then the map has a first entry to
    // name.
    EXPECT_TRUE(calls.empty()) << calls.begin()->first << " was called";

    // The program's own frame from here on.
    mapView.showIndexMaps = 1;
    markShadowMapsDirty();
    calls.clear();
    renderFrame();
    // One texture read per map, nothing from the frame buffer.
    EXPECT_EQ(calls["glGetTexImage"], sceneSettings.lightCount);
    EXPECT_EQ(calls["glReadPixels"], 0);
    EXPECT_EQ(calls["glDrawPixels"], sceneSettings.lightCount);

    // Shown, but nothing moved: the maps stay, and so do the thumbnails.
    calls.clear();
    // The second frame still draws one picture per light but reads no texture, so the thumbnails
    // must come from pixels kept since the frame before.
    renderFrame();
    EXPECT_EQ(calls["map viewport"], 0);
    EXPECT_EQ(calls["glGetTexImage"], 0);
    EXPECT_EQ(calls["glReadPixels"], 0);
    EXPECT_EQ(calls["glDrawPixels"], sceneSettings.lightCount);
}

// A paused frame draws no map: only the first frame after something moved
// does, shown or hidden, and the frame clears the mark.
TEST_F(IndexMapsView, MapsAreRenderedOnlyAfterSomethingMoved) {
    // Runs three kinds of change with the view hidden and then shown, six cases in all. Each case
    // draws two frames: the first must renew the maps, the second must leave them alone.
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown ? "map view shown" : "map view hidden");
        mapView.showIndexMaps = shown;
        const struct {
            const char* name;
            // A plain function pointer is enough, because the lambdas below capture nothing.
            void (*change)();
        } changes[] = {
            {"a step", [] { advanceAnimation(true); }},
            {"new maps", [] { remakeShadowMaps(); }},
            {"the lights set up", [] { keyActions.configureLights(); }},
        };
        for (const auto& change : changes) {
            SCOPED_TRACE(change.name);
            change.change();
            // Cleared after the change, so that anything the change itself draws is not taken for
            // the frame's work.
            calls.clear();
            renderFrame();
            // At least one per light and not exactly one, since the patterns under the maps use a
            // viewport of the same size and are counted too.
            EXPECT_GE(calls["map viewport"], sceneSettings.lightCount);
            EXPECT_EQ(mapTargets.shadowMapsDirty, 0);
            calls.clear();
            renderFrame();
            EXPECT_EQ(calls["map viewport"], 0) << "a paused frame drew the maps again";
            EXPECT_EQ(mapTargets.shadowMapsDirty, 0);
        }
    }
}

// The colours the map view promises, as the legend shows them (RGB bytes).
struct CasterColour {
    int index;
    unsigned char rgb[3];
};
// Written out as numbers and not taken from indexColourOf, so that a wrong colour there cannot
// agree with itself in the thumbnail test.
const CasterColour kCasterColours[] = {
    {kFloorIndex, {140, 140, 140}},
    {kIcosahedronIndex, {51, 115, 255}},
    {kTruncatedConeIndex, {51, 217, 64}},
    {kGeodesicSphereIndex, {217, 64, 230}},
    // The compound's seven parts, dark to light orange.
    {kCompoundBaseIndex + 0, {115, 63, 11}},
    {kCompoundBaseIndex + 1, {138, 76, 14}},
    {kCompoundBaseIndex + 2, {162, 89, 16}},
    {kCompoundBaseIndex + 3, {185, 102, 18}},
    {kCompoundBaseIndex + 4, {208, 115, 21}},
    {kCompoundBaseIndex + 5, {232, 127, 23}},
    {kCompoundBaseIndex + 6, {255, 140, 26}},
};
const unsigned char kNoCaster[3] = {0, 0, 0};
const unsigned char kUnknownIndex[3] = {255, 255, 255};

// Returns a pointer into the constant tables above, which stays valid for the whole run. Index 0
// means no caster; an index missing from the table gives white, which no entry uses.
const unsigned char* casterColour(int index) {
    if (index == 0) return kNoCaster;
    for (const CasterColour& c : kCasterColours)
        if (c.index == index) return c.rgb;
    return kUnknownIndex;
}

// Every thumbnail pixel has the colour of the caster index the light's map
// holds at the texel it stands for, black where no caster is; each object
// the light sees shows.
TEST_F(IndexMapsView, ThumbnailsShowEachMapInCasterColours) {
    sceneSettings.lightCount = 4;
    configureLights();
    markShadowMapsDirty();
    mapView.showIndexMaps = 1;
    markShadowMapsDirty();
    // The scene goes first: it renews the maps marked dirty, and the thumbnails are then drawn
    // over its picture.
    drawSceneFrame();
    drawTechniqueThumbnails();
    glFinish();
    Pixels window = readWindow();
    savePicture(window, "indexmaps");
    int emptyTotal = 0;
    for (int light = 0; light < sceneSettings.lightCount; ++light) {
        SCOPED_TRACE(light);
        Pixels map = readTexture(mapTargets.shadowTextures[light]);
        int x, y, width, height;
        // Fills the last four arguments with the thumbnail's place in the window, in the same
        // pixel coordinates that window.at takes.
        thumbnailRect(light, x, y, width, height);
        std::set<int> seen;
        int casterPixels = 0, empty = 0, mismatches = 0;
        for (int ty = 0; ty < height; ++ty) {
            for (int tx = 0; tx < width; ++tx) {
                const unsigned char* p = window.at(x + tx, y + ty);
                // Scales a thumbnail pixel to a map texel, rounding down. With a map 512 wide and
                // a thumbnail 128 wide, tx = 5 reads texel 20.
                int mx = tx * mapTargets.shadowWidth / width,
                    my = ty * mapTargets.shadowHeight / height;
                // Alpha holds the index times alphaIndexStep, stored as a byte. With a step of
                // 1/31, index 3 is stored as 25, and 25 / 255 * 31 = 3.04 rounds back to 3.
                // Truncating could land one too low.
                int index = int(std::lround(map.at(mx, my)[3] / 255.0 / caps.alphaIndexStep));
                const unsigned char* expected = casterColour(index);
                if (index == 0) ++empty;
                else ++casterPixels;
                // Only a caster whose colour matched is noted as seen, so the checks on seen speak
                // of what is really visible and not just of what the map holds.
                if (pixelDifference(p, expected) != 0) ++mismatches;
                else if (index != 0) seen.insert(index);
            }
        }
        // More than half of the thumbnail must hold casters; otherwise an all-black map and an
        // all-black picture would agree and prove nothing.
        EXPECT_GT(casterPixels, width * height / 2);
        EXPECT_EQ(mismatches, 0);
        EXPECT_TRUE(seen.count(kFloorIndex)) << "the floor is under every light";
        EXPECT_GE(seen.size(), 3u) << "the floor and objects";
        emptyTotal += empty;
    }
    // Summed over the lights, because a single light may have the floor fill its whole view.
    EXPECT_GT(emptyTotal, 100) << "some light sees past the floor";
}

// With depth maps in force (key K) the thumbnails show them in
// grey: black where no caster was drawn, lighter the nearer the light, over
// the whole range from white to a dark grey; the legend is one line.
TEST_F(IndexMapsView, DepthMapsShowInGreyNearLightFarDark) {
    sceneSettings.lightCount = 4;
    configureLights();
    markShadowMapsDirty();
    shadowing.depthShadowsOn = 1;
    remakeShadowMaps();
    // Stops here if another technique is in force, since the depth textures read below would then
    // mean nothing.
    ASSERT_TRUE(techniqueInForce.depthMaps);
    mapView.showIndexMaps = 1;
    markShadowMapsDirty();
    drawSceneFrame();
    // Cleared after the scene is drawn, so the swatches and characters counted below come from the
    // thumbnails alone.
    calls.clear();
    drawTechniqueThumbnails();
    glFinish();
    Pixels window = readWindow();
    savePicture(window, "depthmaps");
    EXPECT_EQ(calls["glRecti"], 0) << "caster swatches in the depth legend";
    // One character for each light plus the legend's 27, so 31 with four lights.
    EXPECT_EQ(calls["glutBitmapCharacter"],
              sceneSettings.lightCount + int(std::strlen("Depth: near light, far dark")));
    for (int light = 0; light < sceneSettings.lightCount; ++light) {
        SCOPED_TRACE(light);
        // Read as floats, which order the texels more finely than the 256 greys they are compared
        // with.
        std::vector<float> depth(size_t(mapTargets.shadowWidth) * mapTargets.shadowHeight);
        glBindTexture(GL_TEXTURE_2D, mapTargets.depthTextures[light]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int x, y, width, height;
        thumbnailRect(light, x, y, width, height);
        std::vector<std::pair<float, int>> casters;  // (depth, grey)
        int notGrey = 0, wrongBlack = 0;
        for (int ty = 0; ty < height; ++ty)
            for (int tx = 0; tx < width; ++tx) {
                const unsigned char* p = window.at(x + tx, y + ty);
                if (p[0] != p[1] || p[1] != p[2]) ++notGrey;
                // The texels lie row by row: the scaled row times the map's width, plus the scaled
                // column.
                float d =
                    depth[size_t(ty * mapTargets.shadowHeight / height) * mapTargets.shadowWidth +
                          tx * mapTargets.shadowWidth / width];
                // A depth of 1 is the far end of the range, where a texel stays if no caster was
                // drawn. The comparison catches both errors: black on a caster and grey on an
                // empty texel.
                if ((d >= 1.0f) != (p[0] == 0)) ++wrongBlack;
                if (d < 1.0f) casters.push_back({d, p[0]});
            }
        EXPECT_EQ(notGrey, 0);
        EXPECT_EQ(wrongBlack, 0) << "black is for texels without a caster, and only for them";
        ASSERT_GT(casters.size(), size_t(width * height / 2));
        // Pairs sort by depth first, then by grey, so walking the list goes away from the light.
        std::sort(casters.begin(), casters.end());
        int lighterFarther = 0;
        // One grey step up between neighbours is allowed for rounding: 200 then 201 passes, 200
        // then 202 is counted.
        for (size_t i = 1; i < casters.size(); ++i)
            if (casters[i].second > casters[i - 1].second + 1) ++lighterFarther;
        EXPECT_EQ(lighterFarther, 0) << "a farther texel shows lighter";
        EXPECT_EQ(casters.front().second, 255) << "the nearest caster is white";
        EXPECT_NEAR(casters.back().second, 51, 2) << "the farthest is a dark grey";
    }
    shadowing.depthShadowsOn = 0;
    remakeShadowMaps();
}

// Counts over the scene and the thumbnails together. The 18 characters of the text must be the
// only ones drawn, and no map may be read or shown.
TEST_F(IndexMapsView, ShadowsOffShowsTheTextInstead) {
    shadowing.shadowsOn = 0;
    remakeShadowMaps();
    mapView.showIndexMaps = 1;
    calls.clear();
    drawSceneFrame();
    drawTechniqueThumbnails();
    EXPECT_EQ(calls["glGetTexImage"], 0);
    EXPECT_EQ(calls["glReadPixels"], 0);
    EXPECT_EQ(calls["glDrawPixels"], 0);
    EXPECT_EQ(calls["glutBitmapCharacter"], int(std::strlen("Shadow Mapping Off")));
}

}  // namespace
