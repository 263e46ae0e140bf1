// How the pattern and the comparison meet in a light pass. An index map
// carries both in one texture: the pattern in its colour, the index in its
// alpha, so two units suffice (surface texture, shadow map). A depth
// texture has no colour channels: its lookup is the comparison's result
// alone. So the shadow texture stays on the projection unit and keeps the
// light's pattern in its colour, put there as the index pass puts it, and a
// third unit, the comparison unit, carries the depth map under the same
// projection:
//   unit 0  surface texture   colour = lit colour x texel
//   unit 1  pattern           colour = previous x pattern (GL_MODULATE)
//   unit 2  depth map         colour = previous x (r <= map ? 1 : 0)
// The comparison's result comes as luminance, so GL_MODULATE scales the
// colour by it; with a bilinear map filter the four compared texels are
// averaged and shadow edges get soft. Where the comparison passes, the
// colour is the one the index path gives where its test passes. The alpha
// test stays off: nothing is left to compare in alpha.
#include "render/maps/DepthMaps.h"

#include <initializer_list>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "render/maps/MapFramebuffers.h"
#include "render/stage/ObjectPlacement.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/maps/IndexMaps.h"
#include "render/PassState.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/ListCalls.h"
#include "scene/ObjectLists.h"
#include "scene/SceneSetup.h"

namespace {

// Depth only, unlit and untextured, inside the map's rectangle.
constexpr PassState kDepthPassState = [] {
    PassState state = kOpaqueUnlit;
    state.colourMask = kNoChannels;
    state.scissorTest = true;
    return state;
}();

// The shadow camera's depth range, as floats for the planes.
constexpr float kNear = static_cast<float>(kLightNear);
constexpr float kFar = static_cast<float>(kLightFar);

void giveEyePlanes(bool withQ) {
    glTexGenfv(GL_S, GL_EYE_PLANE, projectionPlanes.texGenPlaneS);
    glTexGenfv(GL_T, GL_EYE_PLANE, projectionPlanes.texGenPlaneT);
    if (withQ) glTexGenfv(GL_Q, GL_EYE_PLANE, projectionPlanes.texGenPlaneQ);
}

}  // namespace

void depthPlaneR(float plane[4]) {
    // Spot: q = lightSpread z, and the frustum's window depth is
    // f (z + n) / ((f - n) z), so r = lightSpread f (z + n) / (f - n).
    // Parallel: q = 1 and the box's window depth is -(z + n) / (f - n).
    float scale = sceneSettings.spotLight ? sceneMotion.lightSpread * kFar / (kFar - kNear)
                                          : -1.0f / (kFar - kNear);
    plane[0] = 0.0f;
    plane[1] = 0.0f;
    plane[2] = scale;
    plane[3] = scale * kNear;
}

// The comparison unit modulates and generates all four coordinates eye-linear,
// the projection unit modulates by the pattern; both hold until the textures
// are made again.
void createDepthTextures(bool inForce) {
    for (GLuint& texture : mapTargets.depthTextures) {
        if (texture == 0) continue;
        glDeleteTextures(1, &texture);
        texture = 0;
    }
    if (!inForce) return;
    for (GLuint& texture : mapTargets.depthTextures) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24_ARB, mapTargets.shadowWidth,
                     mapTargets.shadowHeight, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // To the edge, not to a border: a border depth mixed into the
        // filtered edge texels would shadow the map's rim.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, effects.shadowMapFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, effects.shadowMapFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_LUMINANCE);
    }
    selectTextureUnit(kComparisonTextureUnit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (GLenum coordinate : {GL_S, GL_T, GL_R, GL_Q})
        glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    // The projection unit modulates by the pattern, as without shadows.
    applyShadowCombiner(false);
}

// With the maps' framebuffers the shadow texture already holds the light's
// pattern (drawn there once, under the indices) and the depth is drawn into
// the framebuffer's depth buffer; otherwise both go through the back buffer.
// The map's framebuffer stays bound; renderShadowMaps binds the window's.
void renderDepthMap(int light) {
    applyPassState(kDepthPassState);
    if (mapTargets.mapFramebuffersReady) bindMapFramebuffer(light);
    glViewport(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    setLightProjection(light);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(textureUnits.projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);

    glPushAttrib(GL_POLYGON_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    // The bias pushes the stored depths away from the light, so a lit
    // surface compares in front of its own sampled depth.
    glPolygonOffset(shadowing.depthBias * kDepthBiasFactor, shadowing.depthBias * kDepthBiasUnits);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);  // scene axes (z up from the floor) into world space
    drawDepthScene();
    glPopMatrix();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, mapTargets.depthTextures[light]);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, mapTargets.shadowWidth,
                        mapTargets.shadowHeight);
    if (mapTargets.mapFramebuffersReady) return;

    // The light's pattern into the shadow texture's colour, as the index
    // pass draws it, so both techniques project the same pattern.
    applyPassState(kMapPatternState);
    selectTextureUnit(0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mapTargets.mapPatternTextures[light]);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    callSceneList(sceneLists.screenQuadList);
    glBindTexture(GL_TEXTURE_2D, mapTargets.shadowTextures[light]);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, mapTargets.shadowWidth,
                        mapTargets.shadowHeight);
}

void drawDepthScene() {
    glDisable(GL_CULL_FACE);
    callSceneList(sceneLists.floorList);
    glEnable(GL_CULL_FACE);
    applyGroupRotation();
    for (int object = 0; object < sceneSettings.objectCount; ++object) drawObject(object);
}

void beginDepthComparison(int light) {
    selectTextureUnit(kComparisonTextureUnit);
    // The light the scene is seen from sees everything it lights: no
    // comparison, as the index path makes no index test for it.
    if (light == sceneSettings.viewLight) {
        glDisable(GL_TEXTURE_2D);
        selectTextureUnit(textureUnits.projectionTextureUnit);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, mapTargets.depthTextures[light]);
    enableProjectedTexture();
    glEnable(GL_TEXTURE_GEN_R);
    // The planes setLightAndTexGen just gave the projection unit, and R.
    float planeR[4];
    depthPlaneR(planeR);
    glPushMatrix();
    applyLightFrame(light);
    giveEyePlanes(sceneSettings.spotLight != 0);
    glTexGenfv(GL_R, GL_EYE_PLANE, planeR);
    glPopMatrix();
    selectTextureUnit(textureUnits.projectionTextureUnit);
}

void endDepthComparison() {
    selectTextureUnit(kComparisonTextureUnit);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    selectTextureUnit(textureUnits.primaryTextureUnit);
}
