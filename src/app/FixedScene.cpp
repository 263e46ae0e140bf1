#include "app/FixedScene.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/Startup.h"
#include "base/Settings.h"
#include "core/CommandLine.h"
#include "input/Callbacks.h"
#include "platform/Window.h"
#include "render/frame/Animation.h"
#include "render/stage/Views.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"
#include "render/maps/IndexMaps.h"

StartFailure startWithoutMainLoop(const char* name, const char* dataFolder) {
    if (!std::getenv("DISPLAY")) return StartFailure::kNoDisplay;
    if (chdir(dataFolder) != 0) return StartFailure::kNoDataFolder;
    // The command line and GLUT keep argv for the program's lifetime. The
    // start-up seed is fixed, not the clock, so that a run repeats whole
    // (setUpFixedScene seeds the scene again before it is drawn).
    static char programName[64];
    std::snprintf(programName, sizeof programName, "%s", name);
    static char seedOption[] = "-seed";
    static char seedValue[] = "1";
    static char* argv[] = {programName, seedOption, seedValue, nullptr};
    static CommandLine commandLine(3, argv);
    return initialize(commandLine, argv) == 0 ? StartFailure::kNone : StartFailure::kStartUp;
}

void resizeAndReshape(int width, int height) {
    resizeWindow(width, height);
    // The window system takes its time on a loaded machine; drawing before
    // it has the new size would read back a buffer of the old one.
    for (int tries = 0; tries < 400; ++tries) {
        processWindowEvents();
        if (windowState(GLUT_WINDOW_WIDTH) == width && windowState(GLUT_WINDOW_HEIGHT) == height)
            break;
        usleep(5000);
    }
    for (int i = 0; i < 3; ++i) processWindowEvents();
    reshape(width, height);
}

void setUpFixedScene(int width, int height, unsigned seed, int lights) {
    seedRandom(seed);
    setUpScene();
    sceneSettings.lightCount = kDefaultLightCount;
    sceneSettings.objectCount = kDefaultObjectCount;
    settleLightSpread();
    placeEyeAtTarget();
    animation.animationSteps = 0;
    advanceEveryRecord(true);
    sceneSettings.paused = 1;
    resizeAndReshape(width, height);
    sceneSettings.lightCount = lights;
    configureLights();
    markShadowMapsDirty();
}
