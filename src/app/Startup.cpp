#include "app/Startup.h"

#include <GL/glut.h>

#include <cfloat>
#include <climits>
#include <ctime>
#include <iostream>

#include "base/Errors.h"
#include "app/GlState.h"
#include "app/LeftoverWords.h"
#include "app/NumberOptions.h"
#include "app/Usage.h"
#include "base/Settings.h"
#include "base/Stopwatch.h"
#include "core/CommandLine.h"
#include "glcaps/Capabilities.h"
#include "glcaps/FastPaths.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "input/Callbacks.h"
#include "input/Keyboard.h"
#include "input/Pointer.h"
#include "input/Handout.h"
#include "input/ScriptedRun.h"
#include "platform/Platform.h"
#include "platform/SwapControl.h"
#include "platform/WholeFile.h"
#include "platform/Window.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameLoop.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/maps/IndexTestProbe.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/eye/ShaderPasses.h"
#include "render/frame/Technique.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"
#include "render/maps/IndexMaps.h"

namespace {

const char* const kBanner = "Tarnwick-1.2";
const char* const kCredits =
    "Real-time index shadow mapping over a mirror floor.\n"
    "Written for fixed-function OpenGL with texture combiners.\n"
    "Press 'H' in the window for help, Esc to quit.";

// The number options, one row each: spelling, shortest abbreviation, default,
// accepted range, whole or real, and how the console line names a default
// that is no number. A speed or bias beyond single precision would turn the
// view or the index test into NaN or infinity for good.
const NumberOption kWidthOption = {"-width", 2, kDefaultWindowSize, 1, kLargestWindowSize, kWhole};
const NumberOption kHeightOption = {"-height",          2,     kDefaultWindowSize, 1,
                                    kLargestWindowSize, kWhole};
const NumberOption kMouseSpeedOption = {"-mspeed", 3, kDefaultMouseSpeed, -FLT_MAX, FLT_MAX, kReal};
// Any non-zero value means the corners, as the passes test it.
const NumberOption kVertexFresnelOption = {"-vfresnel", 4, 1, INT_MIN, INT_MAX, kWhole};
const NumberOption kAlphaBiasOption = {"-abias", -1, kDefaultAlphaBias, -FLT_MAX, FLT_MAX, kReal};
const NumberOption kSwapIntervalOption = {"-vsync", 3,      kDriverSwapInterval,   INT_MIN,
                                          INT_MAX,  kWhole, "the driver's setting"};
// Absent or rejected, the seed is -1: the start time stays in sceneSeed.
const NumberOption kSeedOption = {"-seed", 3, -1, 0, 4294967295.0, kWhole, "the start time"};
const NumberOption kBenchOption = {"-bench", 2, 0, 1, INT_MAX, kWhole, "no benchmark"};

int takeWholeNumber(CommandLine& commandLine, const NumberOption& option) {
    return static_cast<int>(takeNumber(commandLine, option));
}

float takeRealNumber(CommandLine& commandLine, const NumberOption& option) {
    return static_cast<float>(takeNumber(commandLine, option));
}

// A screen size of 0 is no size GLUT could tell: no bound then.
int atMost(int size, int bound) { return bound > 0 && size > bound ? bound : size; }

// A window side beyond what the GL draws, as the option's own range check
// would treat it: the console line and the default.
int sizeWithinGl(const NumberOption& option, int size, int limit) {
    if (size <= limit) return size;
    NumberOption bounded = option;
    bounded.high = limit;
    return static_cast<int>(checkNumber(bounded, intToString(size)));
}

// A value an startup.unattended run cannot honour: one line, and the run ends
// before it starts (an interactive window would wait for a person).
int refuse(const String& problem) {
    errorLine(problem + "; the run does not start.");
    return 1;
}

// The file text names after -shot or -csv, in the folder the user started
// from; a refusal when nothing can be written there.
int outputFile(const char* name, const String& text, String& file) {
    file = userPath(text);
    String problem = text.length == 0 ? String("no file name") : writeProblem(file.data).c_str();
    if (problem.length == 0) return 0;
    return refuse(String(name) + ": can't write \"" + text + "\" (" + problem + ")");
}

// The folder text names after -passes, as outputFile; made when absent.
int outputFolder(const char* name, const String& text, String& folder) {
    folder = userPath(text);
    String problem = handoutFolderProblem(text.length == 0 ? text : folder);
    if (problem.length == 0) return 0;
    folder = String();
    return refuse(String(name) + ": can't write into \"" + text + "\" (" + problem + ")");
}

// A message box in a run nobody watches closes at once; its console line
// has said everything.
int answerAtOnce(const char*, const char*, UINT) { return IDOK; }

// GLUT never draws a window one pixel wide or high: a fixed-step run would
// wait for its frames for ever.
constexpr int kSmallestDrawnSide = 2;

// A side the screen or GLUT cannot show as asked: the one that is drawn,
// with a console line, so that the size asked and the size told agree.
int drawableSide(const char* name, int size, int screen) {
    String line;
    if (screen > 0 && size > screen) {
        consoleLine(formatString(line, "%s: %d is larger than the screen (%d); %d is used.", name,
                                 size, screen, screen));
        return screen;
    }
    if (size < kSmallestDrawnSide) {
        consoleLine(formatString(line, "%s: %d is a side GLUT never draws; %d is used.", name, size,
                                 kSmallestDrawnSide));
        return kSmallestDrawnSide;
    }
    return size;
}

// A text value that is an option's name: its line; in a run nobody watches
// a refusal.
int checkTextValue(const char* name, const String& value) {
    String problem = optionAsValueProblem(value);
    if (problem.length == 0) return 0;
    String line = String(name) + ": \"" + value + "\" " + problem;
    if (startup.unattended) return refuse(line);
    errorLine(line + ".");
    return 0;
}

// -shot's or -csv's value: an option's name, or a file to write.
int outputOption(const char* name, const String& text, String& file) {
    int refused = checkTextValue(name, text);
    return refused ? refused : outputFile(name, text, file);
}

}  // namespace

void readTitle(CommandLine& commandLine) {
    startup.windowTitle = commandLine.takeString("-title", kDefaultTitle, 2);
}

int readOptions(CommandLine& commandLine) {
    // Named anywhere, even as a value another option takes, these ask for a
    // run that ends by itself; -title's value was taken first.
    startup.unattended =
        namesUnattendedOption(commandLine) || spellsUnattendedOption(startup.windowTitle);
    int refusals = checkTextValue("-title", startup.windowTitle);
    startup.windowWidth = takeWholeNumber(commandLine, kWidthOption);
    startup.windowHeight = takeWholeNumber(commandLine, kHeightOption);
    if (commandLine.takeFlag("-N", 2)) startup.textureFilter = GL_NEAREST;
    if (commandLine.takeFlag("-L", 2)) startup.textureFilter = GL_LINEAR;
    if (commandLine.takeFlag("-LL", 3) || startup.textureFilter == kUnsetFilter)
        startup.textureFilter = GL_LINEAR_MIPMAP_LINEAR;
    startup.mouseSpeed = takeRealNumber(commandLine, kMouseSpeedOption);
    effects.showFps = commandLine.takeFlag("-FPS", 2);
    startup.bufferMode = commandLine.takeFlag("-SINGLE", 2) ? GLUT_SINGLE : GLUT_DOUBLE;
    startup.vertexFresnel = takeWholeNumber(commandLine, kVertexFresnelOption);
    shadowing.alphaBias = takeRealNumber(commandLine, kAlphaBiasOption);
    // The rest (-vsync, the map view, the techniques, repeatable runs), read
    // after the options above so that every argument those accept still goes to them.
    startup.swapInterval = takeWholeNumber(commandLine, kSwapIntervalOption);
    // "-ma" at least, so that "-m" and "-ms" stay with -mspeed.
    mapView.showIndexMaps = commandLine.takeFlag("-maps", 3) ? 1 : 0;
    shadowing.depthShadowsOn = commandLine.takeFlag("-depth", 3) ? 1 : 0;
    // Repeatable runs; "-se" and "-sh" keep -seed and -shot apart.
    double seed = takeNumber(commandLine, kSeedOption);
    if (seed >= 0.0) startup.sceneSeed = static_cast<unsigned>(seed);
    startup.startKeys = commandLine.takeString("-keys", "", 2);
    refusals += checkTextValue("-keys", startup.startKeys);
    // -bench, -shot and -csv ask for a run that ends by itself: a value it
    // cannot honour ends it at once.
    // takeString leaves the count as it was when the option is absent.
    int before = commandLine.count;
    String benchText = commandLine.takeString("-bench", "", 2);
    bool benchGiven = commandLine.count != before;
    startup.benchFrames = 0;
    if (benchGiven) {
        double frames = 0.0;
        String problem = numberProblem(kBenchOption, benchText.data, frames);
        if (problem.length == 0) startup.benchFrames = static_cast<int>(frames);
        else refusals += refuse("-bench: \"" + benchText + "\" " + problem);
    }
    before = commandLine.count;
    String shotText = commandLine.takeString("-shot", "", 3);
    bool shotGiven = commandLine.count != before;
    if (shotGiven) refusals += outputOption("-shot", shotText, startup.shotFile);
    before = commandLine.count;
    String csvText = commandLine.takeString("-csv", "", 2);
    bool csvGiven = commandLine.count != before;
    if (csvGiven) refusals += outputOption("-csv", csvText, startup.benchCsvFile);
    if (csvGiven && !benchGiven) refusals += refuse("-csv: the frame times come from -bench N");
    // One would overwrite the other.
    if (shotGiven && csvGiven && shotText.length > 0 && csvText.length > 0 &&
        sameFile(startup.shotFile.data, startup.benchCsvFile.data))
        refusals += refuse("-shot and -csv name the same file (\"" + shotText + "\" and \"" +
                           csvText + "\")");
    before = commandLine.count;
    String passesText = commandLine.takeString("-passes", "", 3);
    bool passesGiven = commandLine.count != before;
    if (passesGiven) {
        int refused = checkTextValue("-passes", passesText);
        refusals += refused ? refused : outputFolder("-passes", passesText, startup.passesFolder);
    }
    frameLoop.fixedFrameStep =
        startup.benchFrames > 0 || startup.shotFile.length > 0 || startup.passesFolder.length > 0;
    startup.unattended = startup.unattended || benchGiven || shotGiven || csvGiven || passesGiven;
    // Typed after the first frame, Esc would end the run before its last.
    if (startup.unattended && startup.startKeys.find("\x1b") != 0) {
        String frame;
        formatString(frame, "%d", lastScriptedFrame());
        refusals += refuse("-keys: Esc ends the run after the first frame, before frame " + frame +
                           " is done");
    }
    // "-gls" at least: GLUT takes "-gldebug".
    shadowing.shaderPassesOn = commandLine.takeFlag("-glsl", 4) ? 1 : 0;
    startup.offscreen = commandLine.takeFlag("-offscreen", 2) ? 1 : 0;
    // Keys and the mouse need a window; only a run that ends by itself has none.
    if (startup.offscreen && !benchGiven && !shotGiven && !passesGiven)
        refusals +=
            refuse("-offscreen: only a -bench, -shot or -passes run draws without a window");
    return refusals;
}

String effectsWarningText(int alphaPlaneBits, int colorBits) {
    String warning = "At least 4 bits alpha plane and\n";
    warning += "texture env combine extension\n";
    warning += "is required for shadow and gloss mapping.";
    if (alphaPlaneBits < 4 && colorBits < 32)
        warning += "\n32 bits display setting is recommended.";
    return warning;
}

int initialize(CommandLine& commandLine, char** argv) {
    startup.sceneSeed = static_cast<unsigned>(std::time(nullptr));
    seedRandom(startup.sceneSeed);
    std::cout << kBanner << '\n' << kCredits << "\n\n" << std::flush;
    shell.timerPeriodStatus = requestTimerPeriod(1);
    int refusals = readOptions(commandLine);
    if (startup.unattended) setMessageBoxHandler(answerAtOnce);
    // What is left goes to GLUT; what GLUT does not take either is named.
    // A run nobody watches ends on any of it; an interactive one runs on.
    LeftoverWords leftover = reportLeftoverWords(commandLine);
    bool anyLeftover = leftover.unknown + leftover.missingValues > 0;
    // A run that names -bench, -shot, -csv or -passes and has none to go by would
    // open a window that waits for a person.
    bool noFixedStep = startup.unattended && !frameLoop.fixedFrameStep;
    if (refusals > 0 || leftover.unattended > 0 || (startup.unattended && anyLeftover) ||
        noFixedStep) {
        if (shell.timerPeriodStatus == TIMERR_NOERROR) releaseTimerPeriod(1);
        return 1;
    }
    chooseWindowSystem(commandLine);
    lightPasses.currentLight = -1;
    forgetFrameRate();
    // -seed may have replaced the start time; nothing has drawn yet.
    seedRandom(startup.sceneSeed);
    setUpScene();
    sceneSettings.lightCount = kDefaultLightCount;
    sceneSettings.objectCount = kDefaultObjectCount;
    prepareObjectPlanes();
    int status = startGraphics(commandLine, argv);
    frameClock.clockResolutionMs = Stopwatch::resolution();
    frameClock.frameTimeMs = Stopwatch::now();
    frameClock.prevFrameTimeMs = frameClock.frameTimeMs;
    frameClock.frameDeltaMs = 0.0;
    // The first frame rate counts from here, not from the clock's origin.
    startFrameRateClock();
    // A fixed-step run takes the fixed step here too: the clock's measured
    // resolution must not decide where the scene starts.
    advanceEveryRecord(frameLoop.fixedFrameStep != 0);
    return status;
}

int startGraphics(CommandLine& commandLine, char** argv) {
    int status = createWindow(commandLine, argv);
    if (status != 0) return status;
    fitWindowToGl();
    applySwapInterval();
    queryAlphaPlanes();
    queryRenderer();
    if (rendererQuirks.polygonOffsetWorkaround) {
        effects.shadowMapFilter = GL_NEAREST;
        sceneSettings.spotLight = 0;
    } else {
        effects.shadowMapFilter = GL_LINEAR;
    }
    status = reportCapabilities();
    if (status != 0) return status;
    // Beyond the report, silent: later GL's shortcuts to the same picture.
    findFastPaths();
    queryDepthShadowSupport();
    chooseIndexTestForm();
    checkDepthOption();
    if (!caps.shadowMappingSupported) {
        shadowing.shadowsOn = 0;
        effects.glossOn = 0;
        String warning = effectsWarningText(caps.alphaBits, caps.colorBufferBits);
        consoleLine(warning);
        showMessageBox(nullptr, warning.data, "Can't Enable some Effects", MB_ICONWARNING);
    } else {
        shadowing.shadowsOn = 1;
        effects.glossOn = 1;
    }
    consoleLine("");
    // Any run, seeded or not, can be had again with this seed.
    String seedLine;
    consoleLine(formatString(seedLine, "Scene seed: %u", startup.sceneSeed));
    if (rendererQuirks.listCallsGrow)
        consoleLine(
            "On zink, display lists slow down at every call: the scene is drawn without "
            "them, the spheres' strips as triangles.");
    registerCallbacks();
    loadSceneTextures();
    buildDisplayLists();
    configureLights();
    markShadowMapsDirty();
    setInitialGlState();
    chooseStartTechnique();
    return 0;
}

void fitWindowToGl() {
    queryViewportLimit();
    startup.windowWidth = sizeWithinGl(kWidthOption, startup.windowWidth, caps.maxViewportWidth);
    startup.windowHeight =
        sizeWithinGl(kHeightOption, startup.windowHeight, caps.maxViewportHeight);
    startup.windowWidth =
        drawableSide(kWidthOption.name, startup.windowWidth, windowState(GLUT_SCREEN_WIDTH));
    startup.windowHeight =
        drawableSide(kHeightOption.name, startup.windowHeight, windowState(GLUT_SCREEN_HEIGHT));
    // Before anything is sized from the window: the shadow maps are made
    // from these.
    if (startup.windowWidth != windowState(GLUT_WINDOW_WIDTH) ||
        startup.windowHeight != windowState(GLUT_WINDOW_HEIGHT))
        resizeWindow(startup.windowWidth, startup.windowHeight);
}

void applySwapInterval() {
    if (startup.swapInterval == kDriverSwapInterval) return;
    if (!setSwapInterval(startup.swapInterval != 0 ? 1 : 0))
        consoleLine("No GLX swap control: -vsync is ignored, the driver's setting stays.");
}

void chooseWindowSystem(const CommandLine& commandLine) {
    // GLUT's -display, as glutInit will read it, else DISPLAY.
    const char* display = nullptr;
    for (int i = 1; i + 1 < commandLine.count; ++i)
        if (commandLine.args[i] == "-display") display = commandLine.args[i + 1].data;
    if (startup.offscreen) {
        useOffscreenSurface();
    } else if (startup.unattended && !xDisplayReachable(display)) {
        consoleLine("No X display: the run draws off-screen.");
        useOffscreenSurface();
    }
}

int createWindow(CommandLine& commandLine, char** argv) {
    int glutArgc = commandLine.count;
    initWindowSystem(&glutArgc, argv);
    // The GL's own limit is known only once the window exists, and a window
    // beyond it can crash the driver when it is made. A GL draws at least as
    // much as the screen shows, so the window starts at most screen-sized
    // (the off-screen surface at most as large as its configuration
    // promises); fitWindowToGl gives it the size asked for.
    shell.windowId = openWindow(startup.bufferMode | GLUT_ALPHA | GLUT_DEPTH,
                                atMost(startup.windowWidth, windowState(GLUT_SCREEN_WIDTH)),
                                atMost(startup.windowHeight, windowState(GLUT_SCREEN_HEIGHT)),
                                startup.windowTitle.data);
    return shell.windowId != 0 ? 0 : 1;
}

void registerCallbacks() {
    onWindowReshape(reshape);
    onWindowKey(keyboard);
    // Start-up keys, the benchmark and -shot count the frames.
    onWindowDisplay(scriptedRun() ? onScriptedDisplay : onDisplay);
    onWindowMouse(mouse);
    onWindowMotion(motion);
    onWindowIdle(idle);
    addWindowTimer(1000, timer, 0);
    frameLoop.frameDrawnHook = captureFrame;
    frameLoop.pointerMotionHook = followPointer;
}
