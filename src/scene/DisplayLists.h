// The scene's display lists, compiled once at start-up and only called
// afterwards; the objects' lists and the casters' indices are in
// scene/ObjectLists.h.
#pragma once

#include <GL/gl.h>

#include "scene/Vector3.h"

extern Vector3
    floorPoints[5];  // floor corners counter-clockwise from (-5, -5, -2), then its centre

// floorIndexList's enlargement of the floor in x and y.
constexpr float kFloorIndexScaleX = 1.05f;
constexpr float kFloorIndexScaleY = 1.051f;

extern GLuint floorList;                  // lit, textured floor
extern GLuint floorIndexList;             // floor in its index colour, slightly enlarged
extern GLuint floorMaskList;              // bare floor turned into the mirror plane y = 2
extern GLuint mirrorList;                 // reflection in the plane y = 2
extern GLuint spotHousingList;            // lamp housing of a spot light
extern GLuint parallelHousingList;        // lamp housing of a parallel light
extern GLuint spotLensList;               // textured disc closing a spot housing
extern GLuint parallelLensList;           // textured disc closing a parallel housing
extern GLuint spotInnerDiscList;          // plain disc just inside a spot housing
extern GLuint parallelInnerDiscList;      // plain disc just inside a parallel housing
extern GLuint markerMaterialList[4];      // material of light i's housing
extern GLuint spotBeamList[4];            // beam sheets of spot light i
extern GLuint spotBeamBrightList[4];      // the same, brighter (reflection)
extern GLuint parallelBeamList[4];        // beam sheets of parallel light i
extern GLuint parallelBeamBrightList[4];  // the same, brighter (reflection)
extern GLuint screenQuadList;             // full-viewport textured quad, identity matrices
extern GLuint helpQuadList;               // textured quad of the help overlay
extern GLuint fpsList;                    // name only; the overlay compiles the frame-rate text
extern GLuint envTwoUnitList;             // index-comparison combiners on both units
extern GLuint envOneUnitList;             // gloss combiner on the primary unit

// Every list above and the objects' (buildObjectLists), in a fixed order;
// needs the context, the multitexture entry points, alphaIndexStep and the
// object planes.
void buildDisplayLists();
// The floor quad; without bare it carries a normal and texture coordinates.
// A given corner colour is sent before that corner.
void drawFloorQuad(bool bare, const float* colour0 = nullptr, const float* colour1 = nullptr,
                   const float* colour2 = nullptr, const float* colour3 = nullptr);
