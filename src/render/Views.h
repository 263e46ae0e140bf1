// The two cameras: the eye, and a light's shadow camera.
#pragma once

constexpr double kLightNear = 1.0;       // near plane of every shadow camera
constexpr double kLightFar = 16.0;       // far plane of every shadow camera
constexpr double kOrthoFactor = 10.0;    // parallel light: half-width per unit of lightSpread
constexpr double kEyeDepthHalf = 10.0;   // eye depth range around eyeDistance
constexpr double kEyeMinNear = 0.5;      // the eye's near plane never comes closer

// Eye-camera state.
extern double fovY;              // vertical field of view, degrees; written by reshape
extern double aspect;            // width / height of the drawable area; written by reshape
extern float viewRotation[16];   // scene rotation seen from the eye, column-major; set at
                                 // start-up, turned by applySpin

// Loads light's shadow camera into the projection and model-view matrices;
// leaves the model-view matrix selected.
void setLightProjection(int light);
// Multiplies light's view transformation onto the current model-view matrix.
void setLightView(int light);
// The eye camera for view -1, else the shadow camera of light view; leaves
// the model-view matrix selected.
void setViewProjection(int view);
