// Where the floor, as the index pass draws it, covers a shadow map: there
// every texel takes the floor's index or a nearer caster's, and the map's
// alpha needs no clear (on llvmpipe a clear under a partial colour mask is a
// quad over whatever the scissor box leaves).
#pragma once

#include <vector>

constexpr int kCoverageMarginTexels = 2;       // a rectangle grown by this on every side
constexpr double kCoverageDepthMargin = 1e-4;  // floor depth this far inside [0, 1]
constexpr int kCoverageCellTexels = 64;        // the side of the cells tested one by one

// A window rectangle: x, y, width, height.
struct MapRect {
    int x, y, width, height;
};
// For a light's matrices and viewport in force (right after
// setLightProjection): the rectangles outside which the floor certainly
// covers every texel of the viewport at a window depth strictly inside the
// depth range, so that it passes GL_LESS against the cleared 1.0. Tested for
// the whole viewport, then cell by cell (kCoverageCellTexels square, the
// last in a row or column cut by the viewport); a cell is left in when in
// doubt (a singular matrix, a ray along the floor, a corner off the floor
// or near a clip plane). Neighbours in a row are joined, and a run equal to
// the one under it grows that rectangle. Empty when the floor covers the
// whole viewport.
std::vector<MapRect> uncoveredMapRects();
