// The keyboard callback: finds the key's row, runs its effect, shows its
// message for three timer ticks and makes the rebuilds the row names.
#include "input/Keyboard.h"

#include <cstring>

#include "base/Errors.h"
#include "image/SceneTextures.h"
#include "input/Callbacks.h"
#include "render/frame/Animation.h"
#include "render/frame/Overlays.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/eye/ShaderPasses.h"
#include "render/maps/IndexMaps.h"
#include "render/maps/IndexTestProbe.h"
#include "render/frame/Technique.h"
#include "scene/Lights.h"

namespace {

constexpr int kMessageTicks = 3;

void quitProgram(int code) { quit(code); }

// The lights set up again, and the maps drawn again in them.
void relightScene() {
    configureLights();
    markShadowMapsDirty();
}

}  // namespace

// clang-format off
KeyActions keyActions = {
    relightScene, remakeShadowMaps, resetTexGenPlanes, compileTextList, applyAlphaBias,
    applyAnisotropy, beginLightPass,       advanceAnimation,  setTitleMessage, quitProgram,
    prepareShaderPasses,
};
// clang-format on

const KeyCommand* findKeyCommand(unsigned char key) {
    // The zero byte would match every row's terminator.
    if (key == 0) return nullptr;
    for (int i = 0; i < keyTableSize; ++i)
        if (std::strchr(keyTable[i].keys, key)) return &keyTable[i];
    return nullptr;
}

String keyMessage(const char* format, double number) {
    String text;
    // Whole numbers go in through %d, the alpha bias through %3.1f.
    if (std::strstr(format, "%d")) return formatString(text, format, static_cast<int>(number));
    return formatString(text, format, number);
}

void keyboard(unsigned char key, int, int) {
    const KeyCommand* command = findKeyCommand(key);
    if (!command) return;
    KeyOutcome outcome = command->effect(static_cast<char>(key));
    if (outcome.message != kSilent)
        keyActions.setTitleMessage(keyMessage(command->messages[outcome.message], outcome.number),
                                   kMessageTicks);
    unsigned rebuilds = command->afterwards;
    if (rebuilds & kRebuildLights) keyActions.configureLights();
    if (rebuilds & kRebuildShadowTextures) keyActions.createShadowTextures();
    if (rebuilds & kRebuildAlphaTest) keyActions.applyAlphaBias();
    if (rebuilds & kRebuildTexGenPlanes) keyActions.resetTexGenPlanes();
    if (rebuilds & kRebuildTextList) keyActions.compileTextList(GL_COMPILE);
}
