// The eye view: camera, the Fresnel weight of the mirror floor, the
// reflected scene masked to the floor, and the normal scene over it.
#pragma once

// The floor's reflectance as the eye sees it this frame: written by
// renderEyeView (render), read by the passes that blend the reflection.
struct FloorView {
    float fresnelTerms[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // at the corners (0-3) and centre (4)
    float floorViewCosine = 0.0f;  // floor normal . eye direction at the centre, >= 0
};
extern FloorView floorView;

constexpr double kRefractionRatio = 0.5;    // sin(refracted) / sin(incident) at the floor
constexpr double kGrazingCosine = 1e-5;     // stands in for a cosine that is not positive
constexpr float kPlainReflectance = 0.25f;  // reflection weight with Fresnel off

// Unpolarised Fresnel reflectance of the floor for the cosine mu between
// its normal and the view direction; 1/9 at a perpendicular view.
double fresnel(double mu);
// Every pass of one view, reflected inside the mirror transform.
using ViewPasses = void (*)(bool reflected);

// Viewport, camera of viewLight, Fresnel terms, then the reflection and
// scene, each drawn by drawPasses.
void renderEyeViewWith(ViewPasses drawPasses);
// Leaves the clear depth at 1, the depth range (0, 1) and counter-clockwise
// front faces.
void renderReflectionAndSceneWith(ViewPasses drawPasses);
// The pieces of both, in their order, which the frame's steps draw one by
// one. The viewport, the camera of viewLight and the Fresnel terms:
void beginEyeView();
// Without the reflection: the window cleared for the scene.
void clearPlainEyeView();
// The window cleared, the floor's depth as the mirror's mask, and the
// mirror transform pushed with clockwise front faces; closeMirror pops it
// and clears the depth for the scene.
void openMirror();
void closeMirror();
