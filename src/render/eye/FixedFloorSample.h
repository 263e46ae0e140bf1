// The floor's kept sample in the fixed-function passes. The ambient gloss
// floor and each light pass filter their floor texture again at the same
// pixels every frame; while the view holds still they read the kept sample
// instead, through coordinates generated to each pixel's texel on the
// primary unit, and combine it as they do the texture's.
#pragma once

#include <GL/gl.h>

#include "render/eye/FloorSample.h"

// Binds a floor pass's texture on the primary unit (selected): the kept
// sample where it holds this floor's, with coordinates generated to its
// texels, or the texture itself. chooses: this pass takes the view's key
// and may ask for a fill (the ambient gloss floor, the first light pass);
// the others follow its choice. corners: the quad's colours with
// kFloorWithCorners. Returns whether the kept sample is bound.
bool bindFloorTextureOrSample(GLuint texture, FloorDraw draw, const float (*corners)[4],
                              bool chooses);
// After a floor drawn with the kept sample: the primary unit's coordinates
// and texture matrix its own again, texture bound.
void endKeptFloorSample(GLuint texture);
// Fills the kept sample for a fixed-function pass's key and checks it
// against the sampler in the window; changes no state.
void fillFixedFloorSample(const FloorSampleKey& key);
