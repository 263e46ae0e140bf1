// The key table: every key command with its effect, its title messages and
// the rebuilds it asks for afterwards.
#include <GL/gl.h>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "input/Keyboard.h"
#include "input/ScriptedRun.h"
#include "render/maps/DepthMaps.h"
#include "render/frame/FrameSteps.h"
#include "render/frame/Technique.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/stage/Views.h"
#include "render/maps/IndexMaps.h"

namespace {

// Message 0, Disable..., when the flag was on; message 1, Enable..., when it was off.
KeyOutcome toggle(int& flag) {
    bool wasOn = flag != 0;
    flag = wasOn ? 0 : 1;
    return {wasOn ? 0 : 1, 0.0};
}

KeyOutcome say(int message, double number = 0.0) { return {message, number}; }

const KeyOutcome kSilence = {kSilent, 0.0};
constexpr int kCantEnable = 2;
constexpr int kStepTitleTicks = 3;

// The messages of u and U: 0 for level 1, 1 for any other level, 2 without
// the extension; they name the level the view samples at (viewAnisotropy).
KeyOutcome showAnisotropy() {
    float level = viewAnisotropy();
    keyActions.applyAnisotropy(level);
    return level == 1.0f ? say(0) : say(1, level);
}

// The alpha test's rebuild that follows a depth step changes nothing the
// depth maps use.
KeyOutcome stepBias(int direction) {
    int message = stepTechniqueBias(direction);
    return say(message, message == 0 ? shadowing.alphaBias : shadowing.depthBias);
}

// The message of e and E: 0 for the eye, 1 naming the light.
KeyOutcome showView() {
    return sceneSettings.viewLight == -1 ? say(0) : say(1, sceneSettings.viewLight);
}

// Keys x and X: the animation holds still while the frame is shown up to
// one of its steps; past either end the live frame, as paused as before.
KeyOutcome stepFrame(int direction) {
    if (frameStepping.shownStep < 0) {
        frameStepping.pausedBefore = sceneSettings.paused;
        sceneSettings.paused = 1;
    }
    String title = stepThroughFrame(direction);
    if (frameStepping.shownStep < 0) {
        sceneSettings.paused = frameStepping.pausedBefore;
        markShadowMapsDirty();
    }
    keyActions.setTitleMessage(title, kStepTitleTicks);
    return kSilence;
}

}  // namespace

// Columns: keys, effect, title messages (the effect picks one), rebuilds afterwards.
// clang-format off
const KeyCommand keyTable[] = {
    // Esc
    {"\x1b", [](char) { keyActions.quit(0); return kSilence; },
     {}, kNoRebuild},
    {" ", [](char) { sceneSettings.paused = 1; keyActions.advanceAnimation(true); return kSilence; },
     {}, kNoRebuild},
    // Before the count changes: the passes switch off only the lights below
    // the count, so one the last light pass left on would stay lit after a
    // lower count.
    {"01234", [](char key) {
         keyActions.beginLightPass(-1);
         sceneSettings.lightCount = key - '0';
         return sceneSettings.lightCount == 0 ? say(0) : say(1, sceneSettings.lightCount); },
     {"Ambient Only.", "%d Light Source(s)."}, kRebuildLights | kRebuildTextList},
    {"5678", [](char key) { sceneSettings.objectCount = key - '4'; return kSilence; },
     {}, kRebuildLights | kRebuildTextList},
    // With depth maps drawn a and A move their bias instead.
    {"a", [](char) { return stepBias(1); },
     {"Alpha Bias: %3.1f", "Depth Bias: %3.1f"}, kRebuildAlphaTest},
    {"A", [](char) { return stepBias(-1); },
     {"Alpha Bias: %3.1f", "Depth Bias: %3.1f"}, kRebuildAlphaTest},
    {"Dd", [](char) { return toggle(effects.maskingReflectionOn); },
     {"Disable Masking Reflection.", "Enable Masking Reflection."}, kRebuildTextList},
    // Past the last active light, also from a light a digit switched off: the eye.
    {"e", [](char) { if (++sceneSettings.viewLight >= sceneSettings.lightCount) sceneSettings.viewLight = -1; return showView(); },
     {"Eye View.", "Light %d View."}, kRebuildTextList},
    {"E", [](char) { if (--sceneSettings.viewLight < -1) sceneSettings.viewLight = sceneSettings.lightCount - 1; return showView(); },
     {"Eye View.", "Light %d View."}, kRebuildTextList},
    {"Ff", [](char) { return toggle(effects.fresnelOn); },
     {"Disable Fresnel Effect.", "Enable Fresnel Effect."}, kRebuildTextList},
    {"Gg", [](char) { return caps.glossMappingSupported ? toggle(effects.glossOn) : say(kCantEnable); },
     {"Disable Gloss Mapping.", "Enable Gloss Mapping.", "Can't Enable Gloss Mapping."},
     kRebuildTextList},
    {"Hh", [](char) { sceneSettings.helpTarget = sceneSettings.helpTarget > 0.0f ? 0.0f : 1.0f; return kSilence; },
     {}, kNoRebuild},
    // The shader passes, built at the first switch on.
    {"Jj", [](char) {
         return say(switchRenderer(keyActions.prepareShaderPasses)); },
     {"Fixed-Function Passes.", "Shader Passes.", "Can't Enable Shader Passes.",
      "Can't Enable Fixed-Function Index Shadows."},
     kRebuildTextList},
    // Depth shadow maps in place of the index maps, and back.
    {"Kk", [](char) {
         return say(switchMapKind(keyActions.createShadowTextures)); },
     {"Index Shadow Maps.", "Depth Shadow Maps.", "Can't Enable Depth Shadow Maps.",
      "Depth Shadow Maps Need the Fixed-Function Passes (J).",
      "Can't Enable Fixed-Function Index Shadows."},
     kNoRebuild},
    {"Ll", [](char) { return toggle(sceneSettings.spotLight); },
     {"Parallel Light Source.", "Spot Light Source."},
     kRebuildLights | kRebuildTexGenPlanes | kRebuildTextList},
    // Switched on, the map view needs maps drawn while it is shown.
    {"Mm", [](char) { markShadowMapsDirty(); return toggle(mapView.showIndexMaps); },
     {"Hide Index Maps.", "Show Index Maps."}, kNoRebuild},
    {"Oo", [](char) {
         effects.showFps = effects.showFps != 0 ? 0 : 1;
         if (effects.showFps) keyActions.compileTextList(GL_COMPILE);
         return kSilence; },
     {}, kNoRebuild},
    {"Pp", [](char) {
         bool resume = sceneSettings.paused != 0;
         sceneSettings.paused = resume ? 0 : 1;
         markShadowMapsDirty();
         return resume ? kSilence : say(0); },
     {"Pause!!"}, kNoRebuild},
    {"Rr", [](char) { return toggle(effects.reflectionOn); },
     {"Disable Reflection.", "Enable Reflection."}, kRebuildTextList},
    {"Ss", [](char) {
         return say(switchShadows(keyActions.createShadowTextures)); },
     {"Disable Shadow Mapping.", "Enable Shadow Mapping.", "Can't Enable Shadow Mapping."},
     kRebuildTextList},
    {"Tt", [](char) {
         effects.shadowMapFilter = effects.shadowMapFilter == GL_NEAREST ? GL_LINEAR : GL_NEAREST;
         return say(effects.shadowMapFilter == GL_LINEAR ? 0 : 1); },
     {"Shadow Map Filter: Bi-linear", "Shadow Map Filter: Nearest Point"},
     kRebuildShadowTextures},
    {"u", [](char) {
         if (!caps.anisotropyFilterName) return say(kCantEnable);
         raiseAnisotropyLevel();
         return showAnisotropy(); },
     {"Disable Anisotropic Filtering (Max Anisotropy: 1).",
      "Enable Anisotropic Filtering (Max Anisotropy: %d).",
      "Can't Enable Enable Anisotropic Filtering. (Max Anisotropy: 1)."},
     kNoRebuild},
    {"U", [](char) {
         if (!caps.anisotropyFilterName) return say(kCantEnable);
         lowerAnisotropyLevel();
         return showAnisotropy(); },
     {"Disable Anisotropic Filtering (Max Anisotropy: 1).",
      "Enable Anisotropic Filtering (Max Anisotropy: %d).",
      "Can't Enable Enable Anisotropic Filtering. (Max Anisotropy: 1)."},
     kNoRebuild},
    {"Vv", [](char) { return toggle(effects.atmosphereOn); },
     {"Disable Atmospheric Effect.", "Enable Atmospheric Effect."}, kRebuildTextList},
    // The step's title names two numbers and the step: the effect shows it.
    {"x", [](char) { return stepFrame(1); },
     {}, kNoRebuild},
    {"X", [](char) { return stepFrame(-1); },
     {}, kNoRebuild},
    // The next frame is saved before it is shown; that frame's title tells the name.
    {"Ww", [](char) { scriptedProgress.windowShotRequested = 1; return kSilence; },
     {}, kNoRebuild},
};
// clang-format on

const int keyTableSize = sizeof keyTable / sizeof keyTable[0];
