// Finding the multitexture entry points (ARB, EXT, SGIS) with a fake GL and
// library, and routing coordinates and units through them.
#include "glcaps/Multitexture.h"

#include "unit/GlcapsFakeGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fakegl::exportFromGl;
using fakegl::exportFromModule;

// The first tests set up a fake GL and library, call chooseMultitexture and check what it
// publishes in textureUnits, and in which order names were looked up. The extensions are tried as
// ARB, EXT, then SGIS, and one is accepted only with both its select and its coordinate function.
// The later tests fill textureUnits by hand and check which GL call a coordinate or unit selection
// ends up in. The fake records lookups, loads, coordinates and vertices, so tests that loop over
// rows reset these records between rows.
constexpr int kArbBase = 0x84C0;
constexpr int kArbMaxUnits = 0x84E2;
constexpr int kExtBase = 0x83C6;
constexpr int kExtMaxUnits = 0x83C3;
constexpr int kSgisBase = 0x835E;

class Multitexture : public ::testing::Test {
protected:
    void SetUp() override { fakegl::install(); }
    void TearDown() override { fakegl::uninstall(); }

    // Entries carry the place that was asked as a prefix, "gl:" for the context and "module:" for
    // the library, so the same name can be checked for each separately.
    static bool looked(const std::string& entry) {
        return std::find(fakegl::lookups.begin(), fakegl::lookups.end(), entry) !=
               fakegl::lookups.end();
    }

    // The state without multitexture: no functions and no base, but still one unit, because
    // ordinary texturing remains.
    static void expectNothingPublished() {
        EXPECT_EQ(textureUnits.selectTextureUnitProc, nullptr);
        EXPECT_EQ(textureUnits.multiTexCoordProc, nullptr);
        EXPECT_EQ(textureUnits.textureUnitBase, 0);
        EXPECT_EQ(textureUnits.maxTextureUnitsEnum, 0);
        EXPECT_EQ(textureUnits.textureUnitCount, 1);
        EXPECT_TRUE(textureUnits.multitextureExtensionName == "");
    }
};

TEST_F(Multitexture, ArbFromTheContextQuery) {
    // EXT stands first in the string and ARB is still chosen, so the preference does not follow
    // the order of the string.
    fakegl::extensions = "GL_EXT_multitexture GL_ARB_multitexture";
    exportFromGl("glActiveTextureARB");
    exportFromGl("glMultiTexCoord2fARB");
    exportFromGl("glSelectTextureEXT");
    exportFromGl("glMultiTexCoord2fEXT");
    // The two limits differ, so the count of 4 below proves which one was queried.
    fakegl::integers[kArbMaxUnits] = 4;
    fakegl::integers[kExtMaxUnits] = 3;

    EXPECT_STREQ(chooseMultitexture(), "GL_ARB_multitexture");
    EXPECT_TRUE(textureUnits.multitextureExtensionName == "GL_ARB_multitexture");
    EXPECT_EQ(reinterpret_cast<PROC>(textureUnits.selectTextureUnitProc),
              fakegl::glAddress("glActiveTextureARB"));
    EXPECT_EQ(reinterpret_cast<PROC>(textureUnits.multiTexCoordProc),
              fakegl::glAddress("glMultiTexCoord2fARB"));
    EXPECT_EQ(textureUnits.textureUnitBase, kArbBase);
    EXPECT_EQ(textureUnits.maxTextureUnitsEnum, kArbMaxUnits);
    EXPECT_EQ(textureUnits.textureUnitCount, 4);
    EXPECT_FALSE(looked("gl:glSelectTextureEXT"));  // later extensions are not tried
    EXPECT_TRUE(fakegl::loads.empty());             // the library is loaded only when needed
}

TEST_F(Multitexture, ArbExportedOnlyUnderDecoratedNames) {
    fakegl::extensions = "GL_ARB_multitexture";
    // Windows decoration puts an underscore in front and the argument size in bytes behind: one
    // 4-byte argument gives @4, three give @12.
    exportFromModule("_glActiveTextureARB@4");
    exportFromModule("_glMultiTexCoord2fARB@12");
    fakegl::integers[kArbMaxUnits] = 2;

    EXPECT_STREQ(chooseMultitexture(), "GL_ARB_multitexture");
    EXPECT_EQ(reinterpret_cast<PROC>(textureUnits.selectTextureUnitProc),
              fakegl::moduleAddress("_glActiveTextureARB@4"));
    EXPECT_EQ(reinterpret_cast<PROC>(textureUnits.multiTexCoordProc),
              fakegl::moduleAddress("_glMultiTexCoord2fARB@12"));
    EXPECT_EQ(textureUnits.textureUnitCount, 2);
    // clang-format off
    const std::vector<std::string> order = {
        "gl:glActiveTextureARB", "module:glActiveTextureARB", "module:_glActiveTextureARB@4",
        "gl:glMultiTexCoord2fARB", "module:glMultiTexCoord2fARB",
        "module:_glMultiTexCoord2fARB@12"};
    // clang-format on
    EXPECT_EQ(fakegl::lookups, order);
    EXPECT_EQ(fakegl::loads, std::vector<std::string>{kGlLibrary});  // loaded once
}

TEST_F(Multitexture, UnresolvableArbFallsBackToExt) {
    fakegl::extensions = "GL_ARB_multitexture GL_EXT_multitexture GL_SGIS_multitexture";
    // The two functions of one extension may be found in different ways, here one by plain and one
    // by decorated name.
    exportFromModule("glSelectTextureEXT");
    exportFromModule("_glMultiTexCoord2fEXT@12");
    exportFromGl("glSelectTextureSGIS");
    exportFromGl("glMultiTexCoord2fSGIS");
    // A limit for ARB is available, but it must not be used once ARB has failed: the count has to
    // be EXT's 3.
    fakegl::integers[kArbMaxUnits] = 8;
    fakegl::integers[kExtMaxUnits] = 3;

    EXPECT_STREQ(chooseMultitexture(), "GL_EXT_multitexture");
    EXPECT_EQ(reinterpret_cast<PROC>(textureUnits.selectTextureUnitProc),
              fakegl::moduleAddress("glSelectTextureEXT"));
    EXPECT_EQ(reinterpret_cast<PROC>(textureUnits.multiTexCoordProc),
              fakegl::moduleAddress("_glMultiTexCoord2fEXT@12"));
    EXPECT_EQ(textureUnits.textureUnitBase, kExtBase);
    EXPECT_EQ(textureUnits.maxTextureUnitsEnum, kExtMaxUnits);
    EXPECT_EQ(textureUnits.textureUnitCount, 3);
    // ARB's select entry was missing, so its coordinate entry was never sought.
    EXPECT_TRUE(looked("module:_glActiveTextureARB@4"));
    EXPECT_FALSE(looked("gl:glMultiTexCoord2fARB"));
    // SGIS would resolve completely, but the search ends with the first extension that works.
    EXPECT_FALSE(looked("gl:glSelectTextureSGIS"));
}

TEST_F(Multitexture, SgisAlwaysHasTwoUnits) {
    fakegl::extensions = "GL_ARB_multitexture GL_EXT_multitexture GL_SGIS_multitexture";
    exportFromGl("glActiveTextureARB");  // ARB and EXT each lack their coordinate entry
    exportFromGl("glSelectTextureEXT");
    exportFromGl("glSelectTextureSGIS");
    // SGIS is also accepted with the shorter spelling MTexCoord, here found only in the library.
    exportFromModule("_glMTexCoord2fSGIS@12");
    // Both limits would report 8. SGIS has no limit to query, so the enum stays 0 and the count is
    // fixed at 2.
    fakegl::integers[kArbMaxUnits] = 8;
    fakegl::integers[kExtMaxUnits] = 8;

    EXPECT_STREQ(chooseMultitexture(), "GL_SGIS_multitexture");
    EXPECT_EQ(reinterpret_cast<PROC>(textureUnits.selectTextureUnitProc),
              fakegl::glAddress("glSelectTextureSGIS"));
    EXPECT_EQ(reinterpret_cast<PROC>(textureUnits.multiTexCoordProc),
              fakegl::moduleAddress("_glMTexCoord2fSGIS@12"));
    EXPECT_EQ(textureUnits.textureUnitBase, kSgisBase);
    EXPECT_EQ(textureUnits.maxTextureUnitsEnum, 0);
    EXPECT_EQ(textureUnits.textureUnitCount, 2);
}

TEST_F(Multitexture, SgisCoordinateSearchOrder) {
    fakegl::extensions = "GL_SGIS_multitexture";
    // With only the select function available, the search runs through each spelling of the
    // coordinate function before it gives up.
    exportFromGl("glSelectTextureSGIS");

    EXPECT_EQ(chooseMultitexture(), nullptr);
    // clang-format off
    const std::vector<std::string> order = {
        "gl:glSelectTextureSGIS",        "gl:glMultiTexCoord2fSGIS",
        "gl:glMTexCoord2fSGIS",          "module:glMultiTexCoord2fSGIS",
        "module:_glMultiTexCoord2fSGIS@12", "module:glMTexCoord2fSGIS",
        "module:_glMTexCoord2fSGIS@12"};
    // clang-format on
    EXPECT_EQ(fakegl::lookups, order);
    expectNothingPublished();
}

TEST_F(Multitexture, FailedAttemptsPublishNothing) {
    struct Case {
        const char* what;
        const char* extensions;
        std::vector<std::string> glNames;
    };
    // clang-format off
    const Case cases[] = {
        {"no extension listed", "GL_EXT_texture_env_combine", {"glActiveTextureARB",
                                                                "glMultiTexCoord2fARB"}},
        {"no extension string", nullptr, {"glActiveTextureARB", "glMultiTexCoord2fARB"}},
        {"listed, no entries", "GL_ARB_multitexture GL_EXT_multitexture GL_SGIS_multitexture", {}},
        {"select without coordinate", "GL_ARB_multitexture", {"glActiveTextureARB"}},
        {"coordinate without select", "GL_EXT_multitexture", {"glMultiTexCoord2fEXT"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Installs the fake again for each row, since SetUp runs only once for the whole test.
        fakegl::install();
        // May be null, which stands for a context that returns no extension string.
        fakegl::extensions = c.extensions;
        for (const std::string& name : c.glNames) exportFromGl(name);
        // A limit is available in each row, so a count above 1 would show that it was published
        // without usable functions.
        fakegl::integers[kArbMaxUnits] = 4;
        EXPECT_EQ(chooseMultitexture(), nullptr);
        expectNothingPublished();
    }
}

TEST_F(Multitexture, LibraryThatFailsToLoad) {
    fakegl::extensions = "GL_ARB_multitexture";
    fakegl::moduleLoads = false;
    // The names are there to be found, so a failure can come only from the load.
    exportFromModule("glActiveTextureARB");
    exportFromModule("glMultiTexCoord2fARB");
    EXPECT_EQ(chooseMultitexture(), nullptr);
    // Without a loaded library there is nothing to ask, so no lookup may be recorded.
    EXPECT_FALSE(looked("module:glActiveTextureARB"));

    // Only the context query can still supply the entries.
    exportFromGl("glActiveTextureARB");
    exportFromGl("glMultiTexCoord2fARB");
    fakegl::integers[kArbMaxUnits] = 2;
    // The failed attempt above does not block a later one.
    EXPECT_STREQ(chooseMultitexture(), "GL_ARB_multitexture");
}

TEST_F(Multitexture, ModuleLoadsOnDemandAndFreesOnce) {
    OpenGLModule module("");
    // The handle stays null until the first procAddress call, which loads kGlLibrary by itself.
    EXPECT_EQ(module.handle, nullptr);
    EXPECT_TRUE(fakegl::loads.empty());
    exportFromModule("glFinish");
    EXPECT_EQ(module.procAddress("glFinish"), fakegl::moduleAddress("glFinish"));
    // An unknown name gives null and does not cause a second load, as the next check confirms.
    EXPECT_EQ(module.procAddress("glFlush"), nullptr);
    EXPECT_EQ(fakegl::loads, std::vector<std::string>{kGlLibrary});
    module.load("other.dll");  // already loaded: ignored
    EXPECT_EQ(fakegl::loads.size(), 1u);
    module.release();
    // The second call finds the handle already cleared and must not free the library again.
    module.release();
    EXPECT_EQ(fakegl::frees, 1);
    EXPECT_EQ(module.handle, nullptr);

    OpenGLModule named("named.dll");  // a name loads at once
    EXPECT_EQ(fakegl::loads.back(), "named.dll");
}

// Coordinates sent by the helpers, as (unit enum or -1 for glTexCoord2f, s, t).
struct Route {
    const char* what;
    int base;
    int count;
    // Some rows go outside 0 to count - 1 on purpose, to pin down where the routing falls back.
    int unit;
    int expectedUnit;
};

void expectCoords(const std::vector<fakegl::Coord>& expected) {
    // Stops before the loop could index past the recorded coordinates. A fatal failure in a helper
    // leaves only the helper, so the calling test continues.
    ASSERT_EQ(fakegl::coords.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fakegl::coords[i].unit, expected[i].unit) << "coordinate " << i;
        EXPECT_FLOAT_EQ(fakegl::coords[i].s, expected[i].s) << "coordinate " << i;
        EXPECT_FLOAT_EQ(fakegl::coords[i].t, expected[i].t) << "coordinate " << i;
    }
}

TEST_F(Multitexture, TexGenVertexRoutesEachSetByUnit) {
    const Route routes[] = {
        {"unit 0", kArbBase, 4, 0, -1},
        {"unit 1", kArbBase, 4, 1, kArbBase + 1},
        {"last unit", kArbBase, 4, 3, kArbBase + 3},
        {"unit beyond the count", kArbBase, 4, 4, -1},
        {"negative unit", kArbBase, 4, -1, -1},
        {"SGIS unit 1", kSgisBase, 2, 1, kSgisBase + 1},
        {"SGIS unit 2", kSgisBase, 2, 2, -1},
        {"no multitexture", 0, 1, 1, -1},
        {"base 0 with a count", 0, 4, 1, -1},
    };
    const float vertex[3] = {1.0f, 2.0f, 3.0f};
    // Each coordinate is the dot product of vertex and plane: 1*1 + 2*0 - 3*1 = -2 for s, and
    // 1*0.5 + 2*0.25 + 3*2 = 7 for t. The values differ, so swapped planes would be noticed.
    const float sPlane[3] = {1.0f, 0.0f, -1.0f};  // s = -2
    const float tPlane[3] = {0.5f, 0.25f, 2.0f};  // t = 7
    // A set goes through the multitexture function only if the base is not 0 and the unit lies
    // between 1 and count - 1. Otherwise it is sent as an ordinary coordinate: with a count of 4,
    // unit 3 is routed and unit 4 is not.
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        fakegl::coords.clear();
        fakegl::vertices.clear();
        textureUnits.textureUnitBase = r.base;
        textureUnits.textureUnitCount = r.count;
        textureUnits.multiTexCoordProc = fakegl::multiTexCoord;
        // The remaining three sets have null planes and must send nothing, although they name unit
        // 0.
        texGenVertex(vertex, r.unit, sPlane, tPlane, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                     nullptr, nullptr);
        expectCoords({{r.expectedUnit, -2.0f, 7.0f}});
        // The vertex itself is sent once, however many sets there are.
        ASSERT_EQ(fakegl::vertices.size(), 1u);
        EXPECT_EQ(fakegl::vertices[0], (std::vector<float>{1.0f, 2.0f, 3.0f}));
    }
}

TEST_F(Multitexture, TexGenVertexSkipsIncompleteSetsAndKeepsOrder) {
    textureUnits.textureUnitBase = kArbBase;
    textureUnits.textureUnitCount = 4;
    textureUnits.multiTexCoordProc = fakegl::multiTexCoord;
    const float vertex[3] = {2.0f, -1.0f, 0.5f};
    const float x[3] = {1.0f, 0.0f, 0.0f};
    const float y[3] = {0.0f, 1.0f, 0.0f};
    const float z[3] = {0.0f, 0.0f, 1.0f};
    // The sets are handled in argument order, not by unit number. Unit 3 gets s = 0.5 from the z
    // plane and t = 2 from the x plane, before unit 0 gets -1 and 0.5.
    texGenVertex(vertex, 3, z, x,  // full set, sent first
                 1, x, nullptr,    // T plane missing: skipped
                 0, y, z,          // unit 0: ordinary coordinate
                 2, nullptr, y);   // S plane missing: skipped
    expectCoords({{kArbBase + 3, 0.5f, 2.0f}, {-1, -1.0f, 0.5f}});
    ASSERT_EQ(fakegl::vertices.size(), 1u);
    EXPECT_EQ(fakegl::vertices[0], (std::vector<float>{2.0f, -1.0f, 0.5f}));
}

TEST_F(Multitexture, TexCoordForUnitRouting) {
    const Route routes[] = {
        {"unit 0", kArbBase, 4, 0, -1},
        {"unit 1", kArbBase, 4, 1, kArbBase + 1},
        {"no upper bound", kSgisBase, 2, 5, kSgisBase + 5},
        {"no multitexture", 0, 1, 1, -1},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        fakegl::coords.clear();
        textureUnits.textureUnitBase = r.base;
        textureUnits.textureUnitCount = r.count;
        textureUnits.multiTexCoordProc = fakegl::multiTexCoord;
        // Unlike texGenVertex, this does not compare the unit with the count: unit 5 of 2 still
        // goes out as base + 5, so the caller has to keep the unit in range.
        texCoordForUnit(0.25f, -3.0f, r.unit);
        expectCoords({{r.expectedUnit, 0.25f, -3.0f}});
    }
}

TEST_F(Multitexture, SelectTextureUnitAddsTheBase) {
    // Static, so that the lambda below can reach it without a capture; only a lambda without
    // captures converts to a plain function pointer. It survives a repeated run of the test, hence
    // the clear.
    static std::vector<GLenum> selected;
    selected.clear();
    textureUnits.selectTextureUnitProc = [](GLenum unit) { selected.push_back(unit); };
    textureUnits.textureUnitBase = kExtBase;
    selectTextureUnit(textureUnits.primaryTextureUnit);
    selectTextureUnit(textureUnits.projectionTextureUnit);
    // The primary and projection units are held as offsets 0 and 1, and the base is added only at
    // the call. The same offsets therefore work with whichever extension was chosen.
    EXPECT_EQ(selected, (std::vector<GLenum>{GLenum(kExtBase), GLenum(kExtBase + 1)}));
}

}  // namespace
