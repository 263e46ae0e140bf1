#include "render/frame/FrameLoop.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>

#include "base/Errors.h"
#include "base/Settings.h"
#include "base/Stopwatch.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "render/frame/Animation.h"
#include "render/thumbnails/MapThumbnails.h"
#include "render/frame/Overlays.h"
#include "render/eye/Reflection.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/SceneSetup.h"

float spinX = 0.0f;
float spinY = 0.0f;
float helpOpacity = 0.0f;
int framesSinceFpsUpdate = 0;
float measuredFps = 0.0f;
int fixedFrameStep = 0;
void (*frameDrawnHook)() = nullptr;

namespace {

// Before the first reshape the size may still be unset; never divide by 0.
float usableExtent(int pixels) { return static_cast<float>(std::max(pixels, 1)); }

}  // namespace

void onDisplay() {
    checkGlError();
    prevFrameTimeMs = frameTimeMs;
    frameTimeMs = Stopwatch::now();
    frameDeltaMs = frameTimeMs - prevFrameTimeMs;
    updateViewMotion();
    helpOpacity += (sceneSettings.helpTarget - helpOpacity) * 0.3f;
    if (!sceneSettings.paused) advanceAnimation(fixedFrameStep != 0);
    renderFrame();
    ++framesSinceFpsUpdate;
}

void updateSpin() {
    if (pointer.leftDragging &&
        (pointer.mouseX != pointer.dragX || pointer.mouseY != pointer.dragY)) {
        spinX = (pointer.mouseX - pointer.dragX) * startup.mouseSpeed /
                usableExtent(startup.windowWidth);
        spinY = (pointer.mouseY - pointer.dragY) * startup.mouseSpeed /
                usableExtent(startup.windowHeight);
        pointer.dragX = pointer.mouseX;
        pointer.dragY = pointer.mouseY;
    } else {
        spinX *= 0.9f;
        spinY *= 0.9f;
    }
}

void applySpin() {
    if (spinX == 0.0f && spinY == 0.0f) return;
    Vector3 axis = normalized(Vector3(spinY, spinX, 0.0f));
    float angle = std::sqrt(spinX * spinX + spinY * spinY);
    // Leaves the model-view matrix selected and unchanged.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, axis.x, axis.y, axis.z);
    glMultMatrixf(viewRotation);
    glGetFloatv(GL_MODELVIEW_MATRIX, viewRotation);
    glPopMatrix();
}

void followViewTargets() {
    if (pointer.rightDragging) {
        // The pointer leaves the window during a drag; past the edges the
        // cone would grow without bound and the eye pass through the origin.
        float width = usableExtent(startup.windowWidth);
        float height = usableExtent(startup.windowHeight);
        float across = std::clamp(static_cast<float>(pointer.mouseX), 0.0f, width);
        float down = std::clamp(static_cast<float>(pointer.mouseY), 0.0f, height);
        float f = 2.0f * across / width;
        lightSpreadTarget = 0.1f * std::pow(4.0f, f);
        eyeDistanceTarget = kMaxEyeDistance - kMaxEyeDistance * down / height;
    }
    // While paused the light cone, and with it the shadow maps, hold still.
    if (!sceneSettings.paused) lightSpread += (lightSpreadTarget - lightSpread) * 0.1f;
    eyeDistance += (eyeDistanceTarget - eyeDistance) * 0.1f;
}

void updateViewMotion() {
    updateSpin();
    applySpin();
    followViewTargets();
}

void renderShadowMapsIfDirty() { drawTechniqueMaps(); }

void renderFrame() {
    renderShadowMapsIfDirty();
    // Seen from a light in a stretched window, llvmpipe would sample the
    // stretched footprints without bound; such views stay isotropic.
    if (anisotropyUnbounded) {
        float level = viewAnisotropy();
        if (level != appliedAnisotropy) {
            // Leaves the help texture bound on the primary unit.
            selectTextureUnit(primaryTextureUnit);
            applyAnisotropy(level);
        }
    }
    renderEyeView();
    if (showIndexMaps) drawTechniqueThumbnails();
    drawHelpOverlay(helpOpacity);
    if (effects.showFps) {
        // Recorded anew only in the first frame after a measurement.
        if (framesSinceFpsUpdate == 0) compileTextList(GL_COMPILE_AND_EXECUTE);
        else glCallList(sceneLists.fpsList);
    }
    // The back buffer still holds exactly this frame.
    if (frameDrawnHook) frameDrawnHook();
    if (startup.bufferMode == GLUT_DOUBLE) glutSwapBuffers();
    else glFlush();
}
