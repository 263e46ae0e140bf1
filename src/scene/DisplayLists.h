// The scene's display lists, compiled once at start-up and only called
// afterwards, and the object-index encoding of the shadow casters: a caster
// with index n draws colour (1, 1, 1, n * alphaIndexStep).
#pragma once

#include <GL/gl.h>

#include "scene/Mesh.h"
#include "scene/Vector3.h"

constexpr int floorIndex = 12;        // index of the floor
constexpr int compoundBaseIndex = 4;  // first index of object slot 0 (it uses 4..10)
// Slot 3's index. Index 0 makes the comparison land exactly on 0.5, which an
// 8-bit alpha test rounds up and never finds equal, so that caster would
// never be lit; 3 is free (the others use 1, 2, 4..10 and 12).
constexpr int geodesicSphereIndex = 3;
constexpr int truncatedConeIndex = 1;  // slot 2
constexpr int icosahedronIndex = 2;    // slot 1

extern Vector3 floorPoints[5];   // floor corners counter-clockwise from (-5, -5, -2), then its centre
extern Vector3 objectPlaneS;     // object-linear S plane of the objects
extern Vector3 objectPlaneT;     // object-linear T plane of the objects
extern TexGenSets objectTexGen;  // objectPlaneS/T on primaryTextureUnit, three empty sets

extern GLuint objectList[4];            // object k, lit
extern GLuint objectIndexList[4];       // object k, in its index colours
extern GLuint floorList;                // lit, textured floor
extern GLuint floorIndexList;           // floor in its index colour, slightly enlarged
extern GLuint floorMaskList;            // bare floor turned into the mirror plane y = 2
extern GLuint mirrorList;               // reflection in the plane y = 2
extern GLuint spotHousingList;          // lamp housing of a spot light
extern GLuint parallelHousingList;      // lamp housing of a parallel light
extern GLuint spotLensList;             // textured disc closing a spot housing
extern GLuint parallelLensList;         // textured disc closing a parallel housing
extern GLuint spotInnerDiscList;        // plain disc just inside a spot housing
extern GLuint parallelInnerDiscList;    // plain disc just inside a parallel housing
extern GLuint markerMaterialList[4];    // material of light i's housing
extern GLuint spotBeamList[4];          // beam sheets of spot light i
extern GLuint spotBeamBrightList[4];    // the same, brighter (reflection)
extern GLuint parallelBeamList[4];      // beam sheets of parallel light i
extern GLuint parallelBeamBrightList[4];  // the same, brighter (reflection)
extern GLuint screenQuadList;           // full-viewport textured quad, identity matrices
extern GLuint helpQuadList;             // textured quad of the help overlay
extern GLuint fpsList;                  // name only; the overlay compiles the frame-rate text
extern GLuint envTwoUnitList;           // index-comparison combiners on both units
extern GLuint envOneUnitList;           // gloss combiner on the primary unit

// Every list above, in its fixed order; needs the context, the multitexture
// entry points, alphaIndexStep and the object planes.
void buildDisplayLists();
// The floor quad; without bare it carries a normal and texture coordinates.
// A given corner colour is sent before that corner.
void drawFloorQuad(bool bare, const float* colour0 = nullptr, const float* colour1 = nullptr,
                   const float* colour2 = nullptr, const float* colour3 = nullptr);

// Allocates one list name into list and starts compiling it (GL_COMPILE).
void beginList(GLuint& list);
// A caster's index as colour (1, 1, 1, index x alphaIndexStep): as the current
// colour for the index lists, as the front diffuse material for the lit ones.
void indexColour(int index);
void indexMaterial(int index);
// objectList and objectIndexList, slot 0 then 3, 2, 1.
void buildObjectLists();

// Parts of the list builders, exposed for the tests.
void drawCompoundObject(float s, int base, bool indexVersion);
void drawCylinderRow(float s, int first, bool indexVersion);
void drawSpotBeams(int light, float strength);
void drawParallelBeams(int light, float strength);
