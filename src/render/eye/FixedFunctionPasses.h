// The lit composition of the eye view: an ambient pass, one additive pass
// per light gated by the index test, the lamp housings and the light volumes.
#pragma once

#include "render/PassState.h"

struct LightPassReach;  // render/eye/LightReach.h

// Which light pass is drawn: written by the passes of both renderers
// (render) and forgotten by the start-up (app).
struct LightPasses {
    int currentLight = -1;  // the light pass being drawn, -1 outside them
};
extern LightPasses lightPasses;

extern const float sceneAmbient[4];  // light-model ambient of the objects' ambient pass
extern const float floorAmbient[4];  // light-model ambient of the floor's ambient pass
extern const float noAmbient[4];     // light-model ambient of every light pass

// Every fixed-function pass of the scene, with the depth maps' comparison
// or the index test; reflected inside the mirror transform. Each pass
// applies its PassState; lightPasses.currentLight is -1 again afterwards.
void drawScenePasses(bool reflected, bool depthMaps);
// The pieces of drawScenePasses, in its order; the frame's steps draw them
// one by one. The ambient floor (not reflected) leaves the scene's axes
// pushed on the model-view stack, and the ambient objects pop them; the
// light passes of one view stand between beginLightPasses and endLightPasses.
void drawAmbientFloor();
void drawAmbientObjects(bool reflected);
void drawLampsPass(bool reflected);
void beginLightPasses(bool depthMaps);
void drawLightPassOf(int light, bool reflected, bool depthMaps);
void endLightPasses(bool depthMaps);
// The light volumes, then depth writes on and blending off.
void drawVolumesPass(bool reflected);
void beginAmbientLighting();
void beginLightPass(int light);
// The floor (not when reflected) and the objects, with the state in force;
// a light pass's floor is confined by the caller, its objects then to
// reach's whole box.
void drawScene(bool reflected, const LightPassReach* reach = nullptr);
// The objects alone, under the scene's axes.
void drawSceneObjects();
void drawObject(int object);
// The floor variant for lightPasses.currentLight, reflection, gloss and Fresnel mode.
void drawFloor();
// The lamps of the active lights but the viewed one, inside an attribute
// push of mask 0x2BF2; storedAlpha: the gloss floor's opacity is in the
// window's alpha, which they keep.
void drawLightMarkers(bool storedAlpha = false);
void drawLightMarker(int light);
// The state the ambient pass draws in: the projection unit untextured, the
// object texture modulated on the primary unit (left selected), the scene
// lights off but the ambient term, depth test LESS with writes, lighting on.
PassState ambientPassState();
void beginAmbientPass();
// The light volumes of spot lights when atmosphereOn: added in screen
// fashion, without depth writes, untextured on the primary unit;
// storedAlpha as for drawLightMarkers.
void drawAtmosphere(bool reflected, bool storedAlpha);
// Each light's pattern and planes on the projection unit, which stays selected.
void drawLightVolumes(bool reflected);
void drawLightVolume(int light, bool reflected);
