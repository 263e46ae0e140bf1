// GL version, extension and renderer queries; they need a current context.
#pragma once

#include "core/String.h"

extern bool tntRenderer;  // the renderer name contains "TNT"; set once, never cleared
// The renderer is Mesa's llvmpipe, whose anisotropic sampler takes up to a
// second a frame on a projected texture whose q crosses zero in view;
// queryRenderer sets it, applyAnisotropy reads it.
extern bool projectedAnisotropyStalls;

// The version number from the first three characters of GL_VERSION, at least 1.0.
float openGlVersion();
// Plain case-sensitive substring test on a fresh read of GL_EXTENSIONS;
// the empty name is always found.
bool hasExtension(const String& name);
// Sets tntRenderer when GL_RENDERER contains TNT in any letter case, and
// projectedAnisotropyStalls when it contains llvmpipe.
void queryRenderer();
