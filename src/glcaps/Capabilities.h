// Which effects the window and the GL implementation can carry, decided and
// reported once at start-up.
#pragma once

extern bool shadowMappingSupported;       // alpha planes and a combine extension exist
extern bool glossMappingSupported;        // same condition, kept apart for the gloss toggle
extern int alphaBits;                     // alpha bits of the window
extern int colorBufferBits;               // bits per pixel of the window's colour buffer
extern float alphaIndexStep;              // alpha of object index 1: 1/256, 1/4096 or 1/65536
extern const char* anisotropyFilterName;  // the anisotropic-filter extension, null without
extern float maxAnisotropy;               // largest anisotropy, 1 without the extension
extern float anisotropyLevel;             // anisotropy set on textures; keys change it
extern int maxTextureSize;                // largest texture side
// The largest viewport, GL_MAX_VIEWPORT_DIMS; kLargestWindowSize until
// queryViewportLimit reads it. The reshape callback draws no larger.
extern int maxViewportWidth, maxViewportHeight;
extern bool depthShadowSupported;  // shadows, depth textures, their comparison and a third
                                   // texture unit exist (what depth shadow maps need);
                                   // queryDepthShadowSupport

// Reads the window's alpha and colour depth and prints the alpha-plane lines.
void queryAlphaPlanes();
// Prints the combine, multitexture and anisotropy lines; -1 without multitexture.
int reportCapabilities();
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
