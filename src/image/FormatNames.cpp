/*
 * Turns a loosely written texture format name into the number glTexImage2D takes. The name is
 * first brought to the full GL spelling, then looked up in two constant tables, and the GL version
 * decides whether an enum or a component count comes back. An unknown name is no error: it ends as
 * plain RGB.
 */
#include "image/FormatNames.h"

#include <GL/gl.h>

#include "glcaps/GlQueries.h"

namespace {

struct FormatEntry {
    const char* name;
    int value;       // from GL 1.1 on
    int components;  // below GL 1.1; 3 stands for "no such count"
};

const FormatEntry kFormats[] = {
    {"GL_ALPHA", GL_ALPHA, 3},
    {"GL_ALPHA4", GL_ALPHA4, 3},
    {"GL_ALPHA8", GL_ALPHA8, 3},
    {"GL_ALPHA12", GL_ALPHA12, 3},
    {"GL_ALPHA16", GL_ALPHA16, 3},
    {"1", 1, 1},
    {"GL_LUMINANCE", GL_LUMINANCE, 1},
    {"GL_LUMINANCE4", GL_LUMINANCE4, 1},
    {"GL_LUMINANCE8", GL_LUMINANCE8, 1},
    {"GL_LUMINANCE12", GL_LUMINANCE12, 1},
    {"GL_LUMINANCE16", GL_LUMINANCE16, 1},
    {"2", 2, 2},
    {"GL_LUMINANCE_ALPHA", GL_LUMINANCE_ALPHA, 2},
    {"GL_LUMINANCE4_ALPHA4", GL_LUMINANCE4_ALPHA4, 2},
    {"GL_LUMINANCE6_ALPHA2", GL_LUMINANCE6_ALPHA2, 2},
    {"GL_LUMINANCE8_ALPHA8", GL_LUMINANCE8_ALPHA8, 2},
    {"GL_LUMINANCE12_ALPHA4", GL_LUMINANCE12_ALPHA4, 2},
    {"GL_LUMINANCE12_ALPHA12", GL_LUMINANCE12_ALPHA12, 2},
    {"GL_LUMINANCE16_ALPHA16", GL_LUMINANCE16_ALPHA16, 2},
    {"GL_INTENSITY", GL_INTENSITY, 3},
    {"GL_INTENSITY4", GL_INTENSITY4, 3},
    {"GL_INTENSITY8", GL_INTENSITY8, 3},
    {"GL_INTENSITY12", GL_INTENSITY12, 3},
    {"GL_INTENSITY16", GL_INTENSITY16, 3},
    {"3", 3, 3},
    {"GL_RGB", GL_RGB, 3},
    {"GL_R3_G3_B2", GL_R3_G3_B2, 3},
    {"GL_RGB4", GL_RGB4, 3},
    {"GL_RGB5", GL_RGB5, 3},
    {"GL_RGB8", GL_RGB8, 3},
    {"GL_RGB10", GL_RGB10, 3},
    {"GL_RGB12", GL_RGB12, 3},
    {"GL_RGB16", GL_RGB16, 3},
    {"4", 4, 4},
    {"GL_RGBA", GL_RGBA, 4},
    {"GL_RGBA2", GL_RGBA2, 4},
    {"GL_RGBA4", GL_RGBA4, 4},
    {"GL_RGB5_A1", GL_RGB5_A1, 4},
    {"GL_RGBA8", GL_RGBA8, 4},
    {"GL_RGB10_A2", GL_RGB10_A2, 4},
    {"GL_RGBA12", GL_RGBA12, 4},
    {"GL_RGBA16", GL_RGBA16, 4},
};

// First match wins, so each name comes before the shorter ones it contains.
const FormatEntry kCompressed[] = {
    {"GL_COMPRESSED_ALPHA", GL_ALPHA, 3},
    {"GL_COMPRESSED_LUMINANCE_ALPHA", GL_LUMINANCE_ALPHA, 3},
    {"GL_COMPRESSED_LUMINANCE", GL_LUMINANCE, 3},
    {"GL_COMPRESSED_INTENSITY", GL_INTENSITY, 3},
    {"GL_COMPRESSED_RGBA", GL_RGBA, 3},
    {"GL_COMPRESSED_RGB", GL_RGB, 3},
};

// Replaces the first shortForm by longForm unless longForm is already there;
// longForm contains shortForm, so replaceAll stops after the first one.
void expandShortForm(String& name, const char* shortForm, const char* longForm) {
    // Without this test GL_LUMINANCE8, which already contains _L, would become
    // GL_LUMINANCEUMINANCE8.
    if (name.find(longForm) != 0) return;
    name.replaceAll(shortForm, longForm);
}

}  // namespace

// For example l8_a8 becomes GL_L8_A8, then GL_L8_ALPHA8, then GL_LUMINANCE8_ALPHA8.
String normalizedFormatName(String name) {
    bool componentCount = name.length > 0 && name.data[0] >= '1' && name.data[0] <= '4';
    name.toUpper();
    if (!componentCount && left(name, 3) != "GL_") name = "GL_" + name;
    // RGB names keep their short _A because the table spells them so: GL_RGB5_A1 would turn into
    // GL_RGB5_ALPHA1, match nothing and lose its alpha to the GL_RGB default.
    if (name.find("RGB") == 0) expandShortForm(name, "_A", "_ALPHA");
    expandShortForm(name, "_L", "_LUMINANCE");
    expandShortForm(name, "_I", "_INTENSITY");
    expandShortForm(name, "_C", "_COMPRESSED");
    return name;
}

int internalFormatForVersion(String name, float version) {
    name = normalizedFormatName(name);
    // openGlVersion narrows its parsed number to float, so a version text of 1.1 equals 1.1f and
    // passes.
    bool enums = version >= 1.1f;
    int result = enums ? GL_RGB : 3;
    if (enums) {
        // A compressed name yields only its base format, so c_rgba gives GL_RGBA. This is a
        // default that an exact match in kFormats would replace; below 1.1 it is skipped and the
        // result stays 3.
        for (const FormatEntry& entry : kCompressed) {
            if (name.find(entry.name) != 0) {
                result = entry.value;
                break;
            }
        }
    }
    for (const FormatEntry& entry : kFormats)
        if (name == entry.name) return enums ? entry.value : entry.components;
    return result;
}

// Reads GL_VERSION again at each call. Without a version string openGlVersion gives 1.0, so
// component counts come back.
int internalFormatFromName(String name) { return internalFormatForVersion(name, openGlVersion()); }
