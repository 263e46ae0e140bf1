// Object-index shadow maps: the shadow textures, the index pass that fills
// them from each light, and the projection of a light's texture onto the
// scene with the index comparison of the lit passes.
#pragma once

#include <GL/gl.h>

// The shadow maps' targets and GL names, and whether they must be drawn
// again: written by render alone.
struct MapTargets {
    // Light i's index map, 0 until created; createShadowTextures.
    GLuint shadowTextures[4] = {0, 0, 0, 0};
    // What light i projects: its shadow map or its pattern; createShadowTextures.
    GLuint projectedTextures[4] = {0, 0, 0, 0};
    // Width of every shadow map and of the index pass; createShadowTextures.
    int shadowWidth = 0;
    // Height of the same; createShadowTextures.
    int shadowHeight = 0;
    // Light i's pattern at map size, as the index pass draws it; renderShadowMaps.
    GLuint mapPatternTextures[4] = {0, 0, 0, 0};
    // The map patterns must be redrawn at a new map size; set by createShadowTextures, cleared by
    // renderShadowMaps.
    int mapPatternsStale = 1;
    // The appliedAnisotropy the map patterns were drawn at; a different level in force redraws
    // them; renderShadowMaps.
    float mapPatternAnisotropy = 0.0f;
    // The shadow maps must be rendered before the next eye view; set through markShadowMapsDirty,
    // cleared by drawTechniqueMaps.
    int shadowMapsDirty = 1;
    // Light i's depth map, 0 while depth maps are not in force; createDepthTextures.
    GLuint depthTextures[4] = {0, 0, 0, 0};
    // The framebuffers hold the current shadow textures and are complete; attachMapFramebuffers,
    // releaseMapFramebuffers.
    bool mapFramebuffersReady = false;
    // Light i's framebuffer, its colour shadowTextures[i]; attachMapFramebuffers.
    GLuint mapFramebuffers[4] = {0, 0, 0, 0};
    // The depth buffer the four framebuffers share; attachMapFramebuffers.
    GLuint mapDepthRenderbuffer = 0;
};
extern MapTargets mapTargets;

// The maps are drawn again before the next eye view.
void markShadowMapsDirty();

// The eye-linear planes of the projection unit, as the lit passes give
// them to GL: written by setLightAndTexGen and resetTexGenPlanes (render).
struct ProjectionPlanes {
    float texGenPlaneS[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float texGenPlaneT[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    float texGenPlaneQ[4] = {0.0f, 0.0f, 1.0f, 0.0f};
};
extern ProjectionPlanes projectionPlanes;

// The largest power of two not above dimension, capped by maxTextureSize;
// 0 for a dimension below 1.
int shadowTextureSize(int dimension);
// Deletes the shadow textures and, while shadows are on, makes them anew at
// the window's power-of-two size; then picks what the lights project. The
// depth maps beside them are made by remakeShadowMaps (render/frame/Technique.h).
void createShadowTextures();
// projectedTextures from the shadow maps or from the light patterns.
void selectProjectedTextures(bool useShadows);
// The projection unit's environment: the index comparison, or modulate.
void applyShadowCombiner(bool useShadows);

// Around the maps of the active lights (rendered into their textures, or in
// the back buffer and copied): the enables pushed, dither and lighting off,
// the map patterns drawn again when stale. endShadowMaps pops them and leaves
// the colour mask at red, green and blue without alpha (not saved by the
// attribute push), the projection matrix selected, unit 0 active and the
// window's framebuffer bound.
void beginShadowMaps();
void endShadowMaps();
void renderShadowMap(int light);
void drawIndexPass(int light);
void drawIndexScene();
void drawObjectIndex(int object);

// Multiplies light's frame (light space to world) onto the model-view matrix.
void applyLightFrame(int light);
void loadProjectionTextureMatrix();
void loadIdentityTextureMatrix();
// On the projection unit: texture matrix, texturing and coordinate generation.
void enableProjectedTexture();
// On the primary unit: identity texture matrix, modulate, texturing on.
void enableBaseTexture();
// Places GL light `light` and the projection planes in the light's space,
// under the eye view on the model-view stack.
void setLightAndTexGen(int light);
// The three planes back to (1,0,0,0), (0,1,0,0), (0,0,1,0), given to GL.
void resetTexGenPlanes();
