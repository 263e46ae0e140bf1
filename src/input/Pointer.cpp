#include "input/Pointer.h"

#include <algorithm>
#include <cmath>

#include "base/Settings.h"
#include "render/frame/FrameLoop.h"
#include "render/stage/Views.h"
#include "scene/SceneSetup.h"

PointerState pointer;

namespace {

// Before the first reshape the size may still be unset; never divide by 0.
float usableExtent(int pixels) { return static_cast<float>(std::max(pixels, 1)); }

}  // namespace

void followPointer() {
    updateSpin();
    followRightDrag();
}

void updateSpin() {
    if (pointer.leftDragging &&
        (pointer.mouseX != pointer.dragX || pointer.mouseY != pointer.dragY)) {
        eyeCamera.spinX = (pointer.mouseX - pointer.dragX) * startup.mouseSpeed /
                          usableExtent(startup.windowWidth);
        eyeCamera.spinY = (pointer.mouseY - pointer.dragY) * startup.mouseSpeed /
                          usableExtent(startup.windowHeight);
        pointer.dragX = pointer.mouseX;
        pointer.dragY = pointer.mouseY;
    } else {
        eyeCamera.spinX *= 0.9f;
        eyeCamera.spinY *= 0.9f;
    }
}

void followRightDrag() {
    if (!pointer.rightDragging) return;
    // The pointer leaves the window during a drag; past the edges the
    // cone would grow without bound and the eye pass through the origin.
    float width = usableExtent(startup.windowWidth);
    float height = usableExtent(startup.windowHeight);
    float across = std::clamp(static_cast<float>(pointer.mouseX), 0.0f, width);
    float down = std::clamp(static_cast<float>(pointer.mouseY), 0.0f, height);
    float f = 2.0f * across / width;
    aimLightSpread(0.1f * std::pow(4.0f, f));
    eyeCamera.eyeDistanceTarget = kMaxEyeDistance - kMaxEyeDistance * down / height;
}
