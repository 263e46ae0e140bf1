// The GL version, extension and renderer queries, with a fake GL.
#include "glcaps/GlQueries.h"

#include "unit/GlcapsFakeGl.h"

#include <gtest/gtest.h>

namespace {

// The queries read the strings that a test stores in fakegl, so the fake goes in before each test
// and comes out after it. The fixture does not touch rendererQuirks, a global that outlives a
// test, so the renderer tests reset its flags themselves.
class GlQueries : public ::testing::Test {
protected:
    void SetUp() override { fakegl::install(); }
    void TearDown() override { fakegl::uninstall(); }
};

// A null text means that GL gives no version string at all, which must still yield 1.0.
struct VersionCase {
    const char* text;
    float expected;
};

// Leading white space counts towards the three characters: "  3" is read whole and gives 3, and
// "12.1" is cut to "12." and gives 12. Text without a usable number, and results below 1, such as
// 0.9 or -2, come out as 1.0.
TEST_F(GlQueries, VersionFromFirstThreeCharacters) {
    // clang-format off
    const VersionCase cases[] = {
        {"1.1.0", 1.1f},          // same float as the constant 1.1
        {"1.2 Mesa", 1.2f},
        {"0.9", 1.0f},            // never below 1.0
        {"1", 1.0f},              // padded with blanks
        {"2.0", 2.0f},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 4.5f},
        {"12.1", 12.0f},          // only "12." takes part
        {"  3", 3.0f},            // leading blanks skipped
        {"\t2.", 2.0f},           // any leading white space
        {" -", 1.0f},             // a sign alone is no number
        {"1e1", 10.0f},           // decimal exponent
        {"3e0", 3.0f},
        {"5E-", 5.0f},            // an exponent needs a digit
        {"2.e", 2.0f},            // an unfinished exponent ends the number
        {"+3.", 3.0f},
        {"0x4", 1.0f},            // no hexadecimal
        {"inf", 1.0f},            // not a decimal number
        {"nan", 1.0f},
        {"-2.", 1.0f},
        {"", 1.0f},
        {"OpenGL 1.1", 1.0f},
        {nullptr, 1.0f},
    };
    // clang-format on
    for (const VersionCase& c : cases) {
        fakegl::version = c.text;
        // The comparison is exact, with no tolerance, so the parsed value must be the very float
        // that the literal gives. A parse that rounded differently would break callers comparing
        // against constants like 1.1f.
        EXPECT_EQ(openGlVersion(), c.expected) << (c.text ? c.text : "(no string)");
    }
}

// Null extensions stand for a missing list and "" for an empty one. Both are covered because GL
// may give either.
struct ExtensionCase {
    const char* extensions;
    const char* name;
    bool found;
};

// A match says only that the characters occur somewhere in the list, so a caller can get true for
// a name that is merely the start of a longer one. An empty name is found even when there is no
// list.
TEST_F(GlQueries, ExtensionIsAPlainSubstring) {
    const char* list = "GL_ARB_multitexture GL_EXT_texture_env_combine_extra GL_NV_fence";
    // clang-format off
    const ExtensionCase cases[] = {
        {list, "GL_ARB_multitexture", true},
        {list, "GL_NV_fence", true},                   // last in the list
        {list, "GL_EXT_texture_env_combine", true},    // start of a longer name
        {list, "multitexture", true},                  // inside a name
        {list, "ture GL_EXT", true},                   // across a boundary
        {list, "gl_arb_multitexture", false},          // case matters
        {list, "GL_EXT_multitexture", false},
        {list, "GL_NV_fence2", false},
        {list, "", true},
        {nullptr, "GL_ARB_multitexture", false},
        {nullptr, "", true},
        {"", "GL", false},
    };
    // clang-format on
    for (const ExtensionCase& c : cases) {
        fakegl::extensions = c.extensions;
        EXPECT_EQ(hasExtension(c.name), c.found)
            << "'" << c.name << "' in '" << (c.extensions ? c.extensions : "(none)") << "'";
    }
}

// The list changes between calls within one test. A result or a string kept from the first call
// would make the second group of checks fail.
TEST_F(GlQueries, ExtensionStringIsReadOnEveryTest) {
    fakegl::extensions = "GL_EXT_texture_env_combine";
    EXPECT_TRUE(hasExtension("GL_EXT_texture_env_combine"));
    fakegl::extensions = "GL_ARB_multitexture";
    EXPECT_FALSE(hasExtension("GL_EXT_texture_env_combine"));
    EXPECT_TRUE(hasExtension("GL_ARB_multitexture"));
}

// One column can stand for several flags: tnt is polygonOffsetWorkaround, stalls is
// anisotropyUnbounded, zink is both mixedStripListsGrow and listCallsGrow, and zinkOverLlvmpipe is
// framesPileUp. The last two default to false, so rows without zink leave them out.
struct RendererCase {
    const char* renderer;
    bool tnt;
    bool stalls;
    bool zink = false;
    // zink over lavapipe, whose renderer names llvmpipe as well
    bool zinkOverLlvmpipe = false;
};

// The words may stand anywhere in the name but must be unbroken: "GeForce TnT2 M64" counts as TNT,
// while "T N T" and "llvm pipe" match nothing. Zink over llvmpipe raises the flags of both, and
// zink on other hardware just the two list flags.
TEST_F(GlQueries, RendererFlagsFromTheNameInAnyCase) {
    const RendererCase cases[] = {
        {"RIVA TNT2/AGP/SSE", true, false},
        {"Riva tnt", true, false},
        {"tNt", true, false},
        {"GeForce TnT2 M64", true, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, true},
        {"LLVMpipe", false, true},
        {"softpipe", false, false},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", false, true, true,
         true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", false, true, true, true},
        {"ZINK (LLVMPIPE)", false, true, true, true},
        {"Zink (AMD Radeon)", false, false, true},
        {"llvm pipe", false, false},
        {"T N T", false, false},
        {"TN", false, false},
        {"", false, false},
        {nullptr, false, false},
    };
    for (const RendererCase& c : cases) {
        // A TNT row leaves polygonOffsetWorkaround set and a later query does not lower it, so
        // without this reset the llvmpipe rows that follow would fail.
        rendererQuirks.polygonOffsetWorkaround = false;
        rendererQuirks.anisotropyUnbounded = false;
        rendererQuirks.mixedStripListsGrow = false;
        rendererQuirks.listCallsGrow = false;
        rendererQuirks.framesPileUp = false;
        fakegl::renderer = c.renderer;
        queryRenderer();
        EXPECT_EQ(rendererQuirks.polygonOffsetWorkaround, c.tnt)
            << (c.renderer ? c.renderer : "(no string)");
        EXPECT_EQ(rendererQuirks.anisotropyUnbounded, c.stalls)
            << (c.renderer ? c.renderer : "(no string)");
        EXPECT_EQ(rendererQuirks.mixedStripListsGrow, c.zink)
            << (c.renderer ? c.renderer : "(no string)");
        EXPECT_EQ(rendererQuirks.listCallsGrow, c.zink)
            << (c.renderer ? c.renderer : "(no string)");
        EXPECT_EQ(rendererQuirks.framesPileUp, c.zinkOverLlvmpipe)
            << (c.renderer ? c.renderer : "(no string)");
    }
    // These globals would otherwise carry over into later tests of the same process, even after a
    // failed row.
    rendererQuirks.anisotropyUnbounded = false;
    rendererQuirks.mixedStripListsGrow = false;
    rendererQuirks.listCallsGrow = false;
    rendererQuirks.framesPileUp = false;
}

// The second query sees a renderer that does not need the workaround, yet the flag stays up:
// queryRenderer raises it but does not lower it.
TEST_F(GlQueries, PolygonOffsetWorkaroundIsNeverCleared) {
    rendererQuirks.polygonOffsetWorkaround = false;
    fakegl::renderer = "RIVA TNT";
    queryRenderer();
    fakegl::renderer = "llvmpipe";
    queryRenderer();
    EXPECT_TRUE(rendererQuirks.polygonOffsetWorkaround);
    // Lowered by hand, since another query would leave it set for the tests that follow.
    rendererQuirks.polygonOffsetWorkaround = false;
}

}  // namespace
