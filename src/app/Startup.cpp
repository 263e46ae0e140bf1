#include "app/Startup.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>

#include "base/Errors.h"
#include "app/GlState.h"
#include "base/Settings.h"
#include "base/Stopwatch.h"
#include "core/CommandLine.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "input/Callbacks.h"
#include "input/Keyboard.h"
#include "input/ScriptedRun.h"
#include "platform/Platform.h"
#include "platform/SwapControl.h"
#include "render/Animation.h"
#include "render/FrameLoop.h"
#include "render/IndexMaps.h"
#include "render/ScenePasses.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

namespace {

const char* const kBanner = "Tarnwick-1.2";
const char* const kCredits =
    "Real-time index shadow mapping over a mirror floor.\n"
    "Written for fixed-function OpenGL with texture combiners.\n"
    "Press 'H' in the window for help, Esc to quit.";

}  // namespace

float finiteOption(double value, float fallback, const char* option) {
    // An infinite or undefined speed or bias would turn the view or the index
    // test into NaN for good; no key could bring it back.
    float stored = static_cast<float>(value);
    if (std::isfinite(stored)) return stored;
    consoleLine(String(option) + " needs a finite number: the default is used.");
    return fallback;
}

void readOptions(CommandLine& commandLine) {
    windowWidth = commandLine.takeInt("-width", kDefaultWindowSize, 2);
    windowHeight = commandLine.takeInt("-height", kDefaultWindowSize, 2);
    if (commandLine.takeFlag("-N", 2)) textureFilter = GL_NEAREST;
    if (commandLine.takeFlag("-L", 2)) textureFilter = GL_LINEAR;
    if (commandLine.takeFlag("-LL", 3) || textureFilter == kUnsetFilter)
        textureFilter = GL_LINEAR_MIPMAP_LINEAR;
    mouseSpeed = finiteOption(commandLine.takeReal("-mspeed", kDefaultMouseSpeed, 3),
                              kDefaultMouseSpeed, "-mspeed");
    showFps = commandLine.takeFlag("-FPS", 2);
    bufferMode = commandLine.takeFlag("-SINGLE", 2) ? GLUT_SINGLE : GLUT_DOUBLE;
    vertexFresnel = commandLine.takeInt("-vfresnel", 1, 4);
    alphaBias = finiteOption(commandLine.takeReal("-abias", kDefaultAlphaBias, -1),
                             kDefaultAlphaBias, "-abias");
    // This program's additions, read after the others so that every
    // argument those accept still goes to them.
    swapInterval = commandLine.takeInt("-vsync", kDriverSwapInterval, 3);
    // "-ma" at least, so that "-m" and "-ms" stay with -mspeed.
    showIndexMaps = commandLine.takeFlag("-maps", 3) ? 1 : 0;
    // Repeatable runs; "-se" and "-sh" keep -seed and -shot apart.
    String seedText = commandLine.takeString("-seed", "", 3);
    if (seedText.length > 0 && !parseSeed(seedText, sceneSeed))
        consoleLine("-seed needs a whole number from 0 to 4294967295: the start time is used.");
    startKeys = commandLine.takeString("-keys", "", 2);
    benchFrames = std::max(commandLine.takeInt("-bench", 0, 2), 0);
    shotFile = commandLine.takeString("-shot", "", 3);
    benchCsvFile = commandLine.takeString("-csv", "", 2);
    fixedFrameStep = benchFrames > 0 || shotFile.length > 0;
}

bool parseSeed(const String& text, unsigned& seed) {
    unsigned long long value = 0;
    for (int i = 0; i < text.length; ++i) {
        char digit = text.data[i];
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + static_cast<unsigned>(digit - '0');
        if (value > 0xFFFFFFFFull) return false;
    }
    if (text.length == 0) return false;
    seed = static_cast<unsigned>(value);
    return true;
}

String effectsWarningText(int alphaPlaneBits, int colorBits) {
    String warning = "At least 4 bits alpha plane and\n";
    warning += "texture env combine extension\n";
    warning += "is required for shadow and gloss mapping.";
    if (alphaPlaneBits < 4 && colorBits < 32) warning += "\n32 bits display setting is recommended.";
    return warning;
}

int initialize(CommandLine& commandLine, char** argv) {
    sceneSeed = static_cast<unsigned>(std::time(nullptr));
    seedRandom(sceneSeed);
    std::cout << kBanner << '\n' << kCredits << "\n\n" << std::flush;
    timerPeriodStatus = timeBeginPeriod(1);
    readOptions(commandLine);
    currentLight = -1;
    measuredFps = 0.0f;
    // -seed may have replaced the start time; nothing has drawn yet.
    seedRandom(sceneSeed);
    setUpScene();
    prepareObjectPlanes();
    int status = startGraphics(commandLine, argv);
    clockResolutionMs = Stopwatch::resolution();
    frameTimeMs = Stopwatch::now();
    prevFrameTimeMs = frameTimeMs;
    frameDeltaMs = 0.0;
    // The first frame rate counts from here, not from the clock's origin.
    startFrameRateClock();
    // A fixed-step run takes the fixed step here too: the clock's measured
    // resolution must not decide where the scene starts.
    advanceEveryRecord(fixedFrameStep != 0);
    return status;
}

int startGraphics(CommandLine& commandLine, char** argv) {
    int status = createWindow(commandLine, argv);
    if (status != 0) return status;
    applySwapInterval();
    queryAlphaPlanes();
    queryRenderer();
    if (tntRenderer) {
        shadowMapFilter = GL_NEAREST;
        spotLight = 0;
    } else {
        shadowMapFilter = GL_LINEAR;
    }
    projectionTextureUnit = 1;
    primaryTextureUnit = 0;
    status = reportCapabilities();
    if (status != 0) return status;
    if (!shadowMappingSupported) {
        shadowsOn = 0;
        glossOn = 0;
        String warning = effectsWarningText(alphaBits, colorBufferBits);
        consoleLine(warning);
        MessageBoxA(nullptr, warning.data, "Can't Enable some Effects", MB_ICONWARNING);
    } else {
        shadowsOn = 1;
        glossOn = 1;
    }
    consoleLine("");
    // Any run, seeded or not, can be had again with this seed.
    String seedLine;
    consoleLine(formatString(seedLine, "Scene seed: %u", sceneSeed));
    registerCallbacks();
    loadSceneTextures();
    buildDisplayLists();
    configureLights();
    setInitialGlState();
    return 0;
}

void applySwapInterval() {
    if (swapInterval == kDriverSwapInterval) return;
    if (!setSwapInterval(swapInterval != 0 ? 1 : 0))
        consoleLine("No GLX swap control: -vsync is ignored, the driver's setting stays.");
}

int createWindow(CommandLine& commandLine, char** argv) {
    int glutArgc = commandLine.count;
    glutInit(&glutArgc, argv);
    glutInitDisplayMode(bufferMode | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    windowTitle = commandLine.takeString("-title", kDefaultTitle, 2);
    windowId = glutCreateWindow(windowTitle.data);
    return 0;
}

void registerCallbacks() {
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    // Start-up keys, the benchmark and -shot count the frames.
    glutDisplayFunc(scriptedRun() ? onScriptedDisplay : onDisplay);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutIdleFunc(idle);
    glutTimerFunc(1000, timer, 0);
    frameDrawnHook = captureFrame;
}
