// The GLSL entry points: found only on GL 2.0 or newer, each through the
// context query first and the library by plain or decorated name after.
#include "glcaps/Shaders.h"

#include "unit/GlcapsFakeGl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kCalls = {
    "glCreateShader",     "glShaderSource",       "glCompileShader",     "glGetShaderiv",
    "glGetShaderInfoLog", "glDeleteShader",       "glCreateProgram",     "glAttachShader",
    "glLinkProgram",      "glGetProgramiv",       "glGetProgramInfoLog", "glDeleteProgram",
    "glUseProgram",       "glGetUniformLocation", "glUniform1i",         "glUniform1f",
    "glUniform4fv",
};

class ShaderEntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakegl::install();
        shaderCalls = {};
    }
    void TearDown() override {
        shaderCalls = {};
        fakegl::uninstall();
    }
};

TEST_F(ShaderEntryPointsTest, FoundOnlyWithGl2AndEveryCall) {
    const struct {
        const char* version;
        const char* missing;     // a call nobody exports, or null
        const char* fromModule;  // a call only the library exports (decorated), or null
        bool found;
    } cases[] = {
        {"2.0 Mesa", nullptr, nullptr, true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", nullptr, nullptr, true},
        {"1.5 Mesa", nullptr, nullptr, false},
        {"2.1", "glUseProgram", nullptr, false},
        {"2.1", "glUniform4fv", nullptr, false},
        {"2.1", nullptr, "_glUseProgram@4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + (c.missing ? c.missing : "") +
                     (c.fromModule ? c.fromModule : ""));
        fakegl::install();
        shaderCalls = {};
        fakegl::version = c.version;
        for (const std::string& name : kCalls) {
            if (c.missing && name == c.missing) continue;
            if (c.fromModule && "_" + name + "@4" == c.fromModule) continue;
            fakegl::exportFromGl(name);
        }
        if (c.fromModule) fakegl::exportFromModule(c.fromModule);
        EXPECT_EQ(loadShaderEntryPoints(), c.found);
        if (c.found) {
            EXPECT_NE(shaderCalls.createShader, nullptr);
            EXPECT_NE(shaderCalls.useProgram, nullptr);
            EXPECT_NE(shaderCalls.uniform4fv, nullptr);
        }
        // Below GL 2.0 nothing is looked up.
        if (c.version[0] == '1') {
            EXPECT_TRUE(fakegl::lookups.empty());
        }
    }
}

}  // namespace
