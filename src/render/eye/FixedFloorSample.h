// The floor's kept sample in the fixed-function light passes. Each light
// pass filters the floor texture again at the same pixels; while the view
// holds still they read the kept sample instead, through coordinates
// generated to each pixel's texel on the primary unit, and modulate it by
// the lit colour as they do the floor texture's.
#pragma once

#include "render/eye/FloorSample.h"

// How a light pass draws the floor's quad (the key's draw).
enum LightFloorDraw { kFloorFromList, kFloorPlain, kFloorWithCorners };

// Binds the light pass's floor texture on the primary unit (selected): the
// kept sample where it holds this floor's, with coordinates generated to
// its texels, or the floor texture. The view's first light pass chooses,
// and may ask for a fill; the others follow it. corners: the quad's colours
// with kFloorWithCorners. Returns whether the kept sample is bound.
bool bindLightFloorTexture(LightFloorDraw draw, const float (*corners)[4]);
// After a floor drawn with the kept sample: the primary unit's coordinates
// and texture matrix its own again, the floor texture bound.
void endKeptLightFloor();
// Fills the kept sample for the light passes' key and checks it against
// the sampler in the window; changes no state.
void fillFixedFloorSample(const FloorSampleKey& key);
