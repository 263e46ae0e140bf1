// Render settings: plain globals written by the options, the capability
// checks, the keyboard and the mouse, and read by everything that draws.
#pragma once

#include "core/String.h"

// Option-driven settings.
extern int windowWidth;     // window width in pixels
extern int windowHeight;    // window height in pixels
extern int textureFilter;   // filter of the object, floor and help textures (GL enum)
extern float mouseSpeed;    // degrees of view rotation for a drag across the window
extern int showFps;         // frame-rate text drawn in the window when non-zero
extern int bufferMode;      // GLUT_DOUBLE or GLUT_SINGLE
extern int vertexFresnel;   // non-zero: Fresnel term at the floor corners, 0: at its centre
extern float alphaBias;     // alpha-test reference offset, in index steps
extern String windowTitle;  // the window's base title
extern int swapInterval;    // -vsync: 0 off, 1 on, kDriverSwapInterval leaves the driver's choice
// Repeatable runs, written by the option reader.
extern unsigned sceneSeed;   // seed of the scene's random draws: -seed, else the start time
extern String startKeys;     // -keys: typed after the first frame, in order
extern int benchFrames;      // -bench: frames of the benchmark run, 0 for none
extern String shotFile;      // -shot: the picture written after the last frame, empty for none
extern String benchCsvFile;  // -csv: per-frame times of the benchmark run, empty for none

// Scene and effect settings.
extern int lightCount;           // active lights, 0 to 4
extern int objectCount;          // animated shadow-casting objects, 1 to 4
extern int spotLight;            // 1: spot lights, 0: parallel lights
extern int shadowsOn;            // shadow mapping is drawn, with index or depth maps
extern int glossOn;              // gloss mapping of the floor is drawn
extern int shadowMapFilter;      // filter of the shadow textures (GL enum)
extern int reflectionOn;         // the floor shows the reflected scene
extern int maskingReflectionOn;  // the reflection is confined to the floor
extern int fresnelOn;            // the reflection is weighted by the Fresnel term
extern int atmosphereOn;         // the light volumes are drawn
extern int shaderPassesOn;       // shader passes draw the eye view (-glsl, key J)
extern int viewLight;            // -1: eye view, else the light the scene is seen from
extern int paused;               // the animation does not advance by itself
extern float helpTarget;         // target opacity of the help overlay, 0 or 1
extern int shadowMapsDirty;      // the shadow maps must be rendered before the next eye view
extern int depthShadowsOn;       // depth maps in place of the index maps while
                                 // shadows are on; option -depth, key K
extern float depthBias;          // the depth maps' polygon offset, in steps of
                                 // (kDepthBiasFactor, kDepthBiasUnits); keys a/A with depth maps

// Mouse state.
extern int leftDragging;    // left button held: the pointer rotates the view
extern int rightDragging;   // right button held: the pointer sets light cone and eye distance
extern int mouseX, mouseY;  // latest pointer position, window pixels from the top left
extern int dragX, dragY;    // pointer position last consumed by the view rotation

// What the shell has to undo at exit.
extern int windowId;                // GLUT window, 0 before it exists
extern unsigned timerPeriodStatus;  // result of requestTimerPeriod(1), 0 when granted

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
