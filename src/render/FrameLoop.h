// The display callback, the mouse-driven view motion and the animation step
// that moves lights, objects and the background.
#pragma once

constexpr float kStepMs = 16.6666f;          // step when no measurement is usable
constexpr float kMinStepMs = 5.0f;           // shortest measured step
constexpr float kMaxStepMs = 50.0f;          // longest measured step
constexpr double kFineClockLimitMs = 3.0;    // a finer clock gives usable frame times
constexpr float kAngleFactor = 0.060000025f; // degrees per 1/60 s -> degrees per millisecond

extern float eyeDistance;        // distance of the eye from the world origin
extern float eyeDistanceTarget;  // value eyeDistance eases toward
extern float spinX;              // view spin from horizontal drags, degrees per frame
extern float spinY;              // view spin from vertical drags, degrees per frame
extern float helpOpacity;        // current opacity of the help overlay
extern int animationSteps;       // animation steps taken since start

// GLUT display callback: one frame.
void onDisplay();
// Spin, view rotation, light cone and eye distance from the mouse state.
void updateViewMotion();
// One animation step; fixedStep takes kStepMs whatever the clock says.
void advanceAnimation(bool fixedStep);
void animateLights(float stepMs);
void animateObjects(float stepMs);
void updateClearColor();
// Draws one frame and shows it.
void renderFrame();

// The pieces of the above, each testable on its own.
// The step length advanceAnimation uses, in milliseconds.
float animationStepMs(bool fixedStep);
// An angle after an increment back into (0, 360]; one correction only.
float wrapAngle(float degrees);
// Step 1 of updateViewMotion: the spin from a left drag, or its decay.
void updateSpin();
// Step 2: turns viewRotation by the current spin (needs the GL context).
void applySpin();
// Steps 3 to 5: right-drag targets and the easing toward them.
void followViewTargets();
