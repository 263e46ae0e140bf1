// The shader passes, the other renderer beside the fixed-function one: each view
// (the mirror image and the scene) in one pass whose GLSL program adds the
// ambient term and every active light with its index test, instead of an
// ambient pass and one additive pass per light. Lamps and light volumes
// stay fixed-function; the index maps are the same.
#pragma once

#include "render/eye/ShaderSources.h"

// The programs' sources and whether they built: written by
// prepareShaderPasses (render); tests swap in a broken source.
struct ShaderPrograms {
    bool shaderPassesSupported = false;                      // the programs are built and usable
    const char* sceneVertexSource = kSceneVertexSource;      // GLSL text of the vertex stage
    const char* sceneFragmentSource = kSceneFragmentSource;  // GLSL text of the fragment stage
};
extern ShaderPrograms shaderPrograms;

constexpr int kFirstMapUnit = 1;  // light i's map and eye planes on unit 1 + i
constexpr int kGlossUnit = 5;     // the gloss floor's texture, beside the floor's own on unit 0

// Builds the programs of every light on the first call (GL 2.0 needed), the
// others when a pass first uses them; a failure, then or later, prints the
// driver's log and a line saying the fixed-function passes are used, once,
// and leaves shaderPrograms.shaderPassesSupported false. Returns it.
bool prepareShaderPasses();
// Deletes the programs and forgets the first call; for tests.
void resetShaderPasses();
// Every pass of one view, as drawScenePasses draws it; reflected inside
// the mirror transform.
void drawShaderPasses(bool reflected);
// Its pieces in its order, which the frame's steps draw one by one: the
// floor (not reflected) leaves the scene's axes pushed and the objects pop
// them; the volumes end with depth writes on and blending off.
void drawShaderFloorPass();
void drawShaderObjectsPass(bool reflected);
void drawShaderLampsPass();
void drawShaderVolumesPass(bool reflected);
struct FloorSampleKey;  // render/eye/FloorSample.h
// Fills the floor's kept sample for the shader floor's key, and checks it
// against the sampler in the window; changes no state.
void fillShaderFloorSample(const FloorSampleKey& key);
// The alpha-test reference in the 8-bit levels the index test compares:
// as llvmpipe converts it, x * 255/256 rounded to 1/256, ties to even.
float indexReferenceLevel();
