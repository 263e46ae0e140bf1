// The animation step: lights, objects and the background colour move by the
// measured frame time.
#pragma once

constexpr float kStepMs = 16.6666f;           // step when no measurement is usable
constexpr float kMinStepMs = 5.0f;            // shortest measured step
constexpr float kMaxStepMs = 50.0f;           // longest measured step
constexpr double kFineClockLimitMs = 3.0;     // a finer clock gives usable frame times
constexpr float kAngleFactor = 0.060000025f;  // degrees per 1/60 s -> degrees per millisecond

// The animation's count and the background it has reached: advanced by
// advanceAnimation and updateClearColor (render), the count restarted by
// the fixed scene (app).
struct AnimationState {
    int animationSteps = 0;              // animation steps taken since start
    float clearColor[4] = {0, 0, 0, 0};  // background colour
};
extern AnimationState animation;

// One animation step of the lights and objects switched on; fixedStep takes
// kStepMs whatever the clock says.
void advanceAnimation(bool fixedStep);
// The start-up step: one advanceAnimation of every light and object record,
// so all of them hold valid positions, frames and orientations whatever the
// keys switch on later; the counts stay as they are. Start-up, the GL test
// rig and the frame benchmark share it.
void advanceEveryRecord(bool fixedStep);
// The first count lights and objects, one step.
void animateLights(float stepMs, int count);
void animateObjects(float stepMs, int count);
void updateClearColor();

// The pieces of the above, each testable on its own.
// The step length advanceAnimation uses, in milliseconds.
float animationStepMs(bool fixedStep);
// An angle after an increment back into (0, 360]; one correction only.
float wrapAngle(float degrees);
