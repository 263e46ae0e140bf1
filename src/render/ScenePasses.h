// The lit composition of the eye view: an ambient pass, one additive pass
// per light gated by the index test, the lamp housings and the light volumes.
#pragma once

extern int currentLight;  // light of the pass being drawn, -1 outside the light passes; drawScenePasses

extern const float sceneAmbient[4];  // light-model ambient of the objects' ambient pass
extern const float floorAmbient[4];  // light-model ambient of the floor's ambient pass
extern const float noAmbient[4];     // light-model ambient of every light pass

// Every pass of the scene; reflected inside the mirror transform.
void drawScenePasses(bool reflected);
void beginAmbientLighting();
void beginLightPass(int light);
// The floor (not when reflected) and the objects, with the state in force.
void drawScene(bool reflected);
void drawObject(int object);
// The floor variant for currentLight, reflection, gloss and Fresnel mode.
void drawFloor();
void drawLightMarkers();
void drawLightMarker(int light);
void drawLightVolumes(bool reflected);
void drawLightVolume(int light, bool reflected);
