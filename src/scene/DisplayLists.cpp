#include "scene/DisplayLists.h"

#include <GL/gl.h>

#include <cmath>

#include "base/Errors.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "render/eye/Combiners.h"
#include "scene/Lights.h"
#include "scene/ListCalls.h"
#include "scene/Mesh.h"
#include "scene/ObjectLists.h"

const Vector3 floorPoints[5] = {
    {-5.0f, -5.0f, -2.0f}, {5.0f, -5.0f, -2.0f}, {5.0f, 5.0f, -2.0f},
    {-5.0f, 5.0f, -2.0f},  {0.0f, 0.0f, -2.0f},
};

SceneLists sceneLists;

void drawFloorQuad(bool bare, const float* colour0, const float* colour1, const float* colour2,
                   const float* colour3) {
    const float* colours[4] = {colour0, colour1, colour2, colour3};
    const float texCoords[4][2] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}};
    glBegin(GL_QUADS);
    if (!bare) glNormal3f(0.0f, 0.0f, 1.0f);
    for (int q = 0; q < 4; ++q) {
        if (!bare)
            texCoordForUnit(texCoords[q][0], texCoords[q][1], textureUnits.primaryTextureUnit);
        if (colours[q]) glColor4fv(colours[q]);
        glVertex3fv(&floorPoints[q].x);
    }
    glEnd();
}

namespace {

// One sheet: its mouth edge (a, b) in the beam colour, its far edge (c, d) black.
void beamSheet(const float colour[3], const Vector3& a, const Vector3& b, const Vector3& c,
               const Vector3& d) {
    glColor3fv(colour);
    glVertex3fv(&a.x);
    glVertex3fv(&b.x);
    glColor3f(0.0f, 0.0f, 0.0f);
    glVertex3fv(&c.x);
    glVertex3fv(&d.x);
}

// strength / 8 of the light's colour.
void beamColour(int light, float strength, float colour[3]) {
    for (int c = 0; c < 3; ++c) colour[c] = strength / 8.0f * lightColour[light][c];
}

// Offset of sheet j across the bundle, -7/9 to 7/9.
float sheetOffset(int j) { return (j - 3.5f) * 2.0f / 9.0f; }

// Leaves the current colour black.
void drawSpotBeams(int light, float strength) {
    float colour[3];
    beamColour(light, strength, colour);
    glBegin(GL_QUADS);
    for (int j = 0; j < 8; ++j) {
        float w = sheetOffset(j);
        float f = float(std::cos((j - 3.5f) * M_PI / 24.0));
        beamSheet(colour, {0.7f * w, 0.7f, -0.7f}, {0.7f * w, -0.7f, -0.7f},
                  {4.0f * f * w, -4.0f * f, -4.0f * f}, {4.0f * f * w, 4.0f * f, -4.0f * f});
    }
    for (int j = 0; j < 8; ++j) {
        float w = sheetOffset(j);
        float f = float(std::cos((j - 3.5f) * M_PI / 24.0));
        beamSheet(colour, {-0.7f, 0.7f * w, -0.7f}, {0.7f, 0.7f * w, -0.7f},
                  {4.0f * f, 4.0f * f * w, -4.0f * f}, {-4.0f * f, 4.0f * f * w, -4.0f * f});
    }
    glEnd();
}

// Leaves the current colour black.
void drawParallelBeams(int light, float strength) {
    float colour[3];
    beamColour(light, strength, colour);
    glBegin(GL_QUADS);
    for (int j = 0; j < 8; ++j) {
        float b = 10.0f * sheetOffset(j);
        beamSheet(colour, {b, 10.0f, -0.7f}, {b, -10.0f, -0.7f}, {b, -10.0f, -4.0f},
                  {b, 10.0f, -4.0f});
    }
    for (int j = 0; j < 8; ++j) {
        float b = 10.0f * sheetOffset(j);
        beamSheet(colour, {-10.0f, b, -0.7f}, {10.0f, b, -0.7f}, {10.0f, b, -4.0f},
                  {-10.0f, b, -4.0f});
    }
    glEnd();
}

// A housing from z = -0.35 (radius near, closed) to z = -0.7 (radius far, open).
void buildHousingList(GLuint& list, float nearRadius, float farRadius) {
    compileList(list, [=] {
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -0.525f);
        drawCylinder(24, nearRadius, 1, farRadius, 0, 0.175f, true, kNoTexGen);
        glPopMatrix();
    });
}

// Housings, lenses, inner discs and marker materials; axis z, opening to -z.
void buildMarkerLists() {
    buildHousingList(sceneLists.spotHousingList, 0.35f, 0.7f);
    buildHousingList(sceneLists.parallelHousingList, 10.0f, 10.0f);

    compileList(sceneLists.spotLensList, [] { drawTexturedDisc(24, 0.7f, -0.7f); });
    compileList(sceneLists.parallelLensList, [] { drawTexturedDisc(24, 10.0f, -0.7f); });
    compileList(sceneLists.spotInnerDiscList, [] { drawDisc(24, 0.588f, -0.595f); });
    compileList(sceneLists.parallelInnerDiscList, [] { drawDisc(24, 9.9f, -0.525f); });

    // Outside in the marker colour with a strong highlight, inside glowing
    // in the light's own colour. Leaves these materials in force.
    for (int i = 0; i < 4; ++i) {
        compileList(sceneLists.markerMaterialList[i], [i] {
            const float* c = markerColour[i];
            setMaterial(GL_FRONT, c[0], c[1], c[2], 1.0f, 0.85f, 1.0f, 16.0f, kSameAsDiffuse);
            setMaterial(GL_BACK, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kSameAsDiffuse);
            glMaterialfv(GL_BACK, GL_EMISSION, lightColour[i]);
        });
    }
}

void buildFloorLists() {
    // Leaves the front diffuse material in the floor's index alpha.
    compileList(sceneLists.floorList, [] {
        indexMaterial(kFloorIndex);
        drawFloorQuad(false);
    });

    // Leaves the current colour in the floor's index colour.
    compileList(sceneLists.floorIndexList, [] {
        glPushMatrix();
        glScalef(kFloorIndexScaleX, kFloorIndexScaleY, 1.0f);
        indexColour(kFloorIndex);
        drawFloorQuad(true);
        glPopMatrix();
    });

    compileList(sceneLists.floorMaskList, [] {
        glPushMatrix();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        drawFloorQuad(true);
        glPopMatrix();
    });
}

void texturedQuad2d(float extent) {
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-extent, -extent);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(extent, -extent);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(extent, extent);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-extent, extent);
    glEnd();
}

}  // namespace

void buildDisplayLists() {
    objectLists.objectTexGen = kNoTexGen;
    objectLists.objectTexGen.sets[0] = TexGenSet{
        textureUnits.primaryTextureUnit, &objectLists.objectPlaneS, &objectLists.objectPlaneT};

    buildMarkerLists();
    buildObjectLists();
    buildFloorLists();

    // Leaves both matrices at identity with the projection matrix selected,
    // and the current colour white.
    compileList(sceneLists.screenQuadList, [] {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glColor3f(1.0f, 1.0f, 1.0f);
        texturedQuad2d(1.0f);
    });

    // Reflection in the plane y = 2, where floorMaskList puts the floor.
    compileList(sceneLists.mirrorList, [] {
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, -2.0f);
        glScalef(1.0f, 1.0f, -1.0f);
        glTranslatef(0.0f, 0.0f, 2.0f);
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    });

    // Beam sheets leave the current colour black.
    for (int i = 0; i < 4; ++i) {
        compileList(sceneLists.spotBeamList[i], [i] { drawSpotBeams(i, 0.75f); });
        compileList(sceneLists.spotBeamBrightList[i], [i] { drawSpotBeams(i, 3.75f); });
        compileList(sceneLists.parallelBeamList[i], [i] { drawParallelBeams(i, 0.75f); });
        compileList(sceneLists.parallelBeamBrightList[i], [i] { drawParallelBeams(i, 3.75f); });
    }

    compileList(sceneLists.helpQuadList, [] { texturedQuad2d(0.9f); });

    // Compiled later by the overlay with the frame-rate text.
    allocateList(sceneLists.fpsList);

    // The one call from scene up into render: the combiners live with the
    // passes that use them. Leaves the projection unit selected.
    compileList(sceneLists.indexCombinerList, setupShadowCombiner);
    // Leaves the primary unit selected.
    compileList(sceneLists.glossCombinerList, setupGlossCombiner);
}
