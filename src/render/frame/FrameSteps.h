// The frame as a list of named steps, each one pass a student would name:
// the lights' maps, the mirror image's passes, the floor over it, the
// scene's passes, the map view and the overlays. The list is made for each
// frame from the technique in force and the settings, and the frame is drawn
// by walking it, so the list is what is drawn. Walking it part of the way
// shows the frame as it stands after one step (keys x and X, -passes).
#pragma once

#include "core/String.h"

enum class StepKind : unsigned char {
    kLightMap,      // one light's index or depth map, into its texture
    kAmbientFloor,  // the floor's ambient pass, over the mirror image when it shows
    kAmbient,       // the objects' ambient pass (the shader passes: every light too)
    kLamps,         // the lamp housings of spot lights
    kLight,         // one light's additive pass, cut by the shadow test
    kVolumes,       // the atmospheric light volumes
    kMapView,       // the map thumbnails and their legend
    kHelp,          // the help picture
    kFrameRate,     // the frame-rate text
};

// What runs around a step's pass, before it (opens) or after it (closes).
enum StepParts : unsigned {
    kOpensMaps = 1,      // beginShadowMaps
    kClosesMaps = 2,     // endShadowMaps, the map view's capture, the maps clean
    kOpensEye = 4,       // the viewport, the camera, the Fresnel terms, the clear
    kOpensMirror = 8,    // the floor's depth as mask, the mirror transform pushed
    kClosesMirror = 16,  // the mirror transform popped, the depth cleared
    kOpensLights = 32,   // beginLightPasses
    kClosesLights = 64,  // endLightPasses
    kClosesView = 128,   // what the volumes pass ends with, where it is not a step
    kLampsFolded = 256,  // the lamps' pass where it draws no lamp (no light), not a step
};

struct FrameStep {
    StepKind kind;
    int light;       // the light of a map or light pass, -1 for the others
    bool reflected;  // inside the mirror transform
    unsigned parts;  // StepParts bits
};

constexpr int kMaxFrameSteps = 32;

struct FrameStepList {
    FrameStep steps[kMaxFrameSteps];
    int count = 0;
};

// Stepping through the frame: written by keys x and X (input), read by the
// frame loop (render).
struct FrameStepping {
    int shownStep = -1;    // the last step drawn while stepping (0-based), -1 for the live frame
    int pausedBefore = 0;  // sceneSettings.paused when stepping began
};
extern FrameStepping frameStepping;

// The steps of this frame in their order. The maps are in it when they
// are dirty, or withMaps (stepping draws them again each frame).
FrameStepList frameSteps(bool withMaps);
// "Index Map of Light 0", "Scene, Light 1 (Index Test Cuts the Shadow)", ...
String frameStepName(const FrameStep& step);
// Steps whose drawing lands in a map's texture, not in the window.
bool drawsIntoMap(const FrameStep& step);
// Draws steps first to last of list, with what opens and closes around them.
void walkFrameSteps(const FrameStepList& list, int first, int last);
// The frame so far after step last: the window cleared, steps 0 to last,
// what they left open closed again; after a map step the map view beside
// it. What the frame loop shows while stepping and -passes writes.
void drawFrameUpTo(const FrameStepList& list, int last);
// Keys x and X: one step on (+1) or back (-1); past either end the live
// frame. Returns the title text: "Step 9 of 17: Scene, Light 1 (Index Test
// Cuts the Shadow)." or "Live Frame.".
String stepThroughFrame(int direction);
