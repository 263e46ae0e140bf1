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

const char* startLine = "";

Technique decide() {
    Technique t;
    t.shaderPasses = shaderPassesOn && shaderPassesSupported;
    // The shader passes compare indices in their own program.
    t.depthMaps = shadowsOn && depthShadowsOn && caps.depthShadowSupported &&
                  caps.shadowMappingSupported && !t.shaderPasses;
    return t;
}

void makeMaps() {
    createShadowTextures();
    // The depth maps beside the index textures, whose colour holds the pattern.
    createDepthTextures(techniqueInForce.depthMaps);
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

bool fixedFunctionIndexUsable() { return indexTestWorks || !shadowsOn; }

int switchRenderer(bool (*prepare)()) {
    if (!prepare()) return 2;
    if (shaderPassesOn && !depthShadowsOn && !fixedFunctionIndexUsable()) return 3;
    shaderPassesOn = shaderPassesOn ? 0 : 1;
    chooseTechnique();
    return shaderPassesOn;
}

int switchMapKind(void (*remake)()) {
    // The shader passes compare indices: depth maps only go off there.
    bool shaderPasses = techniqueInForce.shaderPasses;
    if (!caps.depthShadowSupported) return 2;
    if (shaderPasses && !depthShadowsOn) return 3;
    if (depthShadowsOn && !shaderPasses && !fixedFunctionIndexUsable()) return 4;
    depthShadowsOn = depthShadowsOn ? 0 : 1;
    remake();
    return depthShadowsOn;
}

const char* indexTestLine() { return startLine; }

void checkDepthOption() {
    if (!depthShadowsOn || caps.depthShadowSupported) return;
    depthShadowsOn = 0;
    consoleLine("No depth textures with comparison: -depth is ignored, index maps are drawn.");
}

void chooseStartTechnique() {
    if (shaderPassesOn && !prepareShaderPasses()) shaderPassesOn = 0;
    startLine = "";
    const char* prefix = "The index test of this driver works in floating point: ";
    if (indexTestWorks && indexTestForm.wholeBias) {
        startLine = "index steps of 1/255 make it exact.";
    } else if (!indexTestWorks && shadowsOn && !shaderPassesOn && !depthShadowsOn) {
        if (prepareShaderPasses()) {
            shaderPassesOn = 1;
            startLine = "the shader passes draw the shadows.";
        } else if (caps.depthShadowSupported) {
            depthShadowsOn = 1;
            startLine = "depth shadow maps draw the shadows.";
        } else {
            shadowsOn = 0;
            caps.shadowMappingSupported = false;
            startLine = "the lights are drawn without shadows.";
        }
    }
    if (*startLine) consoleLine(String(prefix) + startLine);
    remakeShadowMaps();
}

void renderShadowMaps() {
    beginShadowMaps();
    for (int light = 0; light < lightCount; ++light) {
        if (techniqueInForce.depthMaps) renderDepthMap(light);
        else renderShadowMap(light);
    }
    endShadowMaps();
}

void drawTechniqueMaps() {
    if (!shadowsOn || !shadowMapsDirty) return;
    renderShadowMaps();
    if (showIndexMaps) captureIndexMaps(techniqueInForce.depthMaps);
    shadowMapsDirty = 0;
}

void drawTechniqueEyeView(bool reflected) {
    if (techniqueInForce.shaderPasses) drawShaderPasses(reflected);
    else drawScenePasses(reflected, techniqueInForce.depthMaps);
}

void renderEyeView() { renderEyeViewWith(drawTechniqueEyeView, techniqueInForce.shaderPasses); }

void renderReflectionAndScene() {
    renderReflectionAndSceneWith(drawTechniqueEyeView, techniqueInForce.shaderPasses);
}

void drawTechniqueThumbnails() { drawIndexMaps(techniqueInForce.depthMaps); }

int stepTechniqueBias(int direction) {
    if (techniqueInForce.depthMaps) {
        depthBias += direction * kDepthBiasStep;
        // The depth maps are drawn again with the new offset.
        shadowMapsDirty = 1;
        return 1;
    }
    alphaBias += direction * 0.5f;
    return 0;
}
