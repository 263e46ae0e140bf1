// The display callback and the view motion; the animation step it runs lives
// in render/frame/Animation.h, what the pointer does in input/Pointer.h.
#pragma once

// The frame loop: the help overlay's fade (render), the fixed step and the
// hooks into input that the start-up sets (app).
struct FrameLoopState {
    // Current opacity of the help overlay.
    float helpOpacity = 0.0f;
    // Every step takes kStepMs, not the clock: -bench and -shot; set by the option reader.
    int fixedFrameStep = 0;
    // Called when a frame is drawn and not yet shown, null for nothing; the start-up installs the
    // screenshots.
    void (*frameDrawnHook)() = nullptr;
    // What the pointer does to the view, run first in each frame, null for nothing; the start-up
    // installs followPointer of input/Pointer.h.
    void (*pointerMotionHook)() = nullptr;
};
extern FrameLoopState frameLoop;

// The frame rate: frames counted by onDisplay (render), measured and reset
// by the timer (input).
struct FrameRateCount {
    // Frames drawn since the timer last measured the frame rate; counted here, read and reset by
    // measureFrameRate.
    int framesSinceFpsUpdate = 0;
    // Last measured frame rate, 0 until measured; written by measureFrameRate, read by
    // animationStepMs.
    float measuredFps = 0.0f;
};
extern FrameRateCount frameRate;

// measuredFps back to 0: no frame rate measured yet.
void forgetFrameRate();

// GLUT display callback: one frame.
void onDisplay();
// Spin, view rotation, light cone and eye distance: pointerMotionHook, then
// applySpin and followViewTargets.
void updateViewMotion();
// Draws one frame and shows it.
void renderFrame();
// Where rendererQuirks.framesPileUp, reads one pixel of the frame drawn, so
// that the driver finishes it and the frames before it.
void finishPiledUpFrames();
// The shadow maps of the active lights (and the index-map thumbnails while
// shown) when shadows are on and something moved since they were last
// drawn; clears shadowMapsDirty after them.
void renderShadowMapsIfDirty();

// The pieces of the above, each testable on its own.
// Turns viewRotation by the current spin (needs the GL context).
void applySpin();
// Eases the light cone and the eye distance toward their targets.
void followViewTargets();
