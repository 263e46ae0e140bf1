/*
 * Fills caps from values read through glSource and reports the outcome on the console. The shadow
 * and gloss flags start true and are only ever cleared here, first by queryAlphaPlanes for too few
 * alpha bits, then by reportCapabilities for a missing combine extension. queryDepthShadowSupport
 * reads the shadow flag, so it has to run after both. The two anisotropy steppers rely on the
 * maximum that reportCapabilities stores.
 */
#include "glcaps/Capabilities.h"

#include "base/Errors.h"
#include "base/Settings.h"
#include "core/String.h"
#include "glcaps/GlQueries.h"
#include "glcaps/GlSource.h"
#include "glcaps/Multitexture.h"
#include "platform/Platform.h"

#include <GL/glut.h>

#include <cmath>
#include <cstring>

Capabilities caps;

namespace {
constexpr const char* kNvCombine = "GL_NV_texture_env_combine4";
constexpr const char* kExtCombine = "GL_EXT_texture_env_combine";
constexpr const char* kAnisotropic = "GL_EXT_texture_filter_anisotropic";

// Truncates toward zero; values an int cannot hold are clamped, NaN gives 0.
int truncatedInt(float value) {
    if (!(value == value)) return 0;
    // As a float this constant rounds up to 2147483648, so every value that passes both range
    // tests fits an int.
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

// A whole entry of the extension string: "GL_ARB_shadow" is also the start
// of "GL_ARB_shadow_ambient", which would pass a plain substring test.
bool hasWholeExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glSource.getGlString(GL_EXTENSIONS));
    if (!list) return false;
    size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        // The byte before a match is read only when the match is not at the start of the list. The
        // byte after it is at worst the terminating zero.
        bool starts = at == list || at[-1] == ' ';
        bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}
}  // namespace

void queryAlphaPlanes() {
    caps.colorBufferBits = glSource.getGlutState(GLUT_WINDOW_BUFFER_SIZE);
    glSource.getGlIntegers(GL_ALPHA_BITS, &caps.alphaBits);
    if (caps.alphaBits < 4) {
        caps.shadowMappingSupported = false;
        consoleLine("Enough alpha plane is not supported (disable shadows).");
        caps.glossMappingSupported = false;
        consoleLine("Enough alpha plane is not supported (disable gloss mapping).");
    }
    if (caps.shadowMappingSupported && caps.glossMappingSupported) {
        consoleLine(intToString(caps.alphaBits) + " bits Alpha plane is supported.");
    }
    // The bit count is rounded up to 8, 12 or 16: a 10-bit alpha plane takes 12 and so a step of
    // 1/4096. Fewer than 8 bits still give 1/256.
    int precision = caps.alphaBits <= 8 ? 8 : caps.alphaBits <= 12 ? 12 : 16;
    caps.alphaIndexStep = static_cast<float>(1.0 / std::ldexp(1.0, precision));
}

const char* findTextureEnvCombine() {
    if (hasExtension(kNvCombine)) return kNvCombine;
    if (hasExtension(kExtCombine)) return kExtCombine;
    return nullptr;
}

const char* findAnisotropicFilter() { return hasExtension(kAnisotropic) ? kAnisotropic : nullptr; }

float queryMaxAnisotropy() {
    if (!findAnisotropicFilter()) return 1.0f;
    // Takes out an error left by an earlier call, so that the check below speaks for this query.
    glSource.getGlError();
    float value = 1.0f;
    glSource.getGlFloats(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
    if (glSource.getGlError() == GL_INVALID_ENUM) return 1.0f;
    return value;
}

// Only missing multitexture is fatal; without a combine extension the start-up goes on with
// shadows and gloss mapping off. On the -1 return the anisotropy fields and maxTextureSize have
// not been set.
int reportCapabilities() {
    const char* combine = findTextureEnvCombine();
    if (combine) {
        consoleLine(String(combine) + " is supported.");
    } else {
        caps.shadowMappingSupported = false;
        caps.glossMappingSupported = false;
        consoleLine(
            "Texture env combine extension is not supported (disable shadows, gloss mapping).");
    }

    const char* multitexture = chooseMultitexture();
    if (!multitexture) {
        const char* text = "Multi texture extension is required.";
        showMessageBox(nullptr, text, "Initialize Failure", MB_ICONERROR);
        errorLine(text);
        return -1;
    }
    consoleLine(String(multitexture) + " is supported.");

    caps.anisotropyFilterName = findAnisotropicFilter();
    caps.maxAnisotropy = queryMaxAnisotropy();
    if (caps.anisotropyFilterName) {
        String line;
        formatString(line, "%s (max anisotropy: %d) is supported.", caps.anisotropyFilterName,
                     truncatedInt(caps.maxAnisotropy));
        consoleLine(line);
    }
    // Starts at 2 where the maximum allows it, otherwise at 1, which is also where the steppers
    // wrap.
    caps.anisotropyLevel = caps.maxAnisotropy >= 2.0f ? 2.0f : 1.0f;
    glSource.getGlIntegers(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    return 0;
}

// With a maximum of 16, a level of 2 goes to 4, 8, 16 and then 1. With a maximum of 1 it stays at
// 1.
void raiseAnisotropyLevel() {
    caps.anisotropyLevel *= 2.0f;
    if (caps.anisotropyLevel > caps.maxAnisotropy) caps.anisotropyLevel = 1.0f;
}

// With a maximum of 16, a level of 2 goes to 1, and the next step gives 0.5, which wraps to 16.
void lowerAnisotropyLevel() {
    caps.anisotropyLevel *= 0.5f;
    if (caps.anisotropyLevel < 1.0f) caps.anisotropyLevel = caps.maxAnisotropy;
}

void queryViewportLimit() {
    // Starting from the cap means that a query which writes nothing leaves that cap in force.
    GLint dims[2] = {kLargestWindowSize, kLargestWindowSize};
    glSource.getGlIntegers(GL_MAX_VIEWPORT_DIMS, dims);
    // A GL that answers nonsense leaves the limit X sets.
    if (dims[0] > 0)
        caps.maxViewportWidth = dims[0] < kLargestWindowSize ? dims[0] : kLargestWindowSize;
    if (dims[1] > 0)
        caps.maxViewportHeight = dims[1] < kLargestWindowSize ? dims[1] : kLargestWindowSize;
}

void queryDepthShadowSupport() {
    // Zero stands if the query writes nothing, and the feature then stays off.
    GLint units = 0;
    glSource.getGlIntegers(GL_MAX_TEXTURE_UNITS_ARB, &units);
    // They replace the index maps while shadows are on, which needs the
    // alpha planes and the combiner all the same.
    caps.depthShadowSupported = caps.shadowMappingSupported &&
                                hasWholeExtension("GL_ARB_depth_texture") &&
                                hasWholeExtension("GL_ARB_shadow") && units >= 3;
}
