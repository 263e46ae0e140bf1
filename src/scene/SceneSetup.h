// The scene's starting state: the program's own random generator, the random
// motion of lights and objects drawn once per run, and the static start values.
#pragma once

#include "scene/Vector3.h"

// The tumbling of one object slot.
struct ObjectMotion {
    Vector3 angles;           // orientation, degrees
    Vector3 angularVelocity;  // degrees per 1/60 s
};

constexpr int kObjectRecords = 5;  // object motion records, one more than can be drawn

// How the objects and the lights' cone move: drawn by setUpScene and aimed by
// aimLightSpread (scene), advanced and eased by the frame (render).
struct SceneMotion {
    // slots 0..3 are drawn; the fifth only joins the start-up step
    ObjectMotion objectMotions[kObjectRecords];
    Vector3 groupAngles;      // rotation of the whole ring of objects, degrees (z is drawn)
    Vector3 groupVelocity;    // its rate, degrees per 1/60 s
    float lightSpread;        // half-extent of a light's frustum at distance 1
    float lightSpreadTarget;  // value lightSpread eases toward
};
extern SceneMotion sceneMotion;
extern const Vector3 objectPlaneSSource;  // (1, 0, -1): source of objectPlaneS
extern const Vector3 objectPlaneTSource;  // (0, -1, 1): source of objectPlaneT

constexpr int kRandomMax = 32767;  // largest randomInt value; the scaling below relies on it

// Linear congruential generator: state * 214013 + 2531011, bits 16..30.
int randomInt();
void seedRandom(unsigned value);
// +1 when bit 5 of a fresh draw is set, else -1.
int randomSign();
// A fresh draw scaled to [0, 1].
float randomUnit();
// A fresh draw scaled to [0, 360] degrees.
float randomAngle();

// Draws every light's and object's random motion, in a fixed order.
void setUpScene();
// The object texture planes from their source vectors, normalised and scaled by 1/3.
void prepareObjectPlanes();
// The spread lightSpread eases toward (a right drag sets it).
void aimLightSpread(float target);
// lightSpread at its target at once, without easing.
void settleLightSpread();
