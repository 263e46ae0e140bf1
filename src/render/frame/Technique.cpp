/*
 * Combines the user's switches with what the GL can do into techniqueInForce, and sends each
 * drawing step to the matching renderer and map kind. The switch functions refuse a change the
 * driver cannot draw, flip a switch, then have the decision taken again, since the draw functions
 * read techniqueInForce and not the renderer and map-kind switches. Start-up and a failed shader
 * build share one fallback for an unusable index test.
 */
#include "render/frame/Technique.h"

#include "base/Errors.h"
#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "render/maps/DepthMaps.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/maps/IndexTestProbe.h"
#include "render/eye/Reflection.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/eye/ShaderPasses.h"
#include "render/maps/IndexMaps.h"

Technique techniqueInForce = {false, false};

namespace {

// What the start-up's line said of the index test, for indexTestLine.
struct Announced {
    // Points at string literals, so nothing is freed; it is empty rather than null because
    // chooseStartTechnique reads its first character.
    const char* startLine = "";
};
Announced announced;

// A switch counts only with its capability. With shader passes and depth shadows both on and
// supported, the result is {true, false}: the depth switch stays set but waits until the shader
// passes go off.
Technique decide() {
    Technique t;
    t.shaderPasses = shadowing.shaderPassesOn && shaderPrograms.shaderPassesSupported;
    // The shader passes compare indices in their own program.
    t.depthMaps = shadowing.shadowsOn && shadowing.depthShadowsOn && caps.depthShadowSupported &&
                  caps.shadowMappingSupported && !t.shaderPasses;
    return t;
}

// Reads techniqueInForce, so that must be set first. createDepthTextures is called for index maps
// too, because it then deletes the old depth maps.
void makeMaps() {
    createShadowTextures();
    // The depth maps beside the index textures, whose colour holds the pattern.
    createDepthTextures(techniqueInForce.depthMaps);
}

constexpr const char* kIndexTestPrefix = "The index test of this driver works in floating point: ";

// Where the fixed-function index test fails and the shader passes are not
// there: depth maps draw the shadows, or nothing does. Returns the line's end.
const char* shadowsWithoutIndexTest() {
    if (caps.depthShadowSupported) {
        shadowing.depthShadowsOn = 1;
        return "depth shadow maps draw the shadows.";
    }
    shadowing.shadowsOn = 0;
    // Makes switchShadows answer 2 from now on, so shadows cannot be turned back on over an index
    // test that fails.
    caps.shadowMappingSupported = false;
    return "the lights are drawn without shadows.";
}

}  // namespace

void chooseTechnique() {
    Technique chosen = decide();
    bool remake = chosen.depthMaps != techniqueInForce.depthMaps;
    techniqueInForce = chosen;
    if (remake) makeMaps();
}

void remakeShadowMaps() {
    techniqueInForce = decide();
    makeMaps();
}

// With shadows off no index test is needed, so a failing one does not matter.
bool fixedFunctionIndexUsable() { return indexTestFindings.indexTestWorks || !shadowing.shadowsOn; }

int switchRenderer(bool (*prepare)()) {
    if (!prepare()) return 2;
    // shaderPassesOn still holds the old value: this refuses only leaving the shader passes, and
    // only when no depth maps would take over.
    if (shadowing.shaderPassesOn && !shadowing.depthShadowsOn && !fixedFunctionIndexUsable())
        return 3;
    shadowing.shaderPassesOn = shadowing.shaderPassesOn ? 0 : 1;
    chooseTechnique();
    return shadowing.shaderPassesOn;
}

int switchMapKind(void (*remake)()) {
    // The shader passes compare indices: depth maps only go off there.
    bool shaderPasses = techniqueInForce.shaderPasses;
    if (!caps.depthShadowSupported) return 2;
    if (shaderPasses && !shadowing.depthShadowsOn) return 3;
    // Turning depth maps off here would leave the fixed-function passes with index maps.
    if (shadowing.depthShadowsOn && !shaderPasses && !fixedFunctionIndexUsable()) return 4;
    shadowing.depthShadowsOn = shadowing.depthShadowsOn ? 0 : 1;
    remake();
    return shadowing.depthShadowsOn;
}

int switchShadows(void (*remake)()) {
    if (!caps.shadowMappingSupported) return 2;
    shadowing.shadowsOn = shadowing.shadowsOn ? 0 : 1;
    remake();
    return shadowing.shadowsOn;
}

const char* indexTestLine() { return announced.startLine; }

void checkDepthOption() {
    if (!shadowing.depthShadowsOn || caps.depthShadowSupported) return;
    // Left set, the switch would make chooseStartTechnique skip its fallback, so this check
    // belongs before it.
    shadowing.depthShadowsOn = 0;
    consoleLine("No depth textures with comparison: -depth is ignored, index maps are drawn.");
}

void chooseStartTechnique() {
    if (shadowing.shaderPassesOn && !prepareShaderPasses()) shadowing.shaderPassesOn = 0;
    announced.startLine = "";
    if (indexTestFindings.indexTestWorks && indexTestFindings.indexTestForm.wholeBias) {
        announced.startLine = "index steps of 1/255 make it exact.";
    } else if (!indexTestFindings.indexTestWorks && shadowing.shadowsOn &&
               !shadowing.shaderPassesOn && !shadowing.depthShadowsOn) {
        if (prepareShaderPasses()) {
            shadowing.shaderPassesOn = 1;
            announced.startLine = "the shader passes draw the shadows.";
        } else {
            announced.startLine = shadowsWithoutIndexTest();
        }
    }
    if (*announced.startLine) consoleLine(String(kIndexTestPrefix) + announced.startLine);
    // Not chooseTechnique: techniqueInForce starts without depth maps, so choosing index maps
    // would count as no change and create no textures.
    remakeShadowMaps();
}

bool fallBackFromShaderPasses() {
    // decide sets shaderPasses only while they are supported, so both conditions together mean
    // support was lost since the last decision.
    if (!techniqueInForce.shaderPasses || shaderPrograms.shaderPassesSupported) return false;
    shadowing.shaderPassesOn = 0;
    if (!fixedFunctionIndexUsable() && !shadowing.depthShadowsOn) {
        announced.startLine = shadowsWithoutIndexTest();
        consoleLine(String(kIndexTestPrefix) + announced.startLine);
    }
    remakeShadowMaps();
    return true;
}

void renderShadowMaps() {
    beginShadowMaps();
    for (int light = 0; light < sceneSettings.lightCount; ++light) drawTechniqueMap(light);
    endShadowMaps();
}

void drawTechniqueMap(int light) {
    if (techniqueInForce.depthMaps) renderDepthMap(light);
    else renderShadowMap(light);
}

void drawTechniqueMaps() {
    // With shadows off the dirty flag stays set, so the maps are drawn once shadows return.
    if (!shadowing.shadowsOn || !mapTargets.shadowMapsDirty) return;
    renderShadowMaps();
    if (mapView.showIndexMaps) captureIndexMaps(techniqueInForce.depthMaps);
    mapTargets.shadowMapsDirty = 0;
}

void drawTechniqueEyeView(bool reflected) {
    if (techniqueInForce.shaderPasses) drawShaderPasses(reflected);
    else drawScenePasses(reflected, techniqueInForce.depthMaps);
}

void renderEyeView() { renderEyeViewWith(drawTechniqueEyeView); }

void renderReflectionAndScene() { renderReflectionAndSceneWith(drawTechniqueEyeView); }

void drawTechniqueThumbnails() { drawIndexMaps(techniqueInForce.depthMaps); }

// A depth step of +1 adds 0.5 to depthBias, which renderDepthMap turns into 0.5 more offset factor
// and 1 more unit.
int stepTechniqueBias(int direction) {
    if (techniqueInForce.depthMaps) {
        shadowing.depthBias += direction * kDepthBiasStep;
        // The depth maps are drawn again with the new offset.
        mapTargets.shadowMapsDirty = 1;
        return 1;
    }
    shadowing.alphaBias += direction * 0.5f;
    return 0;
}
