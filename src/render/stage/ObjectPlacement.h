// Where the objects stand: the turn of the whole group and each object's
// place and tumble, shared by every pass that draws them.
#pragma once

// Multiplies the group's rotation onto the model-view matrix.
void applyGroupRotation();
// Multiplies object's place on the ring and its tumble onto the model-view matrix.
void placeObject(int object);

// Every point of object k lies within kObjectRadii[k] of its placed origin
// (the compound, the icosahedron, the cone, the sphere).
constexpr float kObjectRadii[4] = {2.1f, 1.05f, 1.2f, 1.05f};
