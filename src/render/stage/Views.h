// The two cameras: the eye, and a light's shadow camera.
#pragma once

constexpr double kLightNear = 1.0;      // near plane of every shadow camera
constexpr double kLightFar = 16.0;      // far plane of every shadow camera
constexpr double kOrthoFactor = 10.0;   // parallel light: half-width per unit of lightSpread
constexpr double kEyeDepthHalf = 10.0;  // eye depth range around eyeDistance
constexpr double kEyeMinNear = 0.5;     // the eye's near plane never comes closer

// A right drag sets eyeDistanceTarget from this at the window's top edge to 0
// at its bottom edge; the pointer is clamped to the window, so the eye stays
// within these and the far plane always lies beyond the near plane.
constexpr float kMaxEyeDistance = 32.0f;

// The eye camera and its spin: eased, turned and set up by render, sized by
// the reshape, aimed and spun by drags (input).
struct EyeCamera {
    // Distance of the eye from the world origin; eased toward eyeDistanceTarget by
    // followViewTargets.
    float eyeDistance = 8.0f;
    // Value eyeDistance eases toward; set by a right drag (followRightDrag of input/Pointer.h).
    float eyeDistanceTarget = 16.0f;
    // Vertical field of view, degrees; written by reshape.
    double fovY = 50.0;
    // Width / height of the drawable area; written by reshape.
    double aspect = 1.0;
    // Scene rotation seen from the eye, column-major; set at start-up, turned by applySpin.
    float viewRotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // View spin from horizontal drags, degrees per frame; written by updateSpin (input/Pointer.h).
    float spinX = 0.0f;
    // View spin from vertical drags, degrees per frame; updateSpin as well.
    float spinY = 0.0f;
};
extern EyeCamera eyeCamera;

// The eye at the distance it eases toward, at once.
void placeEyeAtTarget();
// viewRotation from the model-view matrix in force.
void storeViewRotation();

// The widest window shape, long side over short side, in which a view from a
// light keeps the anisotropy level the keys chose where anisotropic sampling
// is unbounded (llvmpipe): the light's square view is stretched over the
// window, and llvmpipe takes as many samples as a footprint is long,
// whatever the level. Measured on llvmpipe at levels 2 to 16 against 1
// (bench/frame_bench lightView, bench/ANALYSIS.md): up to 4:1 the light view
// takes at most 1.8 times the isotropic frame time (1.4 in a square); at 8:1
// up to 3.3 times, at 32:1 up to 10, at 143:1 25 times (3 FPS). The level
// costs nothing else beyond 2, so the shape alone decides.
constexpr float kMaxAnisotropicLightViewStretch = 4.0f;

// The anisotropy the current view samples the scene textures at: the keys'
// anisotropyLevel, or 1 in a view from a light stretched beyond
// kMaxAnisotropicLightViewStretch where sampling is unbounded.
float viewAnisotropy();

// Loads light's shadow camera into the projection and model-view matrices;
// leaves the model-view matrix selected.
void setLightProjection(int light);
// Multiplies light's view transformation onto the current model-view matrix.
void setLightView(int light);
// The eye camera for view -1, else the shadow camera of light view; leaves
// the model-view matrix selected.
void setViewProjection(int view);
