// GL version, extension and renderer queries; they need a current context.
#pragma once

#include "core/String.h"

// What the renderer's name tells of its faults: written by queryRenderer
// (glcaps) alone.
struct RendererQuirks {
    // A RIVA TNT (the renderer name contains "TNT"): its light passes get polygon
    // offset, its shadow maps nearest-point filtering, its lights start parallel.
    // Set once, never cleared.
    bool polygonOffsetWorkaround = false;
    // The renderer is Mesa's llvmpipe, or zink over lavapipe, which samples
    // with llvmpipe's code (its renderer name says llvmpipe in brackets): the
    // anisotropic sampler takes as many samples as a footprint is long,
    // whatever the level: seconds a frame on a projected texture whose q
    // crosses zero, or in a light's view, whose square picture is stretched
    // over the window. queryRenderer sets it; the texture set-up and the frame
    // read it.
    bool anisotropyUnbounded = false;
    // The renderer is Mesa's zink, on which a display list that mixes triangle
    // strips with separate triangles costs more time and memory at every call
    // (Mesa 22.3 over lavapipe: 5 ms a call after 50 frames, 45 ms after 600).
    // queryRenderer sets it; the meshes draw such strips as triangles.
    bool mixedStripListsGrow = false;
    // The same renderer keeps some memory and time at every display-list call
    // of any content (about 2.5 KiB a call; immediate mode stays flat).
    // queryRenderer sets it; the scene's list calls run the lists' builders.
    bool listCallsGrow = false;
    // Zink over lavapipe leaves the drawing of frame after frame undone, then
    // does it all in one frame: a pause that grows with the run (a quarter
    // second after a thousand frames) and memory that grows with it. Waiting
    // for the frame (glFinish) does not stop it; reading one of its pixels
    // does. queryRenderer sets it; the frame loop reads a pixel of each frame.
    bool framesPileUp = false;
};
extern RendererQuirks rendererQuirks;

// The version number from the first three characters of GL_VERSION, at least 1.0.
float openGlVersion();
// Plain case-sensitive substring test on a fresh read of GL_EXTENSIONS;
// the empty name is always found.
bool hasExtension(const String& name);
// Sets polygonOffsetWorkaround when GL_RENDERER contains TNT in any letter case,
// anisotropyUnbounded when it contains llvmpipe (zink over lavapipe names it
// too), mixedStripListsGrow and listCallsGrow when it contains zink,
// framesPileUp when it contains both.
void queryRenderer();
