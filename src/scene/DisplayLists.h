// The scene's display lists, compiled once at start-up and only called
// afterwards; the objects' lists and the casters' indices are in
// scene/ObjectLists.h.
#pragma once

#include <GL/gl.h>

#include "scene/Vector3.h"

extern const Vector3
    floorPoints[5];  // floor corners counter-clockwise from (-5, -5, -2), then its centre

// floorIndexList's enlargement of the floor in x and y.
constexpr float kFloorIndexScaleX = 1.05f;
constexpr float kFloorIndexScaleY = 1.051f;

// The scene's display-list names, made by buildDisplayLists.
struct SceneLists {
    GLuint floorList;                  // lit, textured floor
    GLuint floorIndexList;             // floor in its index colour, slightly enlarged
    GLuint floorMaskList;              // bare floor turned into the mirror plane y = 2
    GLuint mirrorList;                 // reflection in the plane y = 2
    GLuint spotHousingList;            // lamp housing of a spot light
    GLuint parallelHousingList;        // lamp housing of a parallel light
    GLuint spotLensList;               // textured disc closing a spot housing
    GLuint parallelLensList;           // textured disc closing a parallel housing
    GLuint spotInnerDiscList;          // plain disc just inside a spot housing
    GLuint parallelInnerDiscList;      // plain disc just inside a parallel housing
    GLuint markerMaterialList[4];      // material of light i's housing
    GLuint spotBeamList[4];            // beam sheets of spot light i
    GLuint spotBeamBrightList[4];      // the same, brighter (reflection)
    GLuint parallelBeamList[4];        // beam sheets of parallel light i
    GLuint parallelBeamBrightList[4];  // the same, brighter (reflection)
    GLuint screenQuadList;             // full-viewport textured quad, identity matrices
    GLuint helpQuadList;               // textured quad of the help overlay
    GLuint fpsList;                    // name only; the overlay compiles the frame-rate text
    GLuint indexCombinerList;          // index-comparison combiners on both units
    GLuint glossCombinerList;          // gloss combiner on the primary unit
};
extern SceneLists sceneLists;

// Every list above and the objects' (buildObjectLists), in a fixed order;
// needs the context, the multitexture entry points, alphaIndexStep and the
// object planes.
void buildDisplayLists();
// The floor quad; without bare it carries a normal and texture coordinates.
// A given corner colour is sent before that corner.
void drawFloorQuad(bool bare, const float* colour0 = nullptr, const float* colour1 = nullptr,
                   const float* colour2 = nullptr, const float* colour3 = nullptr);
