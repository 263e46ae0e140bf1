#include "render/frame/FrameLoop.h"

#include <cmath>

#include "base/Errors.h"
#include "base/Settings.h"
#include "base/Stopwatch.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "platform/Window.h"
#include "image/SceneTextures.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameSteps.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/frame/Overlays.h"
#include "render/eye/Reflection.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/SceneSetup.h"

FrameLoopState frameLoop;
FrameRateCount frameRate;

void forgetFrameRate() { frameRate.measuredFps = 0.0f; }

void onDisplay() {
    checkGlError();
    frameClock.prevFrameTimeMs = frameClock.frameTimeMs;
    frameClock.frameTimeMs = Stopwatch::now();
    frameClock.frameDeltaMs = frameClock.frameTimeMs - frameClock.prevFrameTimeMs;
    updateViewMotion();
    frameLoop.helpOpacity += (sceneSettings.helpTarget - frameLoop.helpOpacity) * 0.3f;
    if (!sceneSettings.paused) advanceAnimation(frameLoop.fixedFrameStep != 0);
    renderFrame();
    ++frameRate.framesSinceFpsUpdate;
}

void applySpin() {
    if (eyeCamera.spinX == 0.0f && eyeCamera.spinY == 0.0f) return;
    Vector3 axis = normalized(Vector3(eyeCamera.spinY, eyeCamera.spinX, 0.0f));
    float angle = std::sqrt(eyeCamera.spinX * eyeCamera.spinX + eyeCamera.spinY * eyeCamera.spinY);
    // Leaves the model-view matrix selected and unchanged.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, axis.x, axis.y, axis.z);
    glMultMatrixf(eyeCamera.viewRotation);
    glGetFloatv(GL_MODELVIEW_MATRIX, eyeCamera.viewRotation);
    glPopMatrix();
}

void followViewTargets() {
    // While paused the light cone, and with it the shadow maps, hold still.
    if (!sceneSettings.paused)
        sceneMotion.lightSpread += (sceneMotion.lightSpreadTarget - sceneMotion.lightSpread) * 0.1f;
    eyeCamera.eyeDistance += (eyeCamera.eyeDistanceTarget - eyeCamera.eyeDistance) * 0.1f;
}

void updateViewMotion() {
    if (frameLoop.pointerMotionHook) frameLoop.pointerMotionHook();
    applySpin();
    followViewTargets();
}

void finishPiledUpFrames() {
    if (!rendererQuirks.framesPileUp) return;
    // Every frame: as fast as every few frames, and the frames come evenly.
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void renderShadowMapsIfDirty() { drawTechniqueMaps(); }

void renderFrame() {
    bool stepping = frameStepping.shownStep >= 0;
    FrameStepList steps = frameSteps(stepping);
    if (stepping) {
        // The list may have become shorter (the help faded out).
        if (frameStepping.shownStep >= steps.count) frameStepping.shownStep = steps.count - 1;
        drawFrameUpTo(steps, frameStepping.shownStep);
    } else {
        walkFrameSteps(steps, 0, steps.count - 1);
    }
    // A shader program first used in this frame that did not build left it
    // wrong: the frame is drawn again with the fixed-function passes.
    if (fallBackFromShaderPasses()) {
        renderFrame();
        return;
    }
    // The back buffer still holds exactly this frame.
    if (frameLoop.frameDrawnHook) frameLoop.frameDrawnHook();
    finishPiledUpFrames();
    if (startup.bufferMode == GLUT_DOUBLE) swapWindowBuffers();
    else glFlush();
}
