/*
 * Lays out a frame as an ordered list of steps and draws that list whole or up to a chosen step.
 * frameSteps picks the steps from the current settings; set-up and tear-down between steps travel
 * as bits in the parts of a neighbouring step. walkFrameSteps passes the steps to runStep, which
 * notes in an OpenParts what is still open, and closeOpenParts undoes that after an early stop.
 * The steps hold no copy of techniqueInForce, so it must not change between building a list and
 * walking it.
 */
#include "render/frame/FrameSteps.h"

#include <GL/gl.h>

#include "base/Settings.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "glcaps/Shaders.h"
#include "image/SceneTextures.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/eye/Reflection.h"
#include "render/eye/ShaderPasses.h"
#include "render/frame/FrameLoop.h"
#include "render/frame/Overlays.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "render/thumbnails/MapThumbnails.h"
#include "scene/DisplayLists.h"
#include "scene/ListCalls.h"

FrameStepping frameStepping;

namespace {

// A step beyond kMaxFrameSteps is dropped silently, while the callers still set bits by position,
// so the limit must cover the longest list. With 4 lights, fixed-function passes and everything
// on, that is 4 maps + 7 mirror steps + 8 scene steps + 3 overlays = 22.
void add(FrameStepList& list, StepKind kind, int light, bool reflected, unsigned parts = 0) {
    if (list.count < kMaxFrameSteps) list.steps[list.count++] = {kind, light, reflected, parts};
}

// One view's passes, as drawScenePasses or drawShaderPasses draw them.
void addView(FrameStepList& list, bool reflected, unsigned opens) {
    const bool shader = techniqueInForce.shaderPasses;
    const int lights = sceneSettings.lightCount;
    const bool spot = sceneSettings.spotLight != 0;
    int first = list.count;
    if (!reflected) add(list, StepKind::kAmbientFloor, -1, false);
    add(list, StepKind::kAmbient, -1, reflected);
    // Without lights the lamps draw nothing, nor do the light passes and
    // volumes: the ambient pass runs their set-up itself.
    if (spot && lights > 0) add(list, StepKind::kLamps, -1, reflected);
    else if (spot) list.steps[list.count - 1].parts |= kLampsFolded;
    // The shader passes add the lights within the floor and object passes, so they get neither
    // light steps nor the light set-up bits.
    if (!shader) {
        for (int i = 0; i < lights; ++i) add(list, StepKind::kLight, i, reflected);
        if (lights > 0) {
            // With the floor, ambient, lamps and 4 lights listed, count is 7: step 3 opens the
            // lights and step 6 closes them. With one light both bits land on the same step.
            list.steps[list.count - lights].parts |= kOpensLights;
            list.steps[list.count - 1].parts |= kClosesLights;
        } else {
            // This is the ambient step, so runStep draws ambient, then the folded lamps, then
            // opens and closes the lights, the same order as with lights.
            list.steps[list.count - 1].parts |= kOpensLights | kClosesLights;
        }
    }
    bool volumes = effects.atmosphereOn && spot && lights > 0;
    // The volume pass also restores state at its end, so without a step of its own it still runs,
    // folded into the view's last step.
    if (volumes) add(list, StepKind::kVolumes, -1, reflected);
    else list.steps[list.count - 1].parts |= kClosesView;
    list.steps[first].parts |= opens;
}

// Seen from a light in a stretched window, llvmpipe would sample the
// stretched footprints without bound; such views stay isotropic.
void keepViewIsotropic() {
    if (!rendererQuirks.anisotropyUnbounded) return;
    float level = viewAnisotropy();
    // Applied only when the level differs from the one in force, so an unchanged view costs no
    // texture work.
    if (level != sceneTextures.appliedAnisotropy) {
        // Leaves the help texture bound on the primary unit.
        selectTextureUnit(textureUnits.primaryTextureUnit);
        applyAnisotropy(level);
    }
}

// What a walk has opened and not yet closed.
struct OpenParts {
    bool maps = false;
    bool sceneAxes = false;  // the ambient floor's push, popped by the objects' pass
    bool lights = false;
    bool mirror = false;
};

// Draws only the step's own pass and ignores its parts; runStep also calls it with made-up steps
// for the folded lamps and volumes.
void drawPass(const FrameStep& step) {
    const bool shader = techniqueInForce.shaderPasses;
    const bool depthMaps = techniqueInForce.depthMaps;
    switch (step.kind) {
    case StepKind::kLightMap: drawTechniqueMap(step.light); break;
    case StepKind::kAmbientFloor:
        if (shader) drawShaderFloorPass();
        else drawAmbientFloor();
        break;
    case StepKind::kAmbient:
        if (shader) drawShaderObjectsPass(step.reflected);
        else drawAmbientObjects(step.reflected);
        break;
    case StepKind::kLamps:
        if (shader) drawShaderLampsPass();
        else drawLampsPass(step.reflected);
        break;
    case StepKind::kLight: drawLightPassOf(step.light, step.reflected, depthMaps); break;
    case StepKind::kVolumes:
        if (shader) drawShaderVolumesPass(step.reflected);
        else drawVolumesPass(step.reflected);
        break;
    case StepKind::kMapView: drawTechniqueThumbnails(); break;
    case StepKind::kHelp: drawHelpOverlay(frameLoop.helpOpacity); break;
    // onDisplay raises the count only after renderFrame returns, so the first frame after a reset
    // still sees 0 here.
    case StepKind::kFrameRate:
        // Recorded anew only in the first frame after a measurement.
        if (frameRate.framesSinceFpsUpdate == 0) compileTextList(GL_COMPILE_AND_EXECUTE);
        else callSceneList(sceneLists.fpsList);
        break;
    }
}

// The order of these blocks is the order within a step: maps, eye view, mirror, the pass itself,
// folded lamps, lights, volumes, mirror closed. A light map is drawn between the map bits and a
// light between the light bits; other passes come before the lights open.
void runStep(const FrameStep& step, OpenParts& open) {
    const bool depthMaps = techniqueInForce.depthMaps;
    const unsigned parts = step.parts;
    if (parts & kOpensMaps) {
        beginShadowMaps();
        open.maps = true;
    }
    if (step.kind == StepKind::kLightMap) drawPass(step);
    if (parts & kClosesMaps) {
        endShadowMaps();
        open.maps = false;
        if (mapView.showIndexMaps) captureIndexMaps(depthMaps);
        // Cleared only after the last map: a walk that stops among the maps leaves the flag set,
        // and the next frame draws them all again.
        mapTargets.shadowMapsDirty = 0;
    }
    if (parts & kOpensEye) {
        keepViewIsotropic();
        beginEyeView();
        if (!effects.reflectionOn) clearPlainEyeView();
    }
    if (parts & kOpensMirror) {
        openMirror();
        open.mirror = true;
    }
    if (step.kind != StepKind::kLightMap && step.kind != StepKind::kLight) drawPass(step);
    // The floor pass leaves a matrix pushed that the objects' pass pops; a walk ending between the
    // two must pop it in closeOpenParts.
    if (step.kind == StepKind::kAmbientFloor) open.sceneAxes = true;
    if (step.kind == StepKind::kAmbient) open.sceneAxes = false;
    if (parts & kLampsFolded) drawPass({StepKind::kLamps, -1, step.reflected, 0});
    if (parts & kOpensLights) {
        beginLightPasses(depthMaps);
        open.lights = true;
    }
    if (step.kind == StepKind::kLight) drawPass(step);
    if (parts & kClosesLights) {
        endLightPasses(depthMaps);
        open.lights = false;
    }
    if (parts & kClosesView) drawPass({StepKind::kVolumes, -1, step.reflected, 0});
    if (parts & kClosesMirror) {
        closeMirror();
        open.mirror = false;
    }
}

// Closes, innermost first, what a walk that stopped early left open.
void closeOpenParts(const OpenParts& open) {
    // After a complete walk nothing is open and this does nothing. The matrix mode is selected
    // first because glPopMatrix acts on the current stack.
    if (open.sceneAxes) {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        if (techniqueInForce.shaderPasses) shaderCalls.useProgram(0);
    }
    if (open.lights) endLightPasses(techniqueInForce.depthMaps);
    if (open.mirror) closeMirror();
    if (open.maps) endShadowMaps();
}

const char* testName(const FrameStep& step) {
    if (!shadowing.shadowsOn) return "No Shadows";
    if (step.light == sceneSettings.viewLight) return "Seen From It: No Test";
    return techniqueInForce.depthMaps ? "Depth Test Cuts the Shadow" : "Index Test Cuts the Shadow";
}

}  // namespace

// withMaps lists the maps even when they are up to date, so step numbers stay put while stepping;
// with shadows off there are none either way.
FrameStepList frameSteps(bool withMaps) {
    FrameStepList list;
    const int lights = sceneSettings.lightCount;
    bool maps = shadowing.shadowsOn && (mapTargets.shadowMapsDirty || withMaps);
    if (maps && lights > 0) {
        for (int i = 0; i < lights; ++i) add(list, StepKind::kLightMap, i, false);
        list.steps[0].parts |= kOpensMaps;
        list.steps[lights - 1].parts |= kClosesMaps;
    }
    // Without lights the maps' set-up runs before the eye view, with no map.
    unsigned eye = kOpensEye | (maps && lights == 0 ? kOpensMaps | kClosesMaps : 0);
    // The mirror image goes first because the floor is then drawn over it. The eye view opens
    // once, on the first step of whichever view leads.
    if (effects.reflectionOn) {
        addView(list, true, eye | kOpensMirror);
        list.steps[list.count - 1].parts |= kClosesMirror;
        addView(list, false, 0);
    } else {
        addView(list, false, eye);
    }
    if (mapView.showIndexMaps) add(list, StepKind::kMapView, -1, false);
    if (frameLoop.helpOpacity > kHelpHiddenOpacity) add(list, StepKind::kHelp, -1, false);
    if (effects.showFps) add(list, StepKind::kFrameRate, -1, false);
    return list;
}

String frameStepName(const FrameStep& step) {
    const bool shader = techniqueInForce.shaderPasses;
    String view = step.reflected ? "Mirror Image, " : "Scene, ";
    String name;
    switch (step.kind) {
    case StepKind::kLightMap:
        formatString(name,
                     techniqueInForce.depthMaps ? "Depth Map of Light %d" : "Index Map of Light %d",
                     step.light);
        return name;
    case StepKind::kAmbientFloor:
        name = shader ? "Floor, Ambient and Every Light in One Pass" : "Floor, Ambient";
        if (effects.reflectionOn)
            name += shader ? ", Fresnel-Weighted" : ", Fresnel-Weighted Over the Mirror Image";
        return name;
    case StepKind::kAmbient:
        return view + (shader ? "Ambient and Every Light in One Pass" : "Ambient");
    case StepKind::kLamps: return view + "Lamps";
    case StepKind::kLight:
        formatString(name, "Light %d (%s)", step.light, testName(step));
        return view + name;
    case StepKind::kVolumes: return view + "Light Volumes";
    case StepKind::kMapView: return "Map View";
    case StepKind::kHelp: return "Help";
    case StepKind::kFrameRate: return "Frame Rate";
    }
    return name;
}

bool drawsIntoMap(const FrameStep& step) { return step.kind == StepKind::kLightMap; }

// last is inclusive and may exceed the list; -1 draws nothing. Closing bits run whether or not
// their opening was walked, so first must be a step before which nothing is open.
void walkFrameSteps(const FrameStepList& list, int first, int last) {
    OpenParts open;
    for (int i = first; i <= last && i < list.count; ++i) runStep(list.steps[i], open);
    closeOpenParts(open);
}

void drawFrameUpTo(const FrameStepList& list, int last) {
    // The maps are drawn again, the same as in the frame before.
    mapTargets.shadowMapsDirty = 1;
    // What the window held before the first step is the last frame: the
    // background instead.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    // glClear obeys the scissor and the colour mask, so both are lifted for it; the pushed
    // attribute groups bring them back.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    walkFrameSteps(list, 0, last);
    if (last < 0 || last >= list.count || !drawsIntoMap(list.steps[last])) return;
    // Beside the frame so far, the maps as the map view shows them.
    glViewport(0, 0, startup.windowWidth, startup.windowHeight);
    // runStep captures only after the last map and while the map view is shown, so a stop at a map
    // step captures here itself.
    captureIndexMaps(techniqueInForce.depthMaps);
    drawTechniqueThumbnails();
}

// From the live frame, forward starts at the first step and backward at the last: of 12 steps, 0
// ("Step 1 of 12") or 11 ("Step 12 of 12"). Going past either end returns to -1, the live frame.
String stepThroughFrame(int direction) {
    // Built with the maps, as renderFrame does while stepping, so the index means the same step in
    // both.
    FrameStepList list = frameSteps(true);
    int& shown = frameStepping.shownStep;
    if (shown < 0) shown = direction > 0 ? 0 : list.count - 1;
    else shown += direction;
    if (shown < 0 || shown >= list.count) {
        shown = -1;
        return "Live Frame.";
    }
    String title;
    formatString(title, "Step %d of %d: %s.", shown + 1, list.count,
                 frameStepName(list.steps[shown]).data);
    return title;
}
