/*
 * Runs one frame from the display callback: frame time, view motion, help fade, an animation step
 * unless paused, then the drawing. The stages hand data on through globals: view motion writes the
 * view rotation, eye distance and light cone, the animation writes light frames and object angles
 * and marks the shadow maps dirty, and renderFrame redraws marked maps before the eye view. Both
 * applySpin and animateLights use the GL model-view stack for matrix arithmetic, so they need a
 * current context.
 */
#include "render/FrameLoop.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>

#include "app/Errors.h"
#include "app/GlState.h"
#include "app/Settings.h"
#include "app/Stopwatch.h"
#include "input/Callbacks.h"
#include "render/Overlays.h"
#include "render/Reflection.h"
#include "render/ShadowMaps.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

float eyeDistance = 8.0f;
float eyeDistanceTarget = 16.0f;
float spinX = 0.0f;
float spinY = 0.0f;
float helpOpacity = 0.0f;
int animationSteps = 0;

namespace {

const double kDegrees = 3.14159265358979323846 / 180.0;

double sinDegrees(double degrees) {
    return std::sin(degrees * kDegrees);
}

void advanceWrapped(Vector3& angles, const Vector3& rate, float k) {
    angles.x = wrapAngle(angles.x + rate.x * k);
    angles.y = wrapAngle(angles.y + rate.y * k);
    angles.z = wrapAngle(angles.z + rate.z * k);
}

// A nominal step of 16.6666 ms gives a factor of about 1, so the rates read as degrees per nominal
// step. A zero or negative step counts as a nominal one.
float angleStep(float stepMs) {
    return kAngleFactor * (stepMs > 0.0f ? stepMs : kStepMs);
}

// Before the first reshape the size may still be unset; never divide by 0.
float usableExtent(int pixels) {
    return static_cast<float>(std::max(pixels, 1));
}

}  // namespace

void onDisplay() {
    checkGlError();
    prevFrameTimeMs = frameTimeMs;
    frameTimeMs = Stopwatch::now();
    frameDeltaMs = frameTimeMs - prevFrameTimeMs;
    updateViewMotion();
    // Covers 30% of the remaining way each frame: from 0 toward 1 it reads 0.3, then 0.51.
    helpOpacity += (helpTarget - helpOpacity) * 0.3f;
    if (!paused) advanceAnimation(false);
    renderFrame();
    ++framesSinceFpsUpdate;
}

void updateSpin() {
    // The drag origin moves up to the pointer each time, so a frame measures only new motion. A
    // button held without movement takes the decay branch too: a spin of 10 becomes 9, then 8.1.
    if (leftDragging && (mouseX != dragX || mouseY != dragY)) {
        spinX = (mouseX - dragX) * mouseSpeed / usableExtent(windowWidth);
        spinY = (mouseY - dragY) * mouseSpeed / usableExtent(windowHeight);
        dragX = mouseX;
        dragY = mouseY;
    } else {
        spinX *= 0.9f;
        spinY *= 0.9f;
    }
}

void applySpin() {
    // Besides saving work, this keeps a zero vector out of normalized.
    if (spinX == 0.0f && spinY == 0.0f) return;
    Vector3 axis = normalized(Vector3(spinY, spinX, 0.0f));
    float angle = std::sqrt(spinX * spinX + spinY * spinY);
    // Leaves the model-view matrix selected and unchanged.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, axis.x, axis.y, axis.z);
    // Multiplying the old rotation after the new one turns the scene about the eye's axes, so a
    // horizontal drag acts the same however the scene is already turned.
    glMultMatrixf(viewRotation);
    glGetFloatv(GL_MODELVIEW_MATRIX, viewRotation);
    glPopMatrix();
}

void followViewTargets() {
    if (rightDragging) {
        // The pointer leaves the window during a drag; past the edges the
        // cone would grow without bound and the eye pass through the origin.
        float width = usableExtent(windowWidth);
        float height = usableExtent(windowHeight);
        float across = std::clamp(static_cast<float>(mouseX), 0.0f, width);
        float down = std::clamp(static_cast<float>(mouseY), 0.0f, height);
        // Across the window f runs from 0 to 2, so the spread target goes from 0.1 through 0.4 in
        // the middle to 1.6. Vertically the eye target goes from 32 at the top to 0 at the bottom.
        float f = 2.0f * across / width;
        lightSpreadTarget = 0.1f * std::pow(4.0f, f);
        eyeDistanceTarget = 32.0f - 32.0f * down / height;
    }
    // While paused the light cone, and with it the shadow maps, hold still.
    if (!paused) lightSpread += (lightSpreadTarget - lightSpread) * 0.1f;
    eyeDistance += (eyeDistanceTarget - eyeDistance) * 0.1f;
}

void updateViewMotion() {
    updateSpin();
    applySpin();
    followViewTargets();
}

float animationStepMs(bool fixedStep) {
    if (fixedStep) return kStepMs;
    float step;
    if (clockResolutionMs > 0.0 && clockResolutionMs < kFineClockLimitMs)
        step = static_cast<float>(frameDeltaMs);
    else if (measuredFps > 0.0f)
        step = 1000.0f / measuredFps;
    else
        step = kStepMs;
    // Bounds the measured step: after a 400 ms stall the scene advances by 50 ms instead of
    // jumping.
    if (step > kMaxStepMs) step = kMaxStepMs;
    else if (step < kMinStepMs) step = kMinStepMs;
    return step;
}

void advanceAnimation(bool fixedStep) {
    ++animationSteps;
    shadowMapsDirty = 1;
    float step = animationStepMs(fixedStep);
    animateLights(step);
    animateObjects(step);
    updateClearColor();
}

// Corrects by one turn at most, so a step must stay below 360 degrees: 365 becomes 5 and -10
// becomes 350, but 800 would only come down to 440.
float wrapAngle(float degrees) {
    if (degrees >= 360.0f) return degrees - 360.0f;
    if (degrees <= 0.0f) return degrees + 360.0f;
    return degrees;
}

void animateLights(float stepMs) {
    float k = angleStep(stepMs);
    // Leaves the model-view matrix selected and unchanged.
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < lightCount; ++i) {
        LightState& light = lights[i];
        advanceWrapped(light.orbitPhase, light.orbitRate, k);
        advanceWrapped(light.wobblePhase, light.wobbleRate, k);
        light.distance = light.baseDistance + static_cast<float>(sinDegrees(light.wobblePhase.x));
        // The sine's range puts the tilt between -21 and 3 degrees.
        light.tilt = static_cast<float>((sinDegrees(light.wobblePhase.y) - 0.75) * 12.0);

        // Elevation swings between 15 and 75 degrees, so for a positive distance the light stays
        // at negative y and never passes over the pole.
        double elevation = (sinDegrees(light.orbitPhase.x) + 1.5) * 30.0 * kDegrees;
        double azimuth = light.orbitPhase.z * kDegrees;
        double y = -light.distance * std::sin(elevation);
        double z = light.distance * std::cos(elevation);
        light.position.set(static_cast<float>(z * std::sin(azimuth)), static_cast<float>(y),
                           static_cast<float>(z * std::cos(azimuth)));

        const Vector3& aim = lightAimPoint[i];
        float view[16];
        glPushMatrix();
        glLoadIdentity();
        // Roll and tilt are multiplied in before the look-at and so turn the view about the light
        // itself; its position is unaffected and can serve directly as the frame's translation.
        glRotatef(light.orbitPhase.y, 0.0f, 0.0f, 1.0f);
        glRotatef(light.tilt, 1.0f, 0.0f, 0.0f);
        gluLookAt(light.position.x, light.position.y, light.position.z, aim.x, aim.y, aim.z,
                  0.0, 1.0, 0.0);
        glGetFloatv(GL_MODELVIEW_MATRIX, view);
        glPopMatrix();

        // The view is a rotation after a move of the light to the origin, so
        // its inverse is the transposed rotation followed by the position.
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row) light.frame[column * 4 + row] = view[row * 4 + column];
            light.frame[column * 4 + 3] = 0.0f;
        }
        light.frame[12] = light.position.x;
        light.frame[13] = light.position.y;
        light.frame[14] = light.position.z;
        light.frame[15] = 1.0f;
    }
}

void animateObjects(float stepMs) {
    float k = angleStep(stepMs);
    advanceWrapped(groupAngles, groupVelocity, k);
    for (int i = 0; i < objectCount; ++i)
        advanceWrapped(objectMotions[i].angles, objectMotions[i].angularVelocity, k);
}

void updateClearColor() {
    // One cycle takes 1024 steps, since 1024 * 0.3515625 is 360: t is 0 at step 0, 1 at step 512
    // and 0 again at step 1024.
    float t = static_cast<float>(0.5 + 0.5 * sinDegrees(animationSteps * 0.3515625 - 90.0));
    const float sky[4] = {0.0f, 0.5f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) clearColor[i] = t * sky[i];
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
}

void renderFrame() {
    // The mark survives frames drawn with shadows off, so the maps are brought up to date in the
    // first frame that has them on.
    if (shadowsOn && shadowMapsDirty) {
        renderShadowMaps();
        shadowMapsDirty = 0;
    }
    renderEyeView();
    drawHelpOverlay(helpOpacity);
    if (showFps) {
        // Recorded anew only in the first frame after a measurement.
        if (framesSinceFpsUpdate == 0) compileTextList(GL_COMPILE_AND_EXECUTE);
        else glCallList(fpsList);
    }
    if (bufferMode == GLUT_DOUBLE) glutSwapBuffers();
    else glFlush();
}
