// The capability report against fake GLs: the lines it prints, in order,
// and what each capability decides.
#include "glcaps/Capabilities.h"

#include "glcaps/Multitexture.h"
#include "unit/GlcapsFakeGl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Key under which the tests store the maximum anisotropy that the fake driver reports in
// fakegl::floats.
constexpr GLenum kMaxAnisotropyQuery = 0x84FF;
constexpr GLenum kArbMaxUnits = 0x84E2;

// Holds copies of the strings, so a recorded box stays readable after the call that showed it has
// returned.
struct Box {
    std::string text, caption;
    UINT type;
};
std::vector<Box> boxes;

// Stands in for the message box so that no window waits for a click; the report gets IDOK at once
// and carries on.
int recordBox(const char* text, const char* caption, UINT type) {
    boxes.push_back({text, caption, type});
    std::fputs("[box answered]\n", stderr);  // shows where the box falls among the error lines
    return IDOK;
}

class Report : public ::testing::Test {
protected:
    void SetUp() override {
        fakegl::install();
        boxes.clear();
        setMessageBoxHandler(recordBox);
        // Both support flags start true because the queries take support away: a test that finds
        // them false knows that a query cleared them. The fields below start at zero or null,
        // values a completed report replaces, such as 8192 for the texture size, so an untouched
        // field shows how far the report got.
        caps.shadowMappingSupported = true;
        caps.glossMappingSupported = true;
        caps.alphaBits = 0;
        caps.colorBufferBits = 0;
        caps.alphaIndexStep = 0.0f;
        caps.anisotropyFilterName = nullptr;
        caps.maxAnisotropy = 0.0f;
        caps.anisotropyLevel = 0.0f;
        caps.maxTextureSize = 0;
        fakegl::integers[GL_MAX_TEXTURE_SIZE] = 8192;
        fakegl::integers[kArbMaxUnits] = 8;
        fakegl::floats[kMaxAnisotropyQuery] = 16.0f;
        // Names in the extension string aren't enough for multitexture; its entry points have to
        // be found too, so the usual ARB pair is exported for every test.
        fakegl::exportFromGl("glActiveTextureARB");
        fakegl::exportFromGl("glMultiTexCoord2fARB");
    }
    void TearDown() override {
        setMessageBoxHandler(nullptr);
        fakegl::uninstall();
    }

    // The printed text is the return value, so the status comes back through the pointer. Only
    // stdout is captured here; a test that wants the error lines has to capture stderr around this
    // call.
    static std::string runReport(int* status) {
        ::testing::internal::CaptureStdout();
        *status = reportCapabilities();
        return ::testing::internal::GetCapturedStdout();
    }
    static std::string runAlphaQuery() {
        ::testing::internal::CaptureStdout();
        queryAlphaPlanes();
        return ::testing::internal::GetCapturedStdout();
    }
};

const char* const kNoAlphaLines =
    "Enough alpha plane is not supported (disable shadows).\n"
    "Enough alpha plane is not supported (disable gloss mapping).\n";

// The rows sit on both sides of each limit: 3 bits are too few and 4 are enough, up to 8 bits give
// a step of 1/256, 9 to 12 give 1/4096, and 13 to 16 give 1/65536. The steps are powers of two, so
// they compare exactly as floats.
TEST_F(Report, AlphaPlanesDecidePrecisionAndSupport) {
    struct Case {
        int bits;
        const char* output;
        bool supported;
        float step;
    };
    const Case cases[] = {
        {0, kNoAlphaLines, false, 1.0f / 256},
        {3, kNoAlphaLines, false, 1.0f / 256},
        {4, "4 bits Alpha plane is supported.\n", true, 1.0f / 256},
        {8, "8 bits Alpha plane is supported.\n", true, 1.0f / 256},
        {9, "9 bits Alpha plane is supported.\n", true, 1.0f / 4096},
        {12, "12 bits Alpha plane is supported.\n", true, 1.0f / 4096},
        {13, "13 bits Alpha plane is supported.\n", true, 1.0f / 65536},
        {16, "16 bits Alpha plane is supported.\n", true, 1.0f / 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // The 0 and 3 bit rows leave both flags false. Setting them again lets each row show its
        // own result instead of the one before.
        caps.shadowMappingSupported = caps.glossMappingSupported = true;
        fakegl::integers[GL_ALPHA_BITS] = c.bits;
        fakegl::glutBufferSize = 16;
        EXPECT_EQ(runAlphaQuery(), c.output);
        EXPECT_EQ(caps.alphaBits, c.bits);
        EXPECT_EQ(caps.colorBufferBits, 16);
        EXPECT_EQ(caps.shadowMappingSupported, c.supported);
        EXPECT_EQ(caps.glossMappingSupported, c.supported);
        EXPECT_EQ(caps.alphaIndexStep, c.step);
    }
}

TEST_F(Report, CapableSystemPrintsItsLinesInOrder) {
    fakegl::extensions =
        "GL_ARB_multitexture GL_EXT_texture_env_combine GL_EXT_texture_filter_anisotropic";
    // Starts at a value the test doesn't accept, so the 0 below must have come from the report.
    int status = 1;
    EXPECT_EQ(runReport(&status),
              "GL_EXT_texture_env_combine is supported.\n"
              "GL_ARB_multitexture is supported.\n"
              "GL_EXT_texture_filter_anisotropic (max anisotropy: 16) is supported.\n");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(caps.shadowMappingSupported);
    EXPECT_TRUE(caps.glossMappingSupported);
    EXPECT_STREQ(caps.anisotropyFilterName, "GL_EXT_texture_filter_anisotropic");
    EXPECT_EQ(caps.maxAnisotropy, 16.0f);
    // The starting level is 2 although the driver offers 16; the maximum is only the limit for
    // later changes.
    EXPECT_EQ(caps.anisotropyLevel, 2.0f);
    EXPECT_EQ(caps.maxTextureSize, 8192);
    EXPECT_EQ(textureUnits.textureUnitCount, 8);
    EXPECT_TRUE(boxes.empty());
}

// The NV name wins although the EXT name comes first in the string, and only the chosen one is
// printed. Without the anisotropic extension there is no line for it, and both the maximum and the
// level fall back to 1.
TEST_F(Report, NvidiaCombineIsPreferred) {
    fakegl::extensions =
        "GL_EXT_texture_env_combine GL_NV_texture_env_combine4 GL_ARB_multitexture";
    int status = 1;
    EXPECT_EQ(runReport(&status),
              "GL_NV_texture_env_combine4 is supported.\n"
              "GL_ARB_multitexture is supported.\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(caps.anisotropyFilterName, nullptr);
    EXPECT_EQ(caps.maxAnisotropy, 1.0f);
    EXPECT_EQ(caps.anisotropyLevel, 1.0f);
}

TEST_F(Report, MissingCombineAfterEightAlphaBits) {
    fakegl::extensions = "GL_ARB_multitexture";
    fakegl::integers[GL_ALPHA_BITS] = 8;
    ::testing::internal::CaptureStdout();
    // The alpha query runs first and leaves both features on with 8 bits. It is the missing
    // combiner in the report that turns them off, and that alone isn't a failure: the status stays
    // 0.
    queryAlphaPlanes();
    int status = reportCapabilities();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "8 bits Alpha plane is supported.\n"
              "Texture env combine extension is not supported (disable shadows, gloss mapping).\n"
              "GL_ARB_multitexture is supported.\n");
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(caps.shadowMappingSupported);
    EXPECT_FALSE(caps.glossMappingSupported);
}

TEST_F(Report, AnisotropyLineAndLevel) {
    struct Case {
        float reported;
        // The front entry is returned first. With {GL_NO_ERROR, GL_INVALID_ENUM} the error comes
        // after the query and the maximum becomes 1; with the two swapped it was there before the
        // query, and the reported 8 stands.
        std::deque<GLenum> errors;  // what glGetError returns around the query
        const char* number;
        float max;
        float level;
    };
    // clang-format off
    const Case cases[] = {
        {16.0f, {}, "16", 16.0f, 2.0f},
        {1.5f, {}, "1", 1.5f, 1.0f},
        {2.0f, {}, "2", 2.0f, 2.0f},
        {1.99f, {}, "1", 1.99f, 1.0f},
        {16.0f, {GL_NO_ERROR, GL_INVALID_ENUM}, "1", 1.0f, 1.0f},  // query rejected
        {8.0f, {GL_INVALID_ENUM, GL_NO_ERROR}, "8", 8.0f, 2.0f},   // stale error cleared first
        {8.0f, {GL_NO_ERROR, GL_INVALID_OPERATION}, "8", 8.0f, 2.0f},
        {-2.5f, {}, "-2", -2.5f, 1.0f},                       // toward zero
        {3e9f, {}, "2147483647", 3e9f, 2.0f},                 // beyond an int: clamped
        {std::nanf(""), {}, "0", std::nanf(""), 1.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        // Each row installs the fake again and then repeats the exports and the extension list, so
        // that no error left in the queue by one row reaches the next.
        fakegl::install();
        fakegl::exportFromGl("glActiveTextureARB");
        fakegl::exportFromGl("glMultiTexCoord2fARB");
        fakegl::extensions = "GL_ARB_multitexture GL_EXT_texture_filter_anisotropic";
        fakegl::floats[kMaxAnisotropyQuery] = c.reported;
        fakegl::errors = c.errors;
        int status = 1;
        std::string output = runReport(&status);
        EXPECT_EQ(status, 0);
        std::string expected = std::string("GL_EXT_texture_filter_anisotropic (max anisotropy: ") +
                               c.number + ") is supported.\n";
        // Must stop the test when it fails: with a shorter output the unsigned subtraction below
        // would wrap and substr would throw.
        ASSERT_GE(output.size(), expected.size());
        // Only the end is compared, because the combiner and multitexture lines are printed before
        // this one.
        EXPECT_EQ(output.substr(output.size() - expected.size()), expected);
        // A NaN is unequal even to itself, so EXPECT_EQ could not pass for that row.
        if (std::isnan(c.max)) {
            EXPECT_TRUE(std::isnan(caps.maxAnisotropy)) << caps.maxAnisotropy;
        } else {
            EXPECT_EQ(caps.maxAnisotropy, c.max);
        }
        EXPECT_EQ(caps.anisotropyLevel, c.level);
    }
}

TEST_F(Report, NoMultitextureFailsAfterTheBox) {
    fakegl::extensions = "GL_EXT_texture_env_combine GL_EXT_texture_filter_anisotropic";
    ::testing::internal::CaptureStderr();
    int status = 0;
    std::string output = runReport(&status);
    std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, -1);
    EXPECT_EQ(output, "GL_EXT_texture_env_combine is supported.\n");
    EXPECT_EQ(errors, "[box answered]\nMulti texture extension is required.\n");
    // Stops the test if there is no box, since the lines below index boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Multi texture extension is required.");
    EXPECT_EQ(boxes[0].caption, "Initialize Failure");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    // Nothing after the failure ran.
    EXPECT_EQ(caps.anisotropyFilterName, nullptr);
    EXPECT_EQ(caps.anisotropyLevel, 0.0f);
    EXPECT_EQ(caps.maxTextureSize, 0);
}

TEST_F(Report, OnlySgisStillStarts) {
    fakegl::install();
    fakegl::extensions = "GL_EXT_texture_env_combine GL_SGIS_multitexture";
    fakegl::exportFromGl("glSelectTextureSGIS");
    fakegl::exportFromGl("glMTexCoord2fSGIS");
    int status = 1;
    EXPECT_EQ(runReport(&status),
              "GL_EXT_texture_env_combine is supported.\n"
              "GL_SGIS_multitexture is supported.\n");
    EXPECT_EQ(status, 0);
    // The SGIS path ends with two texture units, and the report still succeeds.
    EXPECT_EQ(textureUnits.textureUnitCount, 2);
}

}  // namespace

namespace {

// Depth shadow maps: shadow mapping, both extensions by their
// whole names and a third texture unit; the check prints nothing.
TEST_F(Report, DepthShadowsNeedBothExtensionsByWholeNameAndThreeUnits) {
    struct Case {
        const char* extensions;
        int units;
        bool supported;
    };
    // The second row shows that three units are enough and that the order of the names is free.
    // "GL_ARB_shadow_ambient" contains "GL_ARB_shadow", so the plain substring search of
    // hasExtension would accept it; this check must compare whole names.
    const Case cases[] = {
        {"GL_ARB_multitexture GL_ARB_depth_texture GL_ARB_shadow", 8, true},
        {"GL_ARB_shadow GL_ARB_depth_texture", 3, true},
        {"GL_ARB_multitexture GL_ARB_depth_texture GL_ARB_shadow", 2, false},
        {"GL_ARB_depth_texture GL_ARB_shadow_ambient", 8, false},
        {"GL_ARB_depth_texture_extra GL_ARB_shadow", 8, false},
        {"GL_ARB_shadow", 8, false},
        {"", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extensions) + ", units " + std::to_string(c.units));
        fakegl::extensions = c.extensions;
        fakegl::integers[kArbMaxUnits] = c.units;
        // Starts at the opposite of the expected answer, so the query has to write the flag in
        // both directions to pass.
        caps.depthShadowSupported = !c.supported;
        ::testing::internal::CaptureStdout();
        queryDepthShadowSupport();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(caps.depthShadowSupported, c.supported);
    }
    fakegl::extensions = nullptr;
    queryDepthShadowSupport();
    EXPECT_FALSE(caps.depthShadowSupported) << "no extension string at all";
    // Without shadow mapping (too few alpha planes, no combiner) there are
    // no shadows for the depth maps to draw.
    fakegl::extensions = "GL_ARB_depth_texture GL_ARB_shadow";
    fakegl::integers[kArbMaxUnits] = 8;
    // The names and the unit count are sufficient now, which leaves shadow mapping as the one
    // condition not met.
    caps.shadowMappingSupported = false;
    queryDepthShadowSupport();
    EXPECT_FALSE(caps.depthShadowSupported) << "without shadow mapping";
}

}  // namespace
