// The whole program started in a real window for the GL tests of the
// picture: fixed seed, paused animation, frames drawn without the swap and
// read back, and pictures compared with named thresholds.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scene/Vector3.h"

// The start-up sequence once per test program (window, textures, lists,
// lights, GL state), then a reshape to width x height. Every call also
// restores the default settings, reseeds the scene with seed, runs the
// start-up animation step and pauses, so tests start from the same picture.
void startScene(int width = 256, int height = 256, unsigned seed = 1);
// The context draws with llvmpipe itself (zink names lavapipe's "llvmpipe"
// in its renderer string too): the only driver whose pictures the tests hold
// to exact bytes.
bool onLlvmpipe();
// One frame without the swap: the shadow maps while dirty, then the eye view.
void drawSceneFrame();
// The number of lights as the digit keys change it: the old lights off first,
// then the GL lights configured for the new count.
void setLightCount(int count);
// The eye's camera turned about its own x axis by degrees.
void turnView(float degrees);
// The scene passes without the reflection, drawn through light's shadow
// camera into the shadow map's rectangle, so pixel (x, y) is texel (x, y) of
// that light's map; the other settings (viewLight, shadowsOn) are the caller's.
void drawFromLight(int light);

// A window region read back as RGBA bytes, origin at the bottom left.
struct Pixels {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int px, int py) const {
        return &rgba[4 * (size_t(py - y) * width + (px - x))];
    }
    bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};
Pixels readPixels(int x, int y, int width, int height);
// Level 0 of a texture as RGBA bytes, origin at texel (0, 0).
Pixels readTexture(unsigned texture);
// Window depth values of a region, bottom row first.
std::vector<float> readDepth(int x, int y, int width, int height);
// The whole window.
Pixels readWindow();

// Pictures compared. A pixel's difference is the sum of its absolute channel
// differences over the channels compared; the thresholds below name what a
// difference above them means.
enum class Channels { kColour, kAlpha, kAll };
constexpr int kExactly = 0;         // any change at all
constexpr int kRoundingSteps = 3;   // up to one rounding step in each of red, green and blue
constexpr int kVisibleLight = 6;    // above this a light pass added something
constexpr int kVisibleChange = 24;  // above this an effect plainly changed the pixel

// The difference of two pixels (RGBA bytes; kColour reads only the first three).
int pixelDifference(const unsigned char* a, const unsigned char* b,
                    Channels channels = Channels::kColour);

// How two read-backs of one size differ: how many pixels differ by more than
// the threshold, where (the rectangle, in the read-backs' own coordinates, and
// the first in reading order) and by how much at most.
struct PictureDifference {
    int count = 0;
    int left = 0, right = -1, bottom = 0, top = -1;
    int firstX = -1, firstY = -1;
    int largest = 0;
};
PictureDifference comparePictures(const Pixels& a, const Pixels& b, int threshold,
                                  Channels channels = Channels::kColour);
std::ostream& operator<<(std::ostream& out, const PictureDifference& difference);

// Byte-for-byte equality of two read-backs; a failure names how many pixels
// differ, the rectangle they lie in and the first differing byte.
testing::AssertionResult sameBytes(const Pixels& expected, const Pixels& actual,
                                   const std::string& what);

// A world point in window pixels under the current projection and model-view
// matrices and viewport; z is the window depth.
Vector3 toWindow(const Vector3& world);
// A point in the scene's own axes (floor at z = -2) in world space.
Vector3 sceneToWorld(const Vector3& scene);

// Writes the pixels as a binary PPM when TARNWICK_PICTURES is set to a
// folder; for looking at what a test saw.
void savePicture(const Pixels& pixels, const char* name);
