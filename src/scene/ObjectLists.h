// The four shadow-casting objects, each lit and as index version, and the
// object-index encoding every caster uses: a caster with index n draws colour
// (1, 1, 1, n * alphaIndexStep). The index versions are slightly larger so
// that in the light's view they cover the lit surface they stand for. Lit
// lists 1 to 3 leave the front diffuse material in their index alpha; every
// index list leaves the current colour in its last part's index colour.
#pragma once

#include <GL/gl.h>

#include "scene/Mesh.h"
#include "scene/Vector3.h"

constexpr int kFloorIndex = 12;        // index of the floor
constexpr int kCompoundBaseIndex = 4;  // first index of object slot 0 (it uses 4..10)
// Slot 3's index. Index 0 makes the comparison land exactly on 0.5, which an
// 8-bit alpha test rounds up and never finds equal, so that caster would
// never be lit; 3 is free (the others use 1, 2, 4..10 and 12).
constexpr int kGeodesicSphereIndex = 3;
constexpr int kTruncatedConeIndex = 1;  // slot 2
constexpr int kIcosahedronIndex = 2;    // slot 1

// The shadow casters' display lists and object texture planes, made by the
// scene's start-up (prepareObjectPlanes, buildDisplayLists, buildObjectLists).
struct ObjectLists {
    Vector3 objectPlaneS;  // object-linear S plane of the objects; prepareObjectPlanes
    Vector3 objectPlaneT;  // object-linear T plane of the objects; prepareObjectPlanes
    // objectPlaneS/T on primaryTextureUnit, three empty sets; buildDisplayLists
    TexGenSets objectTexGen = kNoTexGen;
    GLuint objectList[4];       // object k, lit; buildObjectLists
    GLuint objectIndexList[4];  // object k, in its index colours; buildObjectLists
};
extern ObjectLists objectLists;

// A caster's index as colour (1, 1, 1, index x alphaIndexStep): as the current
// colour for the index lists, as the front diffuse material for the lit ones.
void indexColour(int index);
void indexMaterial(int index);
// objectList and objectIndexList, slot 0 then 3, 2, 1.
void buildObjectLists();
// Slot 0's compound object at scale s, its seven parts indexed from base:
// two rows of three cylinders and a sphere.
void drawCompoundObject(float s, int base, bool indexVersion);
