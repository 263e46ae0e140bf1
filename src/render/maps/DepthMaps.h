// Depth shadow maps beside the index maps, the other map kind: the
// same lights, shadow cameras, map sizes and light patterns, but each map
// stores the depth of the nearest surface seen from the light, and the lit
// passes compare a fragment's own depth from the light with it (r <= map).
#pragma once

#include <GL/gl.h>

#ifndef GL_TEXTURE_COMPARE_MODE_ARB
#define GL_TEXTURE_COMPARE_MODE_ARB 0x884C
#endif
#ifndef GL_TEXTURE_COMPARE_FUNC_ARB
#define GL_TEXTURE_COMPARE_FUNC_ARB 0x884D
#endif
#ifndef GL_COMPARE_R_TO_TEXTURE_ARB
#define GL_COMPARE_R_TO_TEXTURE_ARB 0x884E
#endif
#ifndef GL_DEPTH_TEXTURE_MODE_ARB
#define GL_DEPTH_TEXTURE_MODE_ARB 0x884B
#endif
#ifndef GL_DEPTH_COMPONENT24_ARB
#define GL_DEPTH_COMPONENT24_ARB 0x81A6
#endif

constexpr int kComparisonTextureUnit = 2;  // unit of the depth map in the light passes
constexpr float kDepthBiasFactor = 1.0f;   // polygon-offset factor of one bias step
constexpr float kDepthBiasUnits = 2.0f;    // polygon-offset units of one bias step
constexpr float kDepthBiasStep = 0.5f;     // bias steps added or taken by keys a and A

// Deletes the depth maps and, when inForce, makes them anew at the shadow
// maps' size with the comparison set, and gives the projection and
// comparison units their environments. Called after createShadowTextures.
void createDepthTextures(bool inForce);
// Light's depth map from its shadow camera, copied into its depth texture;
// through the back buffer also its pattern into the colour of its shadow
// texture (with the maps' framebuffers the pattern is there already).
// Drawn in place of the index pass while depth maps are in force.
void renderDepthMap(int light);
// The casters of the depth pass: the lit geometry itself, not the index
// lists' enlarged shells, whose depth would lie in front of every surface.
void drawDepthScene();
// The comparison unit for light's pass (with the eye view on the model-view
// stack, after setLightAndTexGen): its depth map, the projection planes and
// the R plane that yields the depth the light's camera gave the point.
void beginDepthComparison(int light);
// The comparison unit off again.
void endDepthComparison();
// The R plane of light space for the current light type: r / q is the
// shadow camera's window depth, as the depth buffer stored it.
void depthPlaneR(float plane[4]);
