/*
 * Compiles the display lists of the four objects, a lit list and an index list for each slot. Both
 * lists of a slot go through the same drawing helper or the same mesh call, with slightly larger
 * dimensions for the index list. Each part's index is set as alpha just before the part is drawn,
 * as material or as current colour. The lists record finished values, so caps.alphaIndexStep and
 * objectLists.objectTexGen must be set before buildObjectLists runs, and a later change to the
 * step needs the lists rebuilt.
 */
#include "scene/ObjectLists.h"

#include <GL/gl.h>

#include "glcaps/Capabilities.h"
#include "scene/ListCalls.h"

// Static storage, so the list names are zero until buildObjectLists fills them.
ObjectLists objectLists;

void indexColour(int index) { glColor4f(1.0f, 1.0f, 1.0f, index * caps.alphaIndexStep); }

void indexMaterial(int index) {
    const float colour[4] = {1.0f, 1.0f, 1.0f, index * caps.alphaIndexStep};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
}

namespace {

// At s = 1.2 the lit cylinders get radius 0.24 and height 1.2, the index ones 0.28 and 1.24. The
// margin of 0.04 is added after scaling, so it stays the same at every s.
void drawCylinderRow(float s, int first, bool indexVersion) {
    float r = indexVersion ? 0.2f * s + 0.04f : 0.2f * s;
    float h = indexVersion ? s + 0.04f : s;
    glPushMatrix();
    glTranslatef(-0.8f, 0.0f, 0.0f);
    for (int j = 0; j < 3; ++j) {
        // The translations accumulate, putting the cylinders at x = -0.8, 0 and 0.8 whatever s is.
        if (j > 0) glTranslatef(0.8f, 0.0f, 0.0f);
        indexColour(first + j);
        drawCylinder(16, r, 1, r, 1, h, !indexVersion,
                     indexVersion ? kNoTexGen : objectLists.objectTexGen);
    }
    glPopMatrix();
}

}  // namespace

void drawCompoundObject(float s, int base, bool indexVersion) {
    glPushMatrix();
    glTranslatef(0.0f, -0.2f * s, 0.0f);
    drawCylinderRow(s, base, indexVersion);
    // Starts from the first row's centre, since drawCylinderRow restores its matrix: at s = 1.2
    // the rows lie at y = -0.24 and -0.96. The quarter turn about y then lays the second row along
    // z.
    glTranslatef(0.0f, -0.6f * s, 0.0f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    drawCylinderRow(s, base + 3, indexVersion);
    glPopMatrix();

    glPushMatrix();
    indexColour(base + 6);
    glTranslatef(0.0f, 0.8f * s, 0.0f);
    FaceMesh sphere;
    if (indexVersion) {
        float radius = 0.7f * s + 0.04f;
        sphere.buildOctahedron(radius, radius, radius, 1, true, true);
        sphere.drawSubdivided(1, true, false, kNoTexGen);
    } else {
        float radius = 0.7f * s;
        sphere.buildOctahedron(radius, radius, radius, 1, true, false);
        sphere.drawSubdivided(1, true, true, objectLists.objectTexGen);
    }
    glPopMatrix();
}

namespace {

// The groups saved around the compound object's colour material; the current
// colour and the lighting group are the ones it changes. The set is fixed: 0xB57.
constexpr GLbitfield kCompoundAttribBits =
    GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_STIPPLE_BIT | GL_LIGHTING_BIT |
    GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_VIEWPORT_BIT;
static_assert(kCompoundAttribBits == 0xB57, "the compound object's attribute mask");

void buildCompound() {
    // Colour material carries each part's index colour into its diffuse
    // material; the attribute push restores colour material and the colour.
    compileList(objectLists.objectList[0], [] {
        glPushAttrib(kCompoundAttribBits);
        glColorMaterial(GL_FRONT, GL_DIFFUSE);
        // Enabled only after glColorMaterial has chosen the front diffuse material; the other way
        // round, the current colour would first overwrite whatever the previous mode tracked.
        glEnable(GL_COLOR_MATERIAL);
        drawCompoundObject(1.2f, kCompoundBaseIndex, false);
        glPopAttrib();
    });
    compileList(objectLists.objectIndexList[0],
                [] { drawCompoundObject(1.2f, kCompoundBaseIndex, true); });
}

// 320 smooth triangles; the lit one with normals and object texture coordinates.
void drawGeodesicSphere(float radius, bool lit) {
    FaceMesh mesh;
    mesh.buildIcosahedron(radius, radius, radius, 2, true, true);
    mesh.drawSubdivided(2, true, lit, lit ? objectLists.objectTexGen : kNoTexGen);
}

void buildGeodesicSphere() {
    // A compile-time constant, so the lambdas can use it without a capture.
    constexpr int index = kGeodesicSphereIndex;
    compileList(objectLists.objectList[3], [] {
        indexMaterial(index);
        drawGeodesicSphere(1.0f, true);
    });
    compileList(objectLists.objectIndexList[3], [] {
        indexColour(index);
        drawGeodesicSphere(1.05f, false);
    });
}

// Slot and index differ here: slot 2 carries index 1, while slot 1 carries index 2.
void buildTruncatedCone() {
    constexpr int index = kTruncatedConeIndex;
    compileList(objectLists.objectList[2], [] {
        indexMaterial(index);
        drawCylinder(32, 0.54f, 1, 0.9f, 1, 0.72f, true, objectLists.objectTexGen);
    });
    compileList(objectLists.objectIndexList[2], [] {
        indexColour(index);
        drawCylinder(32, 0.57f, 1, 0.95f, 1, 0.77f, true, objectLists.objectTexGen);
    });
}

void buildIcosahedronObject() {
    constexpr int index = kIcosahedronIndex;
    compileList(objectLists.objectList[1], [] {
        indexMaterial(index);
        drawIcosahedron(1.0f, true, objectLists.objectTexGen);
    });
    compileList(objectLists.objectIndexList[1], [] {
        indexColour(index);
        drawIcosahedron(1.05f, false, objectLists.objectTexGen);
    });
}

}  // namespace

// Slot 0, then 3, 2, 1.
void buildObjectLists() {
    buildCompound();
    buildGeodesicSphere();
    buildTruncatedCone();
    buildIcosahedronObject();
}
