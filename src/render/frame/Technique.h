// The one place that decides how the picture is drawn, on two axes: the
// renderer of the eye view (fixed-function passes or shader passes) and
// the kind of shadow map (object indices or depths). The decision is taken
// again whenever something bearing on it changes (start-up options, keys
// J, K and S, a failed shader build, the index-test probe) and each step
// of the frame goes through one entry point here. What lies below (the
// projected textures, lamps and volumes, the maps' size and textures)
// knows nothing of the choice.
#pragma once

struct Technique {
    bool shaderPasses;  // the shader passes draw the eye view, else the fixed-function ones
    bool depthMaps;     // the maps hold depths (GL_ARB_shadow), else object indices
};

extern Technique techniqueInForce;  // chooseTechnique

// Decides from the switches and what the GL can do; makes the maps anew
// when their kind changed.
void chooseTechnique();
// The shadow textures at the window's size for the technique chosen anew;
// the start-up, the keys K, S and T and the reshape call it.
void remakeShadowMaps();
// -depth without depth textures: a console line, and index maps.
void checkDepthOption();
// At the end of start-up: the shader passes built when asked for (a failure
// says so and leaves the fixed-function passes); then, where the fixed-function
// index test does not work and nothing else was asked for, the shader
// passes, else depth maps, else no shadows; one console line says which.
void chooseStartTechnique();
// After a frame drawn with the shader passes in which one of their programs
// did not build on its first use: the fixed-function passes (and where their
// index test does not work, depth maps or no shadows, said in a line), the
// maps remade; true when it switched, and the frame must be drawn again.
bool fallBackFromShaderPasses();
// The fixed-function passes with index maps would draw: false where the
// probe found the index test unusable and shadows are on.
bool fixedFunctionIndexUsable();
// Key J: the other renderer; prepare builds the shader passes. Returns 0
// for the fixed-function passes, 1 for the shader passes, 2 when they
// cannot be built, 3 when the fixed-function passes would need the index
// test this driver does not have (nothing changes for 2 and 3).
int switchRenderer(bool (*prepare)());
// Key K: the other map kind, the maps made anew by remake. Returns 0 for
// index maps, 1 for depth maps, 2 without depth textures, 3 under the
// shader passes (they compare indices), 4 when the index test cannot work.
int switchMapKind(void (*remake)());
// Key S: shadows off or on, the maps made anew by remake. Returns 0 when
// they went off, 1 when they came on, 2 when this GL cannot draw them
// (nothing changes).
int switchShadows(void (*remake)());
// The first line said at start-up about the index test, empty when none.
const char* indexTestLine();

// The index or depth maps of the active lights, rendered into their
// textures; leaves what beginShadowMaps and endShadowMaps leave.
void renderShadowMaps();
// One light's index or depth map, between beginShadowMaps and endShadowMaps.
void drawTechniqueMap(int light);
// The steps of a frame. The maps of the active lights when they are dirty
// (and the thumbnails' capture while they are shown):
void drawTechniqueMaps();
// Every pass of one view; reflected inside the mirror transform.
void drawTechniqueEyeView(bool reflected);
// The eye view with the reflection, drawn by the chosen renderer, and the
// same without the camera and Fresnel set-up (renderReflectionAndSceneWith).
void renderEyeView();
void renderReflectionAndScene();
// The map thumbnails.
void drawTechniqueThumbnails();
// Keys a and A: steps the bias of what is drawn by direction (+1, -1) and
// returns 0 when that was the alpha bias of the index test, 1 when it was
// the depth maps' offset.
int stepTechniqueBias(int direction);
