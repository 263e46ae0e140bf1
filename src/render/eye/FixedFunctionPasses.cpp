// The lit passes over the scene and the floor variants they draw.
#include "render/eye/FixedFunctionPasses.h"

#include <GL/gl.h>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/FastPaths.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "render/Shortcuts.h"
#include "render/maps/DepthMaps.h"
#include "render/eye/FixedFloorSample.h"
#include "render/eye/LightReach.h"
#include "render/stage/ObjectPlacement.h"
#include "render/eye/Reflection.h"
#include "render/maps/IndexMaps.h"
#include "render/PassState.h"
#include "scene/DisplayLists.h"
#include "scene/ListCalls.h"
#include "scene/Lights.h"
#include "scene/ObjectLists.h"
#include "scene/SceneSetup.h"

LightPasses lightPasses;

const float sceneAmbient[4] = {0.34f, 0.34f, 0.40f, 1.0f};
const float floorAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const float noAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The eye view writes every channel, except after the gloss floor stored
// its opacity in the window's alpha for the light passes.
ColourMask eyeColourMask(bool storedAlpha) { return storedAlpha ? kStoredAlphaKept : kAllChannels; }

}  // namespace

PassState ambientPassState() {
    PassState state = kOpaqueUnlit;
    state.colourMask = eyeColourMask(false);
    state.lighting = true;
    state.primary = kUnitModulated;
    return state;
}

namespace {

// Added over the depth the ambient pass wrote, at equal depth and without
// writing it, through the light's projected texture; the index test or the
// depth comparison on the shadows.
PassState lightPassOverAmbientDepth(bool indexTest, bool depthComparison, bool storedAlpha) {
    PassState state = ambientPassState();
    state.depthFunc = GL_LEQUAL;
    state.depthWrites = false;
    state.blend = true;
    state.blendSource = GL_ONE;
    state.blendDestination = GL_ONE;
    state.indexTest = indexTest;
    state.colourMask = eyeColourMask(storedAlpha);
    state.projection = kProjectedFromLight;
    state.comparison = depthComparison ? kComparedWithDepthMap : kUnitOff;
    return state;
}

// The lamps: the ambient pass's depth test and writes, untextured; the lens
// blends in over the housing.
PassState lightMarkersState(bool storedAlpha) {
    PassState state = ambientPassState();
    state.blendSource = GL_SRC_ALPHA;
    state.blendDestination = GL_ONE_MINUS_SRC_ALPHA;
    state.colourMask = eyeColourMask(storedAlpha);
    state.primary = kUnitOff;
    return state;
}

// The volumes in screen fashion over the lit scene's depth, without writing
// it, both faces, unlit; each shows its light's pattern on the projection
// unit.
PassState lightVolumesOverSceneDepth(bool storedAlpha) {
    PassState state = kOpaqueUnlit;
    state.depthWrites = false;
    state.blend = true;
    state.blendDestination = GL_ONE_MINUS_SRC_COLOR;
    state.colourMask = eyeColourMask(storedAlpha);
    state.cullFace = false;
    // Without a light pass there is no volume to draw either.
    state.projection = sceneSettings.lightCount > 0 ? kProjectedFromLight : kProjectionOff;
    return state;
}

// What the gloss floor leaves for the light passes: its opacity in the
// window's alpha.
bool glossAlphaStored(bool reflected) {
    return !reflected && effects.glossOn && floorView.floorViewCosine > 0.0f;
}

void setLightModelAmbient(const float colour[4]) { glLightModelfv(GL_LIGHT_MODEL_AMBIENT, colour); }

void setFrontMaterial(float grey, float alpha) {
    const float colour[4] = {grey, grey, grey, alpha};
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, colour);
}

// The floor quad lit through colour material with one colour per corner.
void drawFloorWithCornerColours(const float corners[4][4]) {
    drawFloorQuad(false, corners[0], corners[1], corners[2], corners[3]);
}

// Corner colours (grey, grey, grey, alpha) with grey or alpha from 1 - F.
void fresnelCorners(bool weightColour, float alpha, float corners[4][4]) {
    for (int k = 0; k < 4; ++k) {
        float opacity = 1.0f - floorView.fresnelTerms[k];
        float grey = weightColour ? opacity : 1.0f;
        corners[k][0] = corners[k][1] = corners[k][2] = grey;
        corners[k][3] = weightColour ? alpha : opacity;
    }
}

// The floor texture or its kept sample: the view's first light pass
// chooses; the other light passes follow, and so does the ambient pass
// where it draws the quad as they do (opaque, or without gloss and corner
// colours; it comes first, so it reads what an earlier frame's chose).
bool bindFloorOrKeptSample(FloorDraw draw, const float (*corners)[4]) {
    return bindFloorTextureOrSample(sceneTextures.floorTexture, draw, corners,
                                    lightPasses.currentLight == 0);
}

// The floor's opacity over the reflection is 1 - F, so the reflection
// shows with weight F. Leaves blending off with (one, one).
void drawAmbientFloorOverReflection() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, sceneTextures.floorTexture);
    if (startup.vertexFresnel) {
        float corners[4][4];
        fresnelCorners(false, 0.0f, corners);
        glEnable(GL_COLOR_MATERIAL);
        drawFloorWithCornerColours(corners);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDisable(GL_COLOR_MATERIAL);
    } else {
        bool kept = bindFloorOrKeptSample(kFloorPlain, nullptr);
        setFrontMaterial(1.0f, 1.0f - floorView.fresnelTerms[4]);
        drawFloorQuad(false);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kWhite);
        if (kept) endKeptFloorSample(sceneTextures.floorTexture);
    }
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_BLEND);
}

// The combiner's alpha, gloss + (1 - F) - 0.5, is the floor's opacity and
// goes into the frame buffer's alpha as well, for the light passes to read;
// they keep it with kStoredAlphaKept.
void drawGlossFloorOverReflection() {
    glBindTexture(GL_TEXTURE_2D, sceneTextures.floorGlossTexture);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    float corners[4][4];
    if (startup.vertexFresnel) fresnelCorners(false, 0.0f, corners);
    bool kept = bindFloorTextureOrSample(sceneTextures.floorGlossTexture,
                                         startup.vertexFresnel ? kFloorWithCorners : kFloorPlain,
                                         startup.vertexFresnel ? corners : nullptr, true);
    if (startup.vertexFresnel) glEnable(GL_COLOR_MATERIAL);
    else setFrontMaterial(1.0f, 1.0f - floorView.fresnelTerms[4]);
    auto drawQuad = [&]() {
        if (startup.vertexFresnel) drawFloorWithCornerColours(corners);
        else drawFloorQuad(false);
    };
    callSceneList(sceneLists.glossCombinerList);
    if (fastPaths.blendFuncSeparateProc && shortcuts.glossFloorOneDrawOn) {
        // Both draws' factors at once: the colour blended over the
        // reflection, the alpha replaced by the opacity.
        fastPaths.blendFuncSeparateProc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        glEnable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        drawQuad();
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        drawQuad();
        glDepthFunc(GL_LEQUAL);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glDisable(GL_BLEND);
        drawQuad();
    }
    if (kept) endKeptFloorSample(sceneTextures.floorGlossTexture);
    glPopAttrib();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

// The light's contribution scaled by the opacity the gloss floor stored.
// The quad is drawn as the ambient gloss floor draws it, not from floorList:
// llvmpipe rasterises the list's copy to depths a rounding step apart on
// some rows, and the equal-depth test then dropped the light in stripes.
// Leaves the blend function at (one, one) and the front diffuse material
// in the floor's index alpha, as floorList does.
void drawGlossFloorLight() {
    bool kept = bindFloorOrKeptSample(kFloorPlain, nullptr);
    glBlendFunc(GL_DST_ALPHA, GL_ONE);
    indexMaterial(kFloorIndex);
    drawFloorQuad(false);
    glBlendFunc(GL_ONE, GL_ONE);
    if (kept) endKeptFloorSample(sceneTextures.floorTexture);
}

// The light's contribution scaled by 1 - F; the alpha keeps the floor's
// index for the shadow test.
void drawFloorLightOverReflection() {
    float indexAlpha = kFloorIndex * caps.alphaIndexStep;
    bool kept = false;
    if (startup.vertexFresnel) {
        float corners[4][4];
        fresnelCorners(true, indexAlpha, corners);
        kept = bindFloorOrKeptSample(kFloorWithCorners, corners);
        glEnable(GL_COLOR_MATERIAL);
        drawFloorWithCornerColours(corners);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDisable(GL_COLOR_MATERIAL);
    } else {
        kept = bindFloorOrKeptSample(kFloorPlain, nullptr);
        setFrontMaterial(1.0f - floorView.fresnelTerms[4], indexAlpha);
        drawFloorQuad(false);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kWhite);
    }
    if (kept) endKeptFloorSample(sceneTextures.floorTexture);
}

}  // namespace

void beginAmbientPass() {
    applyPassState(ambientPassState());
    selectTextureUnit(textureUnits.projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glBindTexture(GL_TEXTURE_2D, sceneTextures.objectTexture);
    enableBaseTexture();
    beginAmbientLighting();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
}

void drawScenePasses(bool reflected, bool depthMaps) {
    if (!reflected) drawAmbientFloor();
    drawAmbientObjects(reflected);
    drawLampsPass(reflected);
    beginLightPasses(depthMaps);
    for (int i = 0; i < sceneSettings.lightCount; ++i) drawLightPassOf(i, reflected, depthMaps);
    endLightPasses(depthMaps);
    drawVolumesPass(reflected);
}

namespace {

void beginAmbientView() {
    lightPasses.currentLight = -1;
    beginAmbientPass();
    glDisable(GL_BLEND);
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
}

}  // namespace

void drawAmbientFloor() {
    beginAmbientView();
    drawFloor();
}

void drawAmbientObjects(bool reflected) {
    if (reflected) beginAmbientView();
    drawSceneObjects();
    glPopMatrix();
}

void drawLampsPass(bool reflected) {
    if (sceneSettings.spotLight) drawLightMarkers(glossAlphaStored(reflected));
}

void beginLightPasses(bool depthMaps) {
    if (rendererQuirks.polygonOffsetWorkaround) glEnable(GL_POLYGON_OFFSET_FILL);
    // Depth maps compare on their own unit; the alpha test is the index maps'.
    if (shadowing.shadowsOn && !depthMaps) glEnable(GL_ALPHA_TEST);
    else glDisable(GL_ALPHA_TEST);
}

void drawLightPassOf(int i, bool reflected, bool depthMaps) {
    bool indexTest = shadowing.shadowsOn && !depthMaps;
    lightPasses.currentLight = i;
    // The light the scene is seen from sees everything it lights.
    bool viewedFrom = i == sceneSettings.viewLight;
    applyPassState(lightPassOverAmbientDepth(indexTest && !viewedFrom, depthMaps && !viewedFrom,
                                             glossAlphaStored(reflected)));
    if (i == 0) {
        // Each light adds at the ambient pass's depth without writing it.
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_BLEND);
    }
    selectTextureUnit(textureUnits.projectionTextureUnit);
    glBindTexture(GL_TEXTURE_2D, mapTargets.projectedTextures[i]);
    enableProjectedTexture();
    beginLightPass(i);
    if (depthMaps) beginDepthComparison(i);
    // The floor only where the light meets it, the objects in its whole reach.
    LightPassReach reach = lightPassReach(i);
    confineTo(reflected ? reach.bounded : reach.floorBounded,
              reflected ? reach.box : reach.floorBox);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    if (indexTest && viewedFrom) glDisable(GL_ALPHA_TEST);
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    drawScene(reflected, &reach);
    glPopMatrix();
    if (indexTest && viewedFrom) glEnable(GL_ALPHA_TEST);
}

void endLightPasses(bool depthMaps) {
    endLightConfinement();
    // The light volumes show the pattern alone, as with index maps.
    if (depthMaps) endDepthComparison();
    lightPasses.currentLight = -1;
    if (shadowing.shadowsOn && !depthMaps) glDisable(GL_ALPHA_TEST);
    if (rendererQuirks.polygonOffsetWorkaround) glDisable(GL_POLYGON_OFFSET_FILL);
}

void drawVolumesPass(bool reflected) {
    drawAtmosphere(reflected, glossAlphaStored(reflected));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void beginAmbientLighting() {
    setLightModelAmbient(sceneAmbient);
    for (int j = 0; j < sceneSettings.lightCount; ++j) glDisable(GL_LIGHT0 + j);
}

void beginLightPass(int light) {
    for (int j = 0; j < sceneSettings.lightCount; ++j)
        if (j != light) glDisable(GL_LIGHT0 + j);
    setLightModelAmbient(noAmbient);
    if (light >= 0) {
        glEnable(GL_LIGHT0 + light);
        setLightAndTexGen(light);
    }
}

void drawScene(bool reflected, const LightPassReach* reach) {
    if (!reflected) {
        drawFloor();
        if (reach) confineTo(reach->bounded, reach->box);
    }
    drawSceneObjects();
}

void drawSceneObjects() {
    glBindTexture(GL_TEXTURE_2D, sceneTextures.objectTexture);
    applyGroupRotation();
    for (int object = 0; object < sceneSettings.objectCount; ++object) drawObject(object);
}

void drawObject(int object) {
    glPushMatrix();
    placeObject(object);
    callSceneList(objectLists.objectList[object]);
    glPopMatrix();
}

void drawFloor() {
    bool ambientPass = lightPasses.currentLight == -1;
    if (ambientPass) {
        setLightModelAmbient(floorAmbient);
        glDisable(GL_CULL_FACE);
    }
    if (floorView.floorViewCosine <= 0.0f) {
        // No visible reflection: opaque, and additive in the light passes.
        bool kept = bindFloorOrKeptSample(kFloorFromList, nullptr);
        callSceneList(sceneLists.floorList);
        if (kept) endKeptFloorSample(sceneTextures.floorTexture);
    } else if (ambientPass) {
        if (effects.glossOn) drawGlossFloorOverReflection();
        else drawAmbientFloorOverReflection();
    } else {
        if (effects.glossOn) drawGlossFloorLight();
        else drawFloorLightOverReflection();
    }
    if (ambientPass) {
        glEnable(GL_CULL_FACE);
        setLightModelAmbient(sceneAmbient);
    }
}

void drawLightMarkers(bool storedAlpha) {
    glPushAttrib(GL_POINT_BIT | GL_POLYGON_STIPPLE_BIT | GL_PIXEL_MODE_BIT | GL_LIGHTING_BIT |
                 GL_FOG_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_VIEWPORT_BIT |
                 GL_ENABLE_BIT);
    applyPassState(lightMarkersState(storedAlpha));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHT7);
    for (int i = 0; i < sceneSettings.lightCount; ++i) {
        if (i == sceneSettings.viewLight) continue;
        callSceneList(sceneLists.markerMaterialList[i]);
        drawLightMarker(i);
    }
    glPopAttrib();
}

void drawLightMarker(int light) {
    // The lamp is as wide as the light's cone opening.
    glPushMatrix();
    applyLightFrame(light);
    glScalef(sceneMotion.lightSpread, sceneMotion.lightSpread, 1.0f);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glEnable(GL_NORMALIZE);
    glDisable(GL_CULL_FACE);
    callSceneList(sceneSettings.spotLight ? sceneLists.spotHousingList
                                          : sceneLists.parallelHousingList);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glColor3fv(lightRig.lightBrightColour[light]);
    callSceneList(sceneSettings.spotLight ? sceneLists.spotInnerDiscList
                                          : sceneLists.parallelInnerDiscList);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sceneTextures.lightTextures[light]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    callSceneList(sceneSettings.spotLight ? sceneLists.spotLensList : sceneLists.parallelLensList);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPopAttrib();
    glPopMatrix();
}

void drawAtmosphere(bool reflected, bool storedAlpha) {
    if (!effects.atmosphereOn || !sceneSettings.spotLight) return;
    applyPassState(lightVolumesOverSceneDepth(storedAlpha));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LESS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glDisable(GL_TEXTURE_2D);
    drawLightVolumes(reflected);
    glEnable(GL_CULL_FACE);
    selectTextureUnit(textureUnits.primaryTextureUnit);
}

void drawLightVolumes(bool reflected) {
    // The projection unit keeps the last light pass's matrix, enables and
    // generation, so each volume shows its light's pattern and shadows.
    selectTextureUnit(textureUnits.projectionTextureUnit);
    for (int i = 0; i < sceneSettings.lightCount; ++i) {
        if (i == sceneSettings.viewLight) continue;
        glBindTexture(GL_TEXTURE_2D, mapTargets.projectedTextures[i]);
        setLightAndTexGen(i);
        drawLightVolume(i, reflected);
    }
}

void drawLightVolume(int light, bool reflected) {
    glPushMatrix();
    applyLightFrame(light);
    glScalef(sceneMotion.lightSpread, sceneMotion.lightSpread, 1.0f);
    bool bright = reflected && effects.maskingReflectionOn;
    if (sceneSettings.spotLight)
        callSceneList(bright ? sceneLists.spotBeamBrightList[light]
                             : sceneLists.spotBeamList[light]);
    else
        callSceneList(bright ? sceneLists.parallelBeamBrightList[light]
                             : sceneLists.parallelBeamList[light]);
    glPopMatrix();
}
