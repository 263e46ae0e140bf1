// The index-map view: its thumbnails show each light's map in the
// caster colours, and while hidden it issues no read-back and draws nothing.
#include <gtest/gtest.h>

#include <GL/glut.h>
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "image/SceneTextures.h"
#include "render/IndexMaps.h"
#include "render/ShadowMaps.h"
#include "scene/Lights.h"
#include "scene/ObjectLists.h"

// The entry points only the map view uses, counted on their way to GL.
namespace {
// Looking up a name with [] adds it with a count of 0, so a check for an empty map has to come
// after clear() and before any lookup.
std::map<std::string, int> calls;
template <typename Fn>
Fn next(const char* name) {
    // RTLD_NEXT searches the libraries loaded after this program and so finds the real function.
    // An ordinary lookup could return the wrapper itself, which would then call itself without
    // end.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
// Defined with C linkage under GL's own name, so the program's calls bind here first, are counted
// and then passed on unchanged. The static pointer is looked up on the first call only.
void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p) {
    ++calls["glReadPixels"];
    static auto real = next<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>(
        "glReadPixels");
    real(x, y, w, h, f, t, p);
}
void glGetTexImage(GLenum target, GLint level, GLenum f, GLenum t, void* p) {
    ++calls["glGetTexImage"];
    static auto real = next<void (*)(GLenum, GLint, GLenum, GLenum, void*)>("glGetTexImage");
    real(target, level, f, t, p);
}
void glDrawPixels(GLsizei w, GLsizei h, GLenum f, GLenum t, const void* p) {
    ++calls["glDrawPixels"];
    static auto real = next<void (*)(GLsizei, GLsizei, GLenum, GLenum, const void*)>(
        "glDrawPixels");
    real(w, h, f, t, p);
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
        // The scene is built before each test, and both switches are globals, so every test starts
        // with them off.
        startScene(480, 480, 7);
        showFps = 0;
        showIndexMaps = 0;
    }
    void TearDown() override {
        showIndexMaps = 0;
        // Checked here so that a GL error is reported with the test that raised it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

TEST(IndexMapsPalette, EveryIndexInUseHasItsOwnColour) {
    std::vector<int> indices = {kFloorIndex, kIcosahedronIndex, kTruncatedConeIndex,
                                kGeodesicSphereIndex};
    // Seven compound parts and the four casters above make eleven indices.
    for (int part = 0; part < 7; ++part) indices.push_back(kCompoundBaseIndex + part);
    std::set<std::vector<int>> colours;
    for (int index : indices) {
        unsigned char rgb[3];
        indexColourOf(index, true, rgb);
        colours.insert({rgb[0], rgb[1], rgb[2]});
    }
    // A set drops duplicates, so equal sizes mean that no two indices share a colour.
    EXPECT_EQ(colours.size(), indices.size());
    unsigned char black[3], unused[3];
    indexColourOf(kFloorIndex, false, black);
    indexColourOf(11, true, unused);
    EXPECT_EQ(colours.count({black[0], black[1], black[2]}), 0u) << "background is black";
    EXPECT_EQ(colours.count({unused[0], unused[1], unused[2]}), 0u) << "unknown index";
}

TEST_F(IndexMapsView, HiddenItReadsNothingBackAndDrawsNothing) {
    // Cleared after the fixture's scene set-up, whose own calls would otherwise count.
    calls.clear();
    // Marking the maps dirty forces them to be redrawn, the very moment at which a read-back would
    // be due.
    shadowMapsDirty = 1;
    drawSceneFrame();
    EXPECT_TRUE(calls.empty()) << calls.begin()->first << " was called";

    showIndexMaps = 1;
    shadowMapsDirty = 1;
    drawSceneFrame();
    drawIndexMaps();
    // One texture read per map, nothing from the frame buffer.
    EXPECT_EQ(calls["glGetTexImage"], lightCount);
    EXPECT_EQ(calls["glReadPixels"], 0);
    EXPECT_EQ(calls["glDrawPixels"], lightCount);

    // Shown, but nothing moved: the maps stay, and so do the thumbnails.
    calls.clear();
    drawSceneFrame();
    drawIndexMaps();
    EXPECT_EQ(calls["glGetTexImage"], 0);
    EXPECT_EQ(calls["glReadPixels"], 0);
    // With no texture read, the thumbnails must come from the copy kept since the last map redraw,
    // yet they are still drawn once per light.
    EXPECT_EQ(calls["glDrawPixels"], lightCount);
}

// Every thumbnail pixel has the colour of the caster index the light's map
// holds at the texel it stands for; each object the light sees shows.
TEST_F(IndexMapsView, ThumbnailsShowEachMapInCasterColours) {
    lightCount = 4;
    // The new light count needs its lights configured and its maps redrawn before the frame, hence
    // this order.
    configureLights();
    showIndexMaps = 1;
    shadowMapsDirty = 1;
    drawSceneFrame();
    drawIndexMaps();
    glFinish();
    // Read once, before the loop, so that every light is judged from the same picture.
    Pixels window = readWindow();
    savePicture(window, "indexmaps");
    for (int light = 0; light < lightCount; ++light) {
        SCOPED_TRACE(light);
        std::vector<unsigned char> map(size_t(shadowWidth) * shadowHeight * 4);
        glBindTexture(GL_TEXTURE_2D, shadowTextures[light]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, map.data());
        int x, y, width, height;
        thumbnailRect(light, x, y, width, height);
        std::set<int> seen;
        int casterPixels = 0, mismatches = 0;
        for (int ty = 0; ty < height; ++ty) {
            for (int tx = 0; tx < width; ++tx) {
                const unsigned char* p = window.at(x + tx, y + ty);
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;  // no caster there
                // Scales a thumbnail pixel to its texel, rounding down: with a map 512 wide and a
                // thumbnail 128 wide, tx = 5 gives 5 * 512 / 128 = 20. Dividing first would give 0
                // for every tx.
                int mx = tx * shadowWidth / width, my = ty * shadowHeight / height;
                // The caster index is in the alpha byte, the fourth of each RGBA texel.
                int index = map[(size_t(my) * shadowWidth + mx) * 4 + 3];
                unsigned char expected[3];
                indexColourOf(index, true, expected);
                ++casterPixels;
                // Only a pixel with the right colour counts its index as seen, so a wrong colour
                // cannot pass for an object.
                if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2])
                    ++mismatches;
                else
                    seen.insert(index);
            }
        }
        // Black pixels are skipped above, so an empty thumbnail would have no mismatches; this
        // bound keeps it from passing.
        EXPECT_GT(casterPixels, width * height / 2);
        EXPECT_EQ(mismatches, 0);
        EXPECT_TRUE(seen.count(kFloorIndex)) << "the floor is under every light";
        EXPECT_GE(seen.size(), 3u) << "the floor and objects";
    }
}

TEST_F(IndexMapsView, ShadowsOffShowsTheTextInstead) {
    shadowsOn = 0;
    // Called after the switch, so that the textures are made with shadows off, and before clear(),
    // so that its own calls do not count.
    createShadowTextures();
    showIndexMaps = 1;
    calls.clear();
    drawSceneFrame();
    drawIndexMaps();
    EXPECT_EQ(calls["glGetTexImage"], 0);
    EXPECT_EQ(calls["glReadPixels"], 0);
    EXPECT_EQ(calls["glDrawPixels"], 0);
    // One call per character, 18 for this text. The exact count also rules out any other text
    // drawn this way.
    EXPECT_EQ(calls["glutBitmapCharacter"], int(std::strlen("Shadow Mapping Off")));
}

}  // namespace
