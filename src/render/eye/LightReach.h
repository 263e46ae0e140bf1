// Where on screen a light can add anything: the light passes are confined
// to it, which leaves the picture as it is and spares the pixels the light
// cannot reach (on a software rasteriser most of the frame's cost).
#pragma once

constexpr float kObjectsRadius = 4.5f;  // every object lies within this of the world origin
constexpr float kReachMargin = 1.05f;   // covers the filtered fringe of the projected texture

// The window rectangle (x, y, width, height) outside which light's pass adds
// nothing, for the matrices and viewport in force (model-view: the camera,
// before the scene's own turn). False when it may reach the whole window.
bool lightScreenBounds(int light, int box[4]);
// Where a fixed-function light pass may add anything: the light's whole
// reach, and its reach on the floor alone; an unbounded one leaves the pass
// unconfined.
struct LightPassReach {
    bool bounded = false;
    int box[4] = {0, 0, 0, 0};
    bool floorBounded = false;
    int floorBox[4] = {0, 0, 0, 0};
};
// For the matrices and viewport in force, as lightScreenBounds.
LightPassReach lightPassReach(int light);
// Scissors what comes to box, or switches the scissor test off when not bounded.
void confineTo(bool bounded, const int box[4]);
// The window rectangle outside which light adds nothing to the floor: its
// frustum's (or box's) footprint on the floor's plane. False when it may
// reach the whole window.
bool lightFloorBounds(int light, int box[4]);
// Each of lights 0 to lightCount - 1's reach (the viewport where it may
// reach everywhere or shortcuts.lightPassScissorOn is off), as x, y, width, height.
void lightReachBoxes(int boxes[4][4]);
// The boxes of lightReachBoxes cut to each light's reach on the floor alone.
void narrowToFloor(int boxes[4][4]);
// The lights (bit i: light i) whose reach meets the picture of a sphere of
// radius around the model-view origin, for the matrices and viewport in force.
int lightsReachingSphere(const int boxes[4][4], float radius);
// A rectangle of the window and the lights (bit i: light i) whose reach
// covers it.
struct ReachCell {
    int box[4];  // x, y, width, height
    int lights;
};
constexpr int kMaxReachCells = 81;  // the edges of four boxes split the window 9 x 9 at most
// The viewport split by the boxes of lights 0 to lightCount - 1,
// neighbours in a row with the same lights joined. Returns the number of
// cells written.
int lightReachCells(const int boxes[4][4], ReachCell cells[kMaxReachCells]);
// Ends the confinement. Leaves the scissor test off and the box back at the
// one the shadow-map pass relies on.
void endLightConfinement();
