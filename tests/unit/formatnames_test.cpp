// The names of texture formats by GL version, and their normal form.
#include "image/FormatNames.h"

#include <gtest/gtest.h>

namespace {

// Two tables drive the tests. The first sends each name through internalFormatForVersion at
// versions 1.0, 1.1 and 4.5, and the second sends names through normalizedFormatName. Names match
// in either case and with or without the GL_ prefix, so "rgba" and "RGBA" give the same result.
struct FormatCase {
    const char* name;
    int onGl11;  // GL 1.1 and later
    int onGl10;  // GL 1.0: a component count
};

// Values as GL 1.1 defines them, written out rather than taken from gl.h.
const FormatCase kCases[] = {
    {"RGB", 0x1907, 3},
    {"RGBA", 0x1908, 4},
    {"rgba", 0x1908, 4},
    {"gl_rgb5_a1", 0x8057, 4},
    {"RGB10_A2", 0x8059, 4},
    {"GL_R3_G3_B2", 0x2A10, 3},
    {"r3_g3_b2", 0x2A10, 3},
    {"GL_INTENSITY", 0x8049, 3},
    {"i16", 0x804D, 3},
    {"a8", 0x803C, 3},
    {"GL_ALPHA8", 0x803C, 3},
    {"alpha", 0x1906, 3},
    {"l", 0x1909, 1},
    {"luminance16", 0x8042, 1},
    {"L8_A8", 0x8045, 2},
    {"l4_a4", 0x8043, 2},
    {"luminance_alpha", 0x190A, 2},
    {"L16_ALPHA16", 0x8048, 2},
    {"la8", 0x1907, 3},
    {"C_RGBA", 0x1908, 3},
    {"C_LUMINANCE_ALPHA", 0x190A, 3},
    {"c_l_a", 0x190A, 3},
    {"C_RGB", 0x1907, 3},
    {"c_a", 0x1906, 3},
    {"c_i", 0x8049, 3},
    {"c_l", 0x1909, 3},
    {"GL_COMPRESSED_RGBA_S3TC_DXT5", 0x1908, 3},
    {"GL_COMPRESSED_RGB_FXT1", 0x1907, 3},
    {"gl_compressed_rgba_arb", 0x1908, 3},
    {"rgba12", 0x805A, 4},
    {"RGB16", 0x8054, 3},
    {"rgba2", 0x8055, 4},
    {"1", 1, 1},
    {"2", 2, 2},
    {"3", 3, 3},
    {"4", 4, 4},
    {"0", 0x1907, 3},
    {"5", 0x1907, 3},
    {"", 0x1907, 3},
    {"BGRA", 0x1907, 3},
    {"GL_RGBA8_EXTRA", 0x1907, 3},
};

TEST(FormatNames, ResolveOnEachVersion) {
    for (const FormatCase& c : kCases) {
        // A name that is not recognised, such as "BGRA", falls back to 0x1907, or to 3 components
        // on GL 1.0. The digits "1" to "4" give their own number on each version.
        EXPECT_EQ(internalFormatForVersion(c.name, 1.1f), c.onGl11) << '"' << c.name << '"';
        EXPECT_EQ(internalFormatForVersion(c.name, 4.5f), c.onGl11) << '"' << c.name << '"';
        EXPECT_EQ(internalFormatForVersion(c.name, 1.0f), c.onGl10) << '"' << c.name << '"';
    }
}

TEST(FormatNames, Normalise) {
    // The name is put in upper case, its short letters are spelled out and GL_ is added: "c_l_a"
    // becomes GL_COMPRESSED_LUMINANCE_ALPHA. A name starting with a component count from the
    // table, like "4" or "1a", gets no prefix, whereas "0" does.
    const std::pair<const char*, const char*> cases[] = {
        {"a8", "GL_ALPHA8"},
        {"L8_A8", "GL_LUMINANCE8_ALPHA8"},
        {"i16", "GL_INTENSITY16"},
        {"c_rgb", "GL_COMPRESSED_RGB"},
        {"rgba", "GL_RGBA"},
        {"la8", "GL_LUMINANCEA8"},
        {"0", "GL_0"},
        {"", "GL_"},
        {"4", "4"},
        {"1a", "1A"},
        {"Gl_rgb5_a1", "GL_RGB5_A1"},
        {"gl_a_a", "GL_ALPHA_A"},      // only the first short form grows
        {"GL_ALPHA_A", "GL_ALPHA_A"},  // already spelled out: left alone
        {"c_l_a", "GL_COMPRESSED_LUMINANCE_ALPHA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(normalizedFormatName(c.first).data), c.second) << c.first;
}

}  // namespace
