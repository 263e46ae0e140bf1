// The index-map view: thumbnails along the bottom of the window of
// what each active light's shadow map holds, every texel coloured by the
// caster index stored there, with a legend. Costs nothing while hidden.
#pragma once

// Whether the map view is shown: set by option -maps (app) and key M (input).
struct MapView {
    int showIndexMaps = 0;
};
extern MapView mapView;

constexpr int kMapsMaxThumb = 128;  // widest thumbnail, pixels
constexpr int kMapsMargin = 4;      // gap around and between thumbnails, pixels

// Colour of a caster index as the map view shows it (RGB bytes); black for
// "no caster", white for an index no caster uses.
void indexColourOf(int index, bool caster, unsigned char rgb[3]);
// The thumbnails of the active lights from the alpha of their shadow
// textures (0 where no caster was drawn); with depthMaps from the depth
// maps, in grey by the distance from the light: light
// near, dark far over the range the casters span, black without a caster. Called after
// renderShadowMaps, only while shown. Leaves the bound texture and the pack alignment as they were.
void captureIndexMaps(bool depthMaps);
// The thumbnails, their light numbers and the legend, or "Shadow Mapping
// Off"; needs no state from the scene passes and writes no alpha. Both
// matrices end at the identity with the model-view selected.
void drawIndexMaps(bool depthMaps);
// Where thumbnail light is drawn (window pixels, origin bottom left).
void thumbnailRect(int light, int& x, int& y, int& width, int& height);
