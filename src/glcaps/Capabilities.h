// Which effects the window and the GL implementation can carry, decided and
// reported once at start-up.
#pragma once

#include "base/Settings.h"

// What the window and the GL can carry: decided at start-up by glcaps, which
// also steps anisotropyLevel for the keys; render narrows alphaIndexStep and
// shadowMappingSupported to what its probes find.
struct Capabilities {
    bool shadowMappingSupported = true;  // alpha planes and a combine extension exist
    bool glossMappingSupported = true;   // same condition, kept apart for the gloss toggle
    int alphaBits = 0;                   // alpha bits of the window
    int colorBufferBits = 0;             // bits per pixel of the window's colour buffer
    float alphaIndexStep = 0.0f;         // alpha of object index 1: 1/256, 1/4096 or 1/65536
    const char* anisotropyFilterName = nullptr;  // the anisotropic-filter extension, null without
    float maxAnisotropy = 0.0f;                  // largest anisotropy, 1 without the extension
    float anisotropyLevel = 0.0f;                // anisotropy set on textures; keys change it
    int maxTextureSize = 0;                      // largest texture side
    // The largest viewport, GL_MAX_VIEWPORT_DIMS; kLargestWindowSize until
    // queryViewportLimit reads it. The reshape callback draws no larger.
    int maxViewportWidth = kLargestWindowSize;
    int maxViewportHeight = kLargestWindowSize;
    // Shadows, depth textures, their comparison and a third
    // texture unit exist (what depth shadow maps need);
    // queryDepthShadowSupport
    bool depthShadowSupported = false;
};
extern Capabilities caps;

// Reads the window's alpha and colour depth and prints the alpha-plane lines.
void queryAlphaPlanes();
// Prints the combine, multitexture and anisotropy lines; -1 without multitexture.
int reportCapabilities();
// Keys u and U: anisotropyLevel doubled or halved, from the largest back to 1
// and from 1 round to the largest.
void raiseAnisotropyLevel();
void lowerAnisotropyLevel();
// Reads the largest viewport into maxViewportWidth and maxViewportHeight.
void queryViewportLimit();

// Steps of the report: the combine extension found (the NVIDIA one first)
// or null, the anisotropic-filter extension or null, and its largest
// anisotropy (1 when absent or when GL rejects the query).
const char* findTextureEnvCombine();
const char* findAnisotropicFilter();
float queryMaxAnisotropy();

// Whether the depth shadow maps can be drawn: shadow mapping supported,
// GL_ARB_depth_texture and GL_ARB_shadow by whole name, and at least three
// texture units. Prints nothing; the start-up calls it after
// reportCapabilities.
void queryDepthShadowSupport();
