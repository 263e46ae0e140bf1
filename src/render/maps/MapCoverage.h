// Whether the floor, as the index pass draws it, covers a whole shadow map:
// then every texel takes the floor's index or a nearer caster's, and the
// map's alpha needs no clear (on llvmpipe a clear under a partial colour
// mask is a quad over the whole map).
#pragma once

constexpr int kCoverageMarginTexels = 2;       // the viewport grown by this on every side
constexpr double kCoverageDepthMargin = 1e-4;  // floor depth this far inside [0, 1]

// For a light's matrices and viewport in force (right after
// setLightProjection): true only when the floor certainly covers every texel
// of the viewport at a window depth strictly inside the depth range, so that
// it passes GL_LESS against the cleared 1.0. False when in doubt (a singular
// matrix, a ray along the floor, a corner off the floor or near a clip plane).
bool floorCoversMap();
