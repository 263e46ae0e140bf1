// Render settings: a few records written by the options, the keys and the
// technique chooser, and read by everything that draws.
#pragma once

#include "core/String.h"

#include <GL/glut.h>

constexpr int kUnsetFilter = -999999;    // textureFilter before the filter options are read
constexpr int kDriverSwapInterval = -1;  // swapInterval without the -vsync option

// Start values, shared by the settings, the option reader, the scene set-up and the tests.
constexpr int kDefaultWindowSize = 480;  // window width and height in pixels
// The largest window side the options take: X keeps sizes and positions in
// 16 bits and wraps larger ones. The GL's own limit is checked once the
// window exists (maxViewportWidth, maxViewportHeight).
constexpr int kLargestWindowSize = 32767;
constexpr float kDefaultMouseSpeed = 160.0f;  // degrees for a drag across the window
constexpr float kDefaultAlphaBias = -0.5f;    // alpha-test offset in index steps
constexpr int kDefaultLightCount = 2;         // lights switched on
constexpr int kDefaultObjectCount = 4;        // objects drawn
constexpr int kShotFrames = 60;               // frames of a -shot run without -bench
constexpr float kDefaultDepthBias = 2.0f;     // depth maps' polygon offset, in bias steps
constexpr const char* kDefaultTitle = "Tarnwick -- 'H' Toggle Help Information";  // base title

// Start-up options: written by the option reader (app); the window size also
// by the reshape callback (input).
struct StartOptions {
    int windowWidth = kDefaultWindowSize;   // window width in pixels
    int windowHeight = kDefaultWindowSize;  // window height in pixels
    int textureFilter = kUnsetFilter;  // filter of the object, floor and help textures (GL enum)
    float mouseSpeed = kDefaultMouseSpeed;  // degrees of view rotation for a drag across the window
    int bufferMode = GLUT_DOUBLE;           // GLUT_DOUBLE or GLUT_SINGLE
    int vertexFresnel = 1;  // non-zero: Fresnel term at the floor corners, 0: at its centre
    String windowTitle;     // the window's base title
    // -vsync: 0 off, 1 on, kDriverSwapInterval leaves the driver's choice.
    int swapInterval = kDriverSwapInterval;
    unsigned sceneSeed = 0;  // seed of the scene's random draws: -seed, else the start time
    String startKeys;        // -keys: typed after the first frame, in order
    int benchFrames = 0;     // -bench: frames of the benchmark run, 0 for none
    String shotFile;         // -shot: the picture written after the last frame, empty for none
    String benchCsvFile;     // -csv: per-frame times of the benchmark run, empty for none
    String passesFolder;     // -passes: the folder of the last frame's steps, empty for none
    // Set by readOptions when -bench, -shot, -csv or -passes was given: nothing may
    // wait for a person, and a value that cannot be honoured ends the run.
    int unattended = 0;
    // -offscreen: a -bench, -shot or -passes run draws without a window even where
    // a display is reachable.
    int offscreen = 0;
};
extern StartOptions startup;

// Effect switches: set by the options (app), toggled by the keys (input).
struct EffectSwitches {
    int showFps = 0;                  // frame-rate text drawn in the window when non-zero
    int glossOn = 0;                  // gloss mapping of the floor is drawn
    int shadowMapFilter = GL_LINEAR;  // filter of the shadow textures (GL enum)
    int reflectionOn = 1;             // the floor shows the reflected scene
    int maskingReflectionOn = 1;      // the reflection is confined to the floor
    int fresnelOn = 1;                // the reflection is weighted by the Fresnel term
    int atmosphereOn = 1;             // the light volumes are drawn
};
extern EffectSwitches effects;

// How the shadows are drawn: set by the options (app), changed by the
// technique chooser (render/frame/Technique.h) for the keys J, K, a and A and
// for a failed shader build; key S (input) toggles shadowsOn.
struct ShadowSettings {
    int shadowsOn = 0;  // shadow mapping is drawn, with index or depth maps
    // Depth maps in place of the index maps while shadows are on; option -depth, key K.
    int depthShadowsOn = 0;
    int shaderPassesOn = 0;               // shader passes draw the eye view (-glsl, key J)
    float alphaBias = kDefaultAlphaBias;  // alpha-test reference offset, in index steps
    // The depth maps' polygon offset, in steps of (kDepthBiasFactor, kDepthBiasUnits); keys a/A
    // with depth maps.
    float depthBias = kDefaultDepthBias;
};
extern ShadowSettings shadowing;

// What the scene shows and how it moves: set by the start-up, the options and
// the keys.
struct SceneSettings {
    int lightCount = kDefaultLightCount;    // active lights, 0 to 4
    int objectCount = kDefaultObjectCount;  // animated shadow-casting objects, 1 to 4
    int spotLight = 1;                      // 1: spot lights, 0: parallel lights
    int viewLight = -1;                     // -1: eye view, else the light the scene is seen from
    int paused = 0;                         // the animation does not advance by itself
    float helpTarget = 0.0f;                // target opacity of the help overlay, 0 or 1
};
extern SceneSettings sceneSettings;

// What the shell has to undo at exit: written by the start-up (app).
struct ShellState {
    int windowId = 0;                // GLUT window, 0 before it exists
    unsigned timerPeriodStatus = 1;  // result of requestTimerPeriod(1), 0 when granted
    int standardOutputClosed = 0;    // the process started without one: nothing printed arrives
};
extern ShellState shell;
