// Which framebuffer-object and separate-blend entry points are found, by GL
// version and extension string, and that a set with one entry point missing
// is not published at all.
#include "glcaps/FastPaths.h"

#include "unit/GlcapsFakeGl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The ten functions that make up one set. The tests export and look up names from this list, and
// extNames derives the other set from it, so a name added here reaches both.
const std::vector<std::string> kCoreNames = {
    "glGenFramebuffers",         "glBindFramebuffer",        "glFramebufferTexture2D",
    "glGenRenderbuffers",        "glBindRenderbuffer",       "glRenderbufferStorage",
    "glFramebufferRenderbuffer", "glCheckFramebufferStatus", "glDeleteFramebuffers",
    "glDeleteRenderbuffers"};

// The EXT set has the same ten functions with the suffix added: glGenFramebuffers becomes
// glGenFramebuffersEXT.
std::vector<std::string> extNames() {
    std::vector<std::string> names;
    for (const std::string& name : kCoreNames) names.push_back(name + "EXT");
    return names;
}

// Runs findFastPaths against a fake GL and reads the result from the global fastPaths. The results
// are cleared along with installing the fake, as the tests call SetUp again for each case and must
// not see an earlier find.
class FastPaths : public ::testing::Test {
protected:
    void SetUp() override {
        fakegl::install();
        fastPaths.framebufferObjectsSupported = false;
        fastPaths.framebufferProcs = {};
        fastPaths.framebufferObjectsName = nullptr;
        fastPaths.blendFuncSeparateProc = nullptr;
        fastPaths.floatTexturesSupported = false;
    }
    void TearDown() override { fakegl::uninstall(); }
};

// What the context offers (version, extensions) is kept apart from what resolves (the exported
// names), since a name may resolve without being offered. expectedGenerator is read just when
// expectedSet is not null.
struct Case {
    const char* name;
    const char* version;
    const char* extensions;
    bool coreExported;              // the core names resolve
    bool extExported;               // the EXT names resolve
    const char* dropped;            // one name that resolves nowhere, or null
    const char* expectedSet;        // framebufferObjectsName, null: none
    const char* expectedGenerator;  // the name genFramebuffers must come from
    const char* blendExported;      // the blend entry point that resolves, or null
    const char* expectedBlend;      // the blend entry point found, or null
};

}  // namespace

// The cases fix the preference: the core names with GL 3.0 or the ARB extension, else the EXT
// names with their extension, else nothing. A set counts only when complete: in the 3.0 case nine
// core names still resolve, but without glCheckFramebufferStatus the EXT set is taken.
TEST_F(FastPaths, PicksTheEntryPointsTheVersionAndExtensionsOffer) {
    const Case cases[] = {
        {"GL 4.5: core names, core blend", "4.5 (Compatibility Profile) Mesa", "", true, true,
         nullptr, "GL 3.0", "glGenFramebuffers", "glBlendFuncSeparate", "glBlendFuncSeparate"},
        {"GL 2.1 with the ARB extension", "2.1 Mesa",
         "GL_ARB_framebuffer_object GL_EXT_framebuffer_object", true, true, nullptr,
         "GL_ARB_framebuffer_object", "glGenFramebuffers", "glBlendFuncSeparate",
         "glBlendFuncSeparate"},
        {"GL 2.1 with only EXT", "2.1", "GL_EXT_framebuffer_object", true, true, nullptr,
         "GL_EXT_framebuffer_object", "glGenFramebuffersEXT", "glBlendFuncSeparate",
         "glBlendFuncSeparate"},
        {"GL 1.3, EXT blend only", "1.3", "GL_EXT_blend_func_separate", true, true, nullptr,
         nullptr, nullptr, "glBlendFuncSeparateEXT", "glBlendFuncSeparateEXT"},
        {"GL 1.1, nothing offered although exported", "1.1", "", true, true, nullptr, nullptr,
         nullptr, "glBlendFuncSeparate", nullptr},
        {"GL 3.0 missing one core entry: the EXT set instead", "3.0", "GL_EXT_framebuffer_object",
         true, true, "glCheckFramebufferStatus", "GL_EXT_framebuffer_object",
         "glGenFramebuffersEXT", "glBlendFuncSeparate", "glBlendFuncSeparate"},
        {"only EXT offered, one EXT entry missing: none", "2.0", "GL_EXT_framebuffer_object", false,
         true, "glRenderbufferStorageEXT", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the EXT set found in the third case would still stand in the fourth, which
        // expects none.
        SetUp();
        fakegl::version = c.version;
        fakegl::extensions = c.extensions;
        if (c.coreExported)
            for (const std::string& name : kCoreNames) fakegl::exportFromGl(name);
        if (c.extExported)
            for (const std::string& name : extNames()) fakegl::exportFromGl(name);
        // Must follow both exports, which would otherwise put the dropped name back.
        if (c.dropped) fakegl::glEntries.erase(c.dropped);
        if (c.blendExported) fakegl::exportFromGl(c.blendExported);

        findFastPaths();

        if (c.expectedSet) {
            EXPECT_TRUE(fastPaths.framebufferObjectsSupported);
            EXPECT_STREQ(c.expectedSet, fastPaths.framebufferObjectsName);
            // The stored pointer does not tell its name, so it is compared with the address the
            // fake gives for the expected one.
            EXPECT_EQ(fakegl::glAddress(c.expectedGenerator),
                      reinterpret_cast<PROC>(fastPaths.framebufferProcs.genFramebuffers));
            // Every member came from the same set.
            std::string suffix =
                std::string(c.expectedSet) == "GL_EXT_framebuffer_object" ? "EXT" : "";
            // Core and ARB share the plain names; just GL_EXT_framebuffer_object adds the suffix.
            // In the 3.0 case this member has to be glCheckFramebufferStatusEXT, and the others
            // must carry the same suffix.
            EXPECT_EQ(fakegl::glAddress("glCheckFramebufferStatus" + suffix),
                      reinterpret_cast<PROC>(fastPaths.framebufferProcs.checkFramebufferStatus));
            EXPECT_EQ(fakegl::glAddress("glRenderbufferStorage" + suffix),
                      reinterpret_cast<PROC>(fastPaths.framebufferProcs.renderbufferStorage));
            EXPECT_EQ(fakegl::glAddress("glDeleteRenderbuffers" + suffix),
                      reinterpret_cast<PROC>(fastPaths.framebufferProcs.deleteRenderbuffers));
        } else {
            EXPECT_FALSE(fastPaths.framebufferObjectsSupported);
            EXPECT_EQ(nullptr, fastPaths.framebufferObjectsName);
            // In the last case glGenFramebuffersEXT does resolve, but glRenderbufferStorageEXT
            // does not, so even the members that were found must stay null.
            EXPECT_EQ(nullptr, fastPaths.framebufferProcs.genFramebuffers);
            EXPECT_EQ(nullptr, fastPaths.framebufferProcs.checkFramebufferStatus);
        }
        // The blend function is looked for independently of the framebuffer set: the GL 1.3 case
        // finds it with no set at all, and the GL 1.1 case leaves it null although the name
        // resolves, because nothing offers it.
        if (c.expectedBlend)
            EXPECT_EQ(fakegl::glAddress(c.expectedBlend),
                      reinterpret_cast<PROC>(fastPaths.blendFuncSeparateProc));
        else EXPECT_EQ(nullptr, fastPaths.blendFuncSeparateProc);
    }
}

// Like the multitexture entry points: the context's lookup first, then the
// library by plain and by decorated name.
TEST_F(FastPaths, FallsBackToTheLibraryByDecoratedName) {
    fakegl::version = "1.4";
    fakegl::extensions = "GL_EXT_framebuffer_object";
    for (const std::string& name : extNames()) fakegl::exportFromModule(name);
    // Leaves the context's lookup with nothing to return, so every address has to come from the
    // library.
    fakegl::glEntries.clear();
    // With the plain name gone, this one function can be found just by its decorated name, while
    // the other nine keep their plain ones; the set must still count as complete.
    fakegl::moduleEntries.erase("glFramebufferTexture2DEXT");
    // Decorated as 32-bit stdcall names are: a leading underscore and the bytes of the arguments,
    // five of 4 bytes here, hence 20, and four for glBlendFuncSeparate, hence 16.
    fakegl::exportFromModule("_glFramebufferTexture2DEXT@20");
    // No blend extension is offered, so version 1.4 alone must be enough for the core name to be
    // looked for.
    fakegl::exportFromModule("_glBlendFuncSeparate@16");

    findFastPaths();

    EXPECT_TRUE(fastPaths.framebufferObjectsSupported);
    EXPECT_EQ(fakegl::moduleAddress("_glFramebufferTexture2DEXT@20"),
              reinterpret_cast<PROC>(fastPaths.framebufferProcs.framebufferTexture2D));
    EXPECT_EQ(fakegl::moduleAddress("glBindFramebufferEXT"),
              reinterpret_cast<PROC>(fastPaths.framebufferProcs.bindFramebuffer));
    EXPECT_EQ(fakegl::moduleAddress("_glBlendFuncSeparate@16"),
              reinterpret_cast<PROC>(fastPaths.blendFuncSeparateProc));
}

// Version strings may carry text after the number, as in "3.0 Mesa". The ATI extension does not
// count, although its name differs from the ARB one in the prefix alone.
TEST_F(FastPaths, FloatTexturesFromGl30OrTheArbExtension) {
    const struct {
        const char* version;
        const char* extensions;
        bool expected;
    } cases[] = {
        {"3.0 Mesa", "", true},
        {"4.5 (Compatibility Profile) Mesa", "", true},
        {"2.1", "GL_ARB_texture_float", true},
        {"2.1", "GL_ATI_texture_float", false},
        {"1.1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.extensions);
        // Clears the flag: the third case sets it, and the fourth has to find it false.
        SetUp();
        fakegl::version = c.version;
        fakegl::extensions = c.extensions;
        findFastPaths();
        EXPECT_EQ(c.expected, fastPaths.floatTexturesSupported);
    }
}
