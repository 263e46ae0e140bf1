// The pointer and what its drags do: the mouse callbacks write the record,
// followPointer turns a left drag into the view's spin and a right drag into
// the light cone's and the eye distance's targets. The frame runs it through
// pointerMotionHook of render/frame/FrameLoop.h, which the start-up sets.
#pragma once

// The pointer: written by the mouse callbacks, dragX and dragY also by updateSpin.
struct PointerState {
    int leftDragging = 0;   // left button held: the pointer rotates the view
    int rightDragging = 0;  // right button held: the pointer sets light cone and eye distance
    int mouseX = 0;         // latest pointer position, window pixels from the top left
    int mouseY = 0;         // latest pointer position, window pixels from the top left
    int dragX = 0;          // pointer position last consumed by the view rotation
    int dragY = 0;          // pointer position last consumed by the view rotation
};
extern PointerState pointer;

// Once a frame, before the spin turns the view: updateSpin, then followRightDrag.
void followPointer();
// The spin from a left drag, or its decay.
void updateSpin();
// The light cone's and the eye distance's targets while the right button is held.
void followRightDrag();
