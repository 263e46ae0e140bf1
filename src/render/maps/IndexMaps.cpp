// Index shadow maps: every caster is drawn from each light with its index in
// alpha, copied into that light's texture, and compared for equality with
// the surface's own index in the lit passes.
#include "render/maps/IndexMaps.h"

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "render/Shortcuts.h"
#include "render/eye/Combiners.h"
#include "render/maps/MapCoverage.h"
#include "render/maps/MapFramebuffers.h"
#include "render/PassState.h"
#include "render/stage/ObjectPlacement.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/ListCalls.h"
#include "scene/Lights.h"
#include "scene/ObjectLists.h"
#include "scene/SceneSetup.h"

MapTargets mapTargets;
ProjectionPlanes projectionPlanes;

void markShadowMapsDirty() { mapTargets.shadowMapsDirty = 1; }

namespace {

// Alpha only, the nearest caster's index, unlit and untextured, inside the
// map's rectangle.
constexpr PassState kIndexPassState = [] {
    PassState state = kOpaqueUnlit;
    state.colourMask = kAlphaOnly;
    state.scissorTest = true;
    return state;
}();

// The light's pattern stretched over the whole map, colour only; what the
// index pass puts under the casters' indices.
void drawMapPattern(GLuint texture) {
    applyPassState(kMapPatternState);
    selectTextureUnit(0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    callSceneList(sceneLists.screenQuadList);
}

// The pattern only changes with the map's size and the light textures'
// filtering, so it is drawn from the light textures once and kept: in the
// shadow texture itself where the maps have framebuffers (the index passes
// then write only alpha over it), otherwise in a texture of its own that
// each frame copies texel for texel. On llvmpipe an anisotropic pattern
// texture costs as much per map as the casters, although it is magnified.
// Binds the window's framebuffer again.
void renderMapPatterns() {
    glViewport(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    for (int light = 0; light < 4; ++light) {
        selectTextureUnit(textureUnits.projectionTextureUnit);
        glDisable(GL_TEXTURE_2D);
        // Unit 0 modulates the pattern (kMapPatternState sets it too); right
        // after the combiners are set up it would still be theirs.
        selectTextureUnit(0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (mapTargets.mapFramebuffersReady) {
            bindMapFramebuffer(light);
            drawMapPattern(sceneTextures.lightTextures[light]);
            bindWindowFramebuffer();
            continue;
        }
        drawMapPattern(sceneTextures.lightTextures[light]);
        if (mapTargets.mapPatternTextures[light] == 0)
            glGenTextures(1, &mapTargets.mapPatternTextures[light]);
        glBindTexture(GL_TEXTURE_2D, mapTargets.mapPatternTextures[light]);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 0, 0, mapTargets.shadowWidth,
                         mapTargets.shadowHeight, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        // One texel per pixel at texel centres: nearest copies exactly.
        setTextureFilter(GL_NEAREST);
    }
    mapTargets.mapPatternsStale = 0;
    mapTargets.mapPatternAnisotropy = sceneTextures.appliedAnisotropy;
}

}  // namespace

int shadowTextureSize(int dimension) {
    // Whole-number doubling instead of ln d / ln 2: the same result without
    // the rounding of the logarithms at exact powers of two.
    if (dimension < 1) return 0;
    int size = 1;
    while (size <= dimension / 2) size *= 2;
    return size < caps.maxTextureSize ? size : caps.maxTextureSize;
}

void createShadowTextures() {
    releaseMapFramebuffers();
    for (GLuint& texture : mapTargets.shadowTextures) {
        if (texture == 0) continue;
        glDeleteTextures(1, &texture);
        // GL hands a deleted name out again; a stale entry would later
        // delete whatever texture got it.
        texture = 0;
    }
    if (shadowing.shadowsOn) {
        mapTargets.shadowMapsDirty = 1;
        mapTargets.mapPatternsStale = 1;
        mapTargets.shadowWidth = shadowTextureSize(startup.windowWidth);
        mapTargets.shadowHeight = shadowTextureSize(startup.windowHeight);
        glScissor(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
        GLenum format = GL_RGBA8;
        if (caps.alphaBits > 12) format = GL_RGBA16;
        else if (caps.alphaBits > 8) format = GL_RGBA12;
        for (GLuint& texture : mapTargets.shadowTextures) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, format, mapTargets.shadowWidth, mapTargets.shadowHeight,
                         0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
            loadTexture("", GL_CLAMP, effects.shadowMapFilter);
        }
        attachMapFramebuffers();
    }
    selectProjectedTextures(shadowing.shadowsOn);
    applyShadowCombiner(shadowing.shadowsOn);
}

void selectProjectedTextures(bool useShadows) {
    const GLuint* source = caps.shadowMappingSupported && useShadows ? mapTargets.shadowTextures
                                                                     : sceneTextures.lightTextures;
    for (int i = 0; i < 4; ++i) mapTargets.projectedTextures[i] = source[i];
}

void applyShadowCombiner(bool useShadows) {
    // Per-unit state that lasts until changed, so it is set here, not per frame.
    if (useShadows) {
        // At start-up the textures come before the lists; GL refuses to
        // call list 0, so the set-up runs directly that once.
        if (sceneLists.indexCombinerList != 0) callSceneList(sceneLists.indexCombinerList);
        else setupShadowCombiner();
    } else {
        selectTextureUnit(textureUnits.projectionTextureUnit);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

void beginShadowMaps() {
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DITHER);
    glDisable(GL_LIGHTING);
    // The scissor box from createShadowTextures keeps clears in the map's rectangle.
    glEnable(GL_SCISSOR_TEST);
    // The light textures' filtering follows the anisotropy level.
    if (mapTargets.mapPatternsStale ||
        mapTargets.mapPatternAnisotropy != sceneTextures.appliedAnisotropy)
        renderMapPatterns();
}

void endShadowMaps() {
    if (mapTargets.mapFramebuffersReady) {
        bindWindowFramebuffer();
        // The mask the pattern draw leaves on the back-buffer path, which
        // the eye view's first clear runs with.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    }
    glPopAttrib();
}

void renderShadowMap(int light) {
    applyPassState(kIndexPassState);
    if (mapTargets.mapFramebuffersReady) bindMapFramebuffer(light);
    glViewport(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    setLightProjection(light);
    // The alpha too (the clear colour's is always 0): texels no caster
    // covers would keep whatever the last frame drew there, and the lit
    // fringes would change from frame to frame. No caster has index 0.
    // Where the floor covers the map it writes every texel itself, so only
    // the rest is cleared.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if (shortcuts.mapClearSkipOn) {
        for (const MapRect& rect : uncoveredMapRects()) {
            glScissor(rect.x, rect.y, rect.width, rect.height);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glScissor(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The depth on its own, after the alpha and right before the casters:
    // zink loses a scissored depth clear in the window when a draw without
    // the depth test follows it, and Mesa clears masked alpha by drawing,
    // so the casters of lights 1 to 3 would meet the last light's depths.
    glClear(GL_DEPTH_BUFFER_BIT);
    drawIndexPass(light);
    if (!mapTargets.mapFramebuffersReady) {
        glBindTexture(GL_TEXTURE_2D, mapTargets.shadowTextures[light]);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, mapTargets.shadowWidth,
                            mapTargets.shadowHeight);
    }
}

void drawIndexPass(int light) {
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(textureUnits.projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);

    // Alpha only: the nearest caster's index.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);  // scene axes (z up from the floor) into world space
    drawIndexScene();
    glPopMatrix();

    // Colour only: the light's pattern over the whole map. A map drawn
    // into its texture has it there already, under the indices.
    if (!mapTargets.mapFramebuffersReady) drawMapPattern(mapTargets.mapPatternTextures[light]);
}

void drawIndexScene() {
    glDisable(GL_CULL_FACE);
    callSceneList(sceneLists.floorIndexList);
    glEnable(GL_CULL_FACE);
    applyGroupRotation();
    for (int object = 0; object < sceneSettings.objectCount; ++object) drawObjectIndex(object);
}

void drawObjectIndex(int object) {
    glPushMatrix();
    placeObject(object);
    callSceneList(objectLists.objectIndexList[object]);
    glPopMatrix();
}

void applyLightFrame(int light) { glMultMatrixf(lightRig.lights[light].frame); }

void loadProjectionTextureMatrix() {
    // (s, t, r, q) -> (0.5 s + 0.5 q, 0.5 t + 0.5 q, r, q): clip space to [0, 1].
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(0.5f, 0.5f, 1.0f);
    glTranslatef(1.0f, 1.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
}

void loadIdentityTextureMatrix() {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void enableProjectedTexture() {
    loadProjectionTextureMatrix();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    // A parallel light projects without perspective: q stays 1.
    if (sceneSettings.spotLight) glEnable(GL_TEXTURE_GEN_Q);
    else glDisable(GL_TEXTURE_GEN_Q);
}

void enableBaseTexture() {
    loadIdentityTextureMatrix();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
}

void setLightAndTexGen(int light) {
    // Eye planes are taken through the inverse of the model-view in force, so
    // under the light's frame they act on light-space coordinates. For a spot
    // light s / q = x / (lightSpread z): the shadow camera's normalised x,
    // since that camera is the light's view turned 180 degrees about its
    // axis (setLightView) and sees x and y negated.
    GLenum glLight = GL_LIGHT0 + light;
    glPushMatrix();
    applyLightFrame(light);
    if (sceneSettings.spotLight) {
        glLightfv(glLight, GL_POSITION, spotLightPosition);
        glLightfv(glLight, GL_SPOT_DIRECTION, spotLightDirection);
        projectionPlanes.texGenPlaneQ[2] = sceneMotion.lightSpread;
        glTexGenfv(GL_S, GL_EYE_PLANE, projectionPlanes.texGenPlaneS);
        glTexGenfv(GL_T, GL_EYE_PLANE, projectionPlanes.texGenPlaneT);
        glTexGenfv(GL_Q, GL_EYE_PLANE, projectionPlanes.texGenPlaneQ);
    } else {
        glLightfv(glLight, GL_POSITION, parallelLightPosition);
        float scale = -1.0f / (10.0f * sceneMotion.lightSpread);
        projectionPlanes.texGenPlaneS[0] = scale;
        projectionPlanes.texGenPlaneT[1] = scale;
        glTexGenfv(GL_S, GL_EYE_PLANE, projectionPlanes.texGenPlaneS);
        glTexGenfv(GL_T, GL_EYE_PLANE, projectionPlanes.texGenPlaneT);
    }
    glPopMatrix();
}

void resetTexGenPlanes() {
    selectTextureUnit(textureUnits.projectionTextureUnit);
    const float s[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const float t[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    const float q[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        projectionPlanes.texGenPlaneS[i] = s[i];
        projectionPlanes.texGenPlaneT[i] = t[i];
        projectionPlanes.texGenPlaneQ[i] = q[i];
    }
    glTexGenfv(GL_S, GL_EYE_PLANE, projectionPlanes.texGenPlaneS);
    glTexGenfv(GL_T, GL_EYE_PLANE, projectionPlanes.texGenPlaneT);
    glTexGenfv(GL_Q, GL_EYE_PLANE, projectionPlanes.texGenPlaneQ);
}
