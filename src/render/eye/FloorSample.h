// The floor's filtered sample kept in a window-sized float texture. While
// the eye holds still the anisotropic sample of the floor texture is the
// same frame after frame: a fill pass draws the floor quad as the floor pass
// does, writing only that sample, and the floor pass then reads it back at
// its own pixel instead of filtering again. The texture holds exactly what
// the sampler returned, so the picture does not change. The shader floor
// and the fixed-function light passes each keep theirs, filled their way.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <vector>

// Which renderer's floor took a key: each fills with its own sampler.
enum FloorSampler { kShaderFloorSampler, kFixedFloorSampler };
// How a floor pass draws its quad (the key's draw).
enum FloorDraw { kFloorFromList, kFloorPlain, kFloorWithCorners };

// Everything the sample depends on, as the floor pass finds it in force.
struct FloorSampleKey {
    float modelView[16];  // at the floor, under the scene's axes
    float projection[16];
    float textureMatrix[16];  // of the primary unit
    GLint viewport[4];
    int windowWidth, windowHeight;
    GLuint texture;       // the floor or gloss texture sampled
    float anisotropy;     // the level its sampler carries
    int draw;             // a FloorDraw
    float corners[4][4];  // those colours, zero without
    int sampler;          // a FloorSampler
};
bool operator==(const FloorSampleKey& a, const FloorSampleKey& b);

// One kept sample: of the floor texture or of the gloss texture.
struct KeptSample {
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;  // of the texture's storage
    bool filled = false;        // the texture holds the sample of filledKey
    bool lastKeyValid = false;  // lastKey is the floor pass's of the frame before
    bool fillAsked = false;     // lastKey came twice in a row: fill for it
    FloorSampleKey filledKey = {}, lastKey = {};
};

// The kept samples, by the texture sampled: the floor's (the light passes,
// the shader floor without gloss) and the gloss floor's (the ambient gloss
// floor, the shader floor with gloss). Written by the floor passes of both
// renderers and the fills as the eye view begins (render).
enum KeptSampleSlot { kFloorTextureSample, kGlossTextureSample, kKeptSampleSlots };
struct FloorSampleCache {
    KeptSample kept[kKeptSampleSlots];
    bool unusable = false;  // the driver cannot draw into them: never again
};
extern FloorSampleCache floorSampleCache;

// The kept sample of the texture key samples.
KeptSample& keptSampleOf(const FloorSampleKey& key);

constexpr int kFloorSampleUnit = 6;  // the kept sample, beside the gloss texture's unit

// How the floor pass takes its sample this frame.
enum class FloorSampleUse {
    kSampler,  // filters it as always
    kKept,     // reads the texture filled for this key
};
// Compares key with the filled one and with the frame before's: a fill is
// asked for a key seen twice in a row (where the driver can), so a moving
// eye pays nothing more. Remembers key as this frame's.
FloorSampleUse chooseFloorSample(const FloorSampleKey& key);
// Whether the texture holds key's sample, without remembering key: for the
// passes of a frame after the one that chose.
bool floorSampleKeptFor(const FloorSampleKey& key);
// The key of the floor pass with the matrices and viewport in force and
// the active unit's texture matrix; corners null without corner colours.
FloorSampleKey currentFloorSampleKey(FloorSampler sampler, GLuint texture, int draw,
                                     const float (*corners)[4]);
// The fill the floor pass of the frame before asked for, by the renderer
// that asked, with that frame's matrices, viewport and texture; nothing
// otherwise. Before anything of the eye view is drawn; changes no state.
void fillAskedFloorSample();
// Binds the framebuffer of key's kept sample, with storage of the window's
// size; false (and the cache unusable from then on) where it cannot be
// drawn into.
bool beginFloorSampleFill(const FloorSampleKey& key);
// The window's framebuffer again; the kept sample now holds key's.
void endFloorSampleFill(const FloorSampleKey& key);
// After the fill's check: where the driver rasterises the framebuffer
// object otherwise than the window, the kept sample is never used.
void keepFloorSampleIf(bool checkPassed);
// Key's kept texture on kFloorSampleUnit; leaves the primary unit selected.
void bindFloorSample(const FloorSampleKey& key);
// Forgets what was filled (the textures stay for the next fills).
void forgetFloorSample();
// Runs draw with the matrices, viewport and texture matrix of the floor
// pass that took key, every fragment of its quad kept: no scissor, depth,
// stencil, alpha test, blending, culling, lighting or fog, every channel
// written (none of these changes a fragment's sample). Turned, for the
// fill's framebuffer: the clip-space y turned over (an exact negation) and
// the viewport with it give the rasteriser the window's own rows, which an
// unturned framebuffer object's are the reverse of. Restores it all after.
void inFloorSampleView(const FloorSampleKey& key, bool turned, const std::function<void()>& draw);
// The floor's quad as a floor pass draws it: from its list, plain, or with
// corners' colours (kFloorWithCorners only).
void drawFloorQuadAs(FloorDraw draw, const float (*corners)[4]);
// For the fills' checks: the window cleared to zero, draw run, and the RGBA
// bytes of key's viewport read back; leaves the window's state as it was.
std::vector<unsigned char> checkDrawing(const FloorSampleKey& key,
                                        const std::function<void()>& draw);
