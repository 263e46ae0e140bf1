// The animation step: lights, objects and the background colour.
#include "render/frame/Animation.h"

#include <GL/glu.h>

#include <cmath>

#include "base/Settings.h"
#include "base/Stopwatch.h"
#include "render/frame/FrameLoop.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"
#include "render/maps/IndexMaps.h"

// Each step picks a length in milliseconds, then moves lights, objects and the background on. Only
// angles build up from step to step; light positions and frames are worked out anew from them, so
// matrix rounding does not pile up. The background follows the step count rather than elapsed
// time. The light step borrows the model-view stack for its matrices, so a GL context must be
// current.
AnimationState animation;

namespace {

double sinDegrees(double degrees) { return std::sin(degrees * kDegreesToRadians); }

void advanceWrapped(Vector3& angles, const Vector3& rate, float k) {
    angles.x = wrapAngle(angles.x + rate.x * k);
    angles.y = wrapAngle(angles.y + rate.y * k);
    angles.z = wrapAngle(angles.z + rate.z * k);
}

// At 16.6666 ms the factor is about 1, so rates read as degrees per 1/60 s. A step that is zero or
// negative falls back to that length.
float angleStep(float stepMs) { return kAngleFactor * (stepMs > 0.0f ? stepMs : kStepMs); }

}  // namespace

float animationStepMs(bool fixedStep) {
    if (fixedStep) return kStepMs;
    float step;
    // The last frame's own time counts only if the clock is finer than 3 ms; otherwise the
    // measured rate gives an average, such as 20 ms at 50 frames per second.
    if (frameClock.clockResolutionMs > 0.0 && frameClock.clockResolutionMs < kFineClockLimitMs)
        step = static_cast<float>(frameClock.frameDeltaMs);
    else if (frameRate.measuredFps > 0.0f) step = 1000.0f / frameRate.measuredFps;
    else step = kStepMs;
    // After a stall of 400 ms the scene moves on by 50 ms only, which also bounds the angle factor
    // at about 3.
    if (step > kMaxStepMs) step = kMaxStepMs;
    else if (step < kMinStepMs) step = kMinStepMs;
    return step;
}

namespace {

void advanceCounted(bool fixedStep, int lightCount, int objectCount) {
    ++animation.animationSteps;
    mapTargets.shadowMapsDirty = 1;
    float step = animationStepMs(fixedStep);
    animateLights(step, lightCount);
    animateObjects(step, objectCount);
    updateClearColor();
}

}  // namespace

void advanceAnimation(bool fixedStep) {
    advanceCounted(fixedStep, sceneSettings.lightCount, sceneSettings.objectCount);
}

void advanceEveryRecord(bool fixedStep) { advanceCounted(fixedStep, kLightSlots, kObjectRecords); }

// 365 becomes 5 and -5 becomes 355, but 725 only comes down to 365, so an increment must stay
// below a full turn.
float wrapAngle(float degrees) {
    if (degrees >= 360.0f) return degrees - 360.0f;
    if (degrees <= 0.0f) return degrees + 360.0f;
    return degrees;
}

void animateLights(float stepMs, int count) {
    float k = angleStep(stepMs);
    // Leaves the model-view matrix selected and unchanged.
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < count; ++i) {
        LightState& light = lightRig.lights[i];
        advanceWrapped(light.orbitPhase, light.orbitRate, k);
        advanceWrapped(light.wobblePhase, light.wobbleRate, k);
        light.distance = light.baseDistance + static_cast<float>(sinDegrees(light.wobblePhase.x));
        light.tilt = static_cast<float>((sinDegrees(light.wobblePhase.y) - 0.75) * 12.0);

        // The sine keeps the elevation between 15 and 75 degrees, so the horizontal distance z
        // does not shrink to zero.
        double elevation = (sinDegrees(light.orbitPhase.x) + 1.5) * 30.0 * kDegreesToRadians;
        double azimuth = light.orbitPhase.z * kDegreesToRadians;
        double y = -light.distance * std::sin(elevation);
        double z = light.distance * std::cos(elevation);
        light.position.set(static_cast<float>(z * std::sin(azimuth)), static_cast<float>(y),
                           static_cast<float>(z * std::cos(azimuth)));

        // The light's own view, whose inverse is its frame. The shadow camera,
        // setLightView in render/stage/Views.cpp, is built separately as this view
        // turned 180 degrees about the viewing axis; a GL test pins the two.
        const Vector3& aim = lightAimPoint[i];
        float view[16];
        glPushMatrix();
        glLoadIdentity();
        // Being issued before gluLookAt, the roll and tilt act after it, about the light's own
        // axes. The light therefore stays at the view's origin, which the inverse below relies on.
        glRotatef(light.orbitPhase.y, 0.0f, 0.0f, 1.0f);
        glRotatef(light.tilt, 1.0f, 0.0f, 0.0f);
        gluLookAt(light.position.x, light.position.y, light.position.z, aim.x, aim.y, aim.z, 0.0,
                  1.0, 0.0);
        glGetFloatv(GL_MODELVIEW_MATRIX, view);
        glPopMatrix();

        // The view is a rotation after a move of the light to the origin, so
        // its inverse is the transposed rotation followed by the position.
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row)
                light.frame[column * 4 + row] = view[row * 4 + column];
            light.frame[column * 4 + 3] = 0.0f;
        }
        light.frame[12] = light.position.x;
        light.frame[13] = light.position.y;
        light.frame[14] = light.position.z;
        light.frame[15] = 1.0f;
    }
}

void animateObjects(float stepMs, int count) {
    float k = angleStep(stepMs);
    advanceWrapped(sceneMotion.groupAngles, sceneMotion.groupVelocity, k);
    for (int i = 0; i < count; ++i)
        advanceWrapped(sceneMotion.objectMotions[i].angles,
                       sceneMotion.objectMotions[i].angularVelocity, k);
}

void updateClearColor() {
    // 0.3515625 is 360 / 1024, so the colour repeats every 1024 steps: t is 0 at step 0, 0.5 at
    // 256 and 1 at 512.
    float t =
        static_cast<float>(0.5 + 0.5 * sinDegrees(animation.animationSteps * 0.3515625 - 90.0));
    const float sky[4] = {0.0f, 0.5f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) animation.clearColor[i] = t * sky[i];
    glClearColor(animation.clearColor[0], animation.clearColor[1], animation.clearColor[2],
                 animation.clearColor[3]);
}
