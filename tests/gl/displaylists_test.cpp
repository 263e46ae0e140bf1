// The display lists read back through GL feedback and state queries: their
// names, the indices they write, the compound objects, screen quads, floor,
// lamps and beams, and the combiner lists.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "gl/FeedbackCapture.h"
#include "gl/support/GlWindow.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"
#include "scene/ListCalls.h"
#include "scene/ObjectLists.h"
#include "scene/SceneSetup.h"

namespace {

// The window is square with this side in pixels. The housing test's 64 pixels per unit is half of
// it, so changing it means changing those expectations too. At 128 a row of single-byte pixels is
// also a multiple of 4 bytes, so the default pack alignment adds no padding when one channel is
// read back.
constexpr int kSize = 128;

// The lists are built once for the whole suite and shared by its tests, while SetUp only reselects
// unit 0 and loads identity matrices. Other GL state, such as materials, enables and texture
// environments, carries over from test to test, so a test that changes it puts it back itself.
class DisplayLists : public testing::Test {
protected:
    static void SetUpTestSuite() {
        openGlWindow(kSize, kSize);
        // What start-up does before the lists are built.
        queryAlphaPlanes();
        ASSERT_EQ(reportCapabilities(), 0);
        // The units are fixed before the lists are built, because the combiner tests expect the
        // gloss list to work on unit 0 and the index list to end on unit 1.
        textureUnits.primaryTextureUnit = 0;
        textureUnits.projectionTextureUnit = 1;
        prepareObjectPlanes();
        buildDisplayLists();
        // The error is kept rather than asserted here, so that SetUp can fail every test if
        // building went wrong. Reading it also clears the flag, which keeps it out of the first
        // TearDown.
        buildError = glGetError();
    }
    void SetUp() override {
        openGlWindow(kSize, kSize);
        ASSERT_EQ(buildError, GLenum(GL_NO_ERROR));
        // An index n is written as alpha n/256. With 8 bits the stored byte is n * 255/256
        // rounded, which is n again for any n below 128: 12 gives 11.95, read back as 12.
        ASSERT_GE(caps.alphaBits, 8) << "the index read-back needs 8 alpha bits";
        ASSERT_FLOAT_EQ(caps.alphaIndexStep, 1.0f / 256);
        selectTextureUnit(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Any GL error raised during a test fails that test, and reading the flag keeps it from being
    // blamed on the next one.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
    static GLenum buildError;
};
GLenum DisplayLists::buildError = GL_NO_ERROR;

// Gathers 43 names: 15 single lists and seven arrays of four. The naming test and the builder
// comparison both walk this vector, so a new list is covered by them only once it is added here.
std::vector<GLuint> allListNames() {
    std::vector<GLuint> names = {sceneLists.floorList,         sceneLists.floorIndexList,
                                 sceneLists.floorMaskList,     sceneLists.mirrorList,
                                 sceneLists.spotHousingList,   sceneLists.parallelHousingList,
                                 sceneLists.spotLensList,      sceneLists.parallelLensList,
                                 sceneLists.spotInnerDiscList, sceneLists.parallelInnerDiscList,
                                 sceneLists.screenQuadList,    sceneLists.helpQuadList,
                                 sceneLists.fpsList,           sceneLists.indexCombinerList,
                                 sceneLists.glossCombinerList};
    for (int i = 0; i < 4; ++i) {
        for (GLuint n : {objectLists.objectList[i], objectLists.objectIndexList[i],
                         sceneLists.markerMaterialList[i], sceneLists.spotBeamList[i],
                         sceneLists.spotBeamBrightList[i], sceneLists.parallelBeamList[i],
                         sceneLists.parallelBeamBrightList[i]})
            names.push_back(n);
    }
    return names;
}

TEST_F(DisplayLists, EveryListHasItsOwnName) {
    std::vector<GLuint> names = allListNames();
    // The set drops repeats, so equal sizes mean that no two lists share a name. Zero is checked
    // apart because GL never uses it for a list.
    std::set<GLuint> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    EXPECT_EQ(distinct.count(0u), 0u);
    for (GLuint name : names)
        if (name != sceneLists.fpsList) {
            // The frame-rate list is exempt from this check only; its name must still be distinct
            // and non-zero.
            EXPECT_TRUE(glIsList(name)) << name;
        }
}

// Draws a list in a clean state and returns the alpha bytes it left (the
// cleared background, 255, excluded) and whether every drawn pixel is white.
struct Coverage {
    std::set<int> alphas;
    // Stays true when nothing was drawn, so it means something only together with a check of the
    // alphas.
    bool white = true;
};

// The attribute push and pop bring back enables, clear colour and matrix mode, but not the
// contents of the matrices. Both are left changed on return; the next call loads its own, and
// SetUp resets them for the next test.
Coverage drawnAlphas(GLuint list, float extent, bool lit) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // An alpha of 1 marks the background as 255, a value none of the expected indices takes, so
    // undrawn pixels can be told from drawn ones.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Texturing, blending, alpha test and dithering could each alter or drop the alpha being
    // measured, so all are off and the byte read back is the one the list wrote.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Under lighting the alpha GL writes is that of the diffuse material, not of the current
    // colour, so the lit run shows whether the index also reaches the material.
    if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    } else {
        glDisable(GL_LIGHTING);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The depth range is twice the extent each way. A corner of a cube of half-size extent lies
    // 1.73 extents from the centre, so the tilt cannot push anything within that cube through the
    // near or far plane.
    glOrtho(-extent, extent, -extent, extent, -2 * extent, 2 * extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Tilted so that every part of the compound object shows.
    glRotatef(35, 1, 0, 0);
    glRotatef(30, 0, 1, 0);
    glCallList(list);
    glPopAttrib();
    std::vector<unsigned char> rgba(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Coverage coverage;
    for (int p = 0; p < kSize * kSize; ++p) {
        int alpha = rgba[4 * p + 3];
        if (alpha == 255) continue;
        coverage.alphas.insert(alpha);
        if (rgba[4 * p] != 255 || rgba[4 * p + 1] != 255 || rgba[4 * p + 2] != 255)
            coverage.white = false;
    }
    return coverage;
}

struct IndexCase {
    const char* name;
    const GLuint* indexList;
    const GLuint* litList;
    float extent;
    std::set<int> indices;
};

// The index version in its colours, the lit one with the same alpha.
TEST_F(DisplayLists, IndexAndLitListsWriteExactlyTheirIndices) {
    // The sets are compared for equality, so a missing part fails as well as a stray alpha value.
    // The compound object owns seven indices, 4 to 9 for its cylinders and 10 for its sphere.
    const IndexCase cases[] = {
        {"compound",
         &objectLists.objectIndexList[0],
         &objectLists.objectList[0],
         2.5f,
         {4, 5, 6, 7, 8, 9, 10}},
        {"icosahedron", &objectLists.objectIndexList[1], &objectLists.objectList[1], 1.5f, {2}},
        {"cone", &objectLists.objectIndexList[2], &objectLists.objectList[2], 1.5f, {1}},
        {"geodesic sphere",
         &objectLists.objectIndexList[3],
         &objectLists.objectList[3],
         1.5f,
         {kGeodesicSphereIndex}},
        {"floor", &sceneLists.floorIndexList, &sceneLists.floorList, 8, {12}},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        Coverage index = drawnAlphas(*c.indexList, c.extent, false);
        EXPECT_EQ(index.alphas, c.indices);
        EXPECT_TRUE(index.white);
        // Only the alphas are compared for the lit list, since lighting shades its colours away
        // from white.
        EXPECT_EQ(drawnAlphas(*c.litList, c.extent, true).alphas, c.indices);
    }
}

struct CompoundCase {
    bool indexVersion;
    float radius, halfLength, sphereRadius;
};

// Drawn directly: a replayed list of mixed primitives is not safe in feedback.
TEST_F(DisplayLists, CompoundObjectPartsStandWhereTheyBelong) {
    // With size s = 1.2 the lit object has cylinder radius 0.2 s = 0.24, half-length s = 1.2 and
    // sphere radius 0.7 s = 0.84. The index version is 0.04 larger in each of the three.
    const CompoundCase cases[] = {{false, 0.24f, 1.2f, 0.84f}, {true, 0.28f, 1.24f, 0.88f}};
    for (const CompoundCase& c : cases) {
        SCOPED_TRACE(c.indexVersion ? "index" : "lit");
        loadCaptureView();
        glPushAttrib(GL_ENABLE_BIT);
        // With lighting off the captured colour is the current colour, so its alpha still holds
        // the part's index: 10/256 times 256 rounds to 10.
        glDisable(GL_LIGHTING);
        auto triangles =
            captureTriangles([&] { drawCompoundObject(1.2f, kCompoundBaseIndex, c.indexVersion); });
        glPopAttrib();
        std::map<int, int> perIndex;
        for (const CapturedTriangle& t : triangles) {
            int index = int(std::lround(t.v[0].colour[3] * 256));
            ++perIndex[index];
            for (const CapturedVertex& v : t.v) {
                // All three corners must carry the same index, otherwise the alpha would be
                // interpolated across the triangle into values that belong to other parts.
                EXPECT_EQ(int(std::lround(v.colour[3] * 256)), index);
                const Vector3& p = v.position;
                if (index == 10) {
                    // The sphere, 0.8 s above the centre.
                    EXPECT_NEAR(lengthOf(minus(p, Vector3(0, 0.96f, 0))), c.sphereRadius, 2e-3f);
                    continue;
                }
                // Rows 0.2 s and 0.8 s below the centre, the second turned onto x;
                // cylinders 0.8 apart and every vertex on one of the two rims.
                ASSERT_TRUE(index >= 4 && index <= 9) << index;
                // Gives the place within the row: indices 4, 5, 6 and 7, 8, 9 both become 0, 1, 2,
                // with offsets -0.8, 0 and 0.8. The quarter turn of the second row takes x to -z,
                // so index 7 stands at z = +0.8, which is why the offset is added to z below.
                int j = (index - 4) % 3;
                float offset = -0.8f + 0.8f * j;
                float along, radial;
                if (index <= 6) {
                    along = p.z;
                    radial = std::hypot(p.x - offset, p.y + 0.24f);
                } else {
                    along = p.x;
                    radial = std::hypot(p.z + offset, p.y + 0.96f);
                }
                EXPECT_NEAR(std::fabs(along), c.halfLength, 2e-3f);
                // A vertex on the axis is the centre of an end cap; the others must lie at the
                // cylinder's radius.
                EXPECT_TRUE(radial < 2e-3f || std::fabs(radial - c.radius) < 2e-3f) << radial;
            }
        }
        // Each cylinder a fan, a strip and a fan of 16 segments; the sphere 32 triangles.
        const std::map<int, int> expected = {{4, 64}, {5, 64}, {6, 64}, {7, 64},
                                             {8, 64}, {9, 64}, {10, 32}};
        // Comparing whole maps also catches an index that is absent or one that should not be
        // there.
        EXPECT_EQ(perIndex, expected);
    }
}

TEST_F(DisplayLists, CompoundLitListRestoresColourMaterialAndColour) {
    // Both starting states are tried, since a list that merely ended with colour material switched
    // on or off would pass one of them.
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "colour material on" : "colour material off");
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        if (enabled) glEnable(GL_COLOR_MATERIAL);
        else glDisable(GL_COLOR_MATERIAL);
        // The four components all differ and are exact in binary, so swapped channels or a lost
        // alpha show up.
        glColor4f(0.25f, 0.5f, 0.75f, 0.125f);
        glCallList(objectLists.objectList[0]);
        EXPECT_EQ(bool(glIsEnabled(GL_COLOR_MATERIAL)), enabled);
        GLint mode = 0;
        glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &mode);
        EXPECT_EQ(mode, GL_AMBIENT_AND_DIFFUSE);
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 0.25f);
        EXPECT_FLOAT_EQ(colour[1], 0.5f);
        EXPECT_FLOAT_EQ(colour[2], 0.75f);
        EXPECT_FLOAT_EQ(colour[3], 0.125f);
        // Left on, colour material would let glColor calls in later tests overwrite the materials
        // they set.
        glDisable(GL_COLOR_MATERIAL);
    }
}

// In a 4 x 4 matrix stored as 16 values the diagonal is at 0, 5, 10 and 15, the multiples of 5.
// The comparison is exact, so it suits matrices that were loaded as identity, not ones multiplied
// back to nearly that.
bool isIdentity(const float m[16]) {
    for (int i = 0; i < 16; ++i)
        if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
    return true;
}

TEST_F(DisplayLists, ScreenQuadLeavesIdentityWithProjectionSelected) {
    // Both matrices are first made different from identity, so the identity found afterwards must
    // come from the list.
    glMatrixMode(GL_PROJECTION);
    glOrtho(-3, 5, -2, 7, -1, 9);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    glRotatef(40, 0, 1, 0);
    glColor3f(0.2f, 0.3f, 0.4f);
    glCallList(sceneLists.screenQuadList);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_TRUE(isIdentity(m));
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_TRUE(isIdentity(m));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The sum of 3 stands for white; the colour set before the call sums to 0.9, so an untouched
    // colour fails.
    EXPECT_FLOAT_EQ(colour[0] + colour[1] + colour[2], 3.0f);
    glMatrixMode(GL_MODELVIEW);
}

struct QuadCase {
    const char* name;
    GLuint* list;
    float extent;
};

TEST_F(DisplayLists, ScreenAndHelpQuadsCoverTheirSquares) {
    const QuadCase cases[] = {{"screen", &sceneLists.screenQuadList, 1},
                              {"help", &sceneLists.helpQuadList, 0.9f}};
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto triangles = captureTriangles([&] { glCallList(*c.list); });
        // The matrices and the matrix mode are reset by hand because the screen quad list ends
        // with projection selected, and the next case starts from here.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ASSERT_EQ(triangles.size(), 2u);
        for (const CapturedTriangle& t : triangles)
            for (const CapturedVertex& v : t.v) {
                // No view matrix was loaded for the capture: window = NDC.
                float x = v.position.x / kCaptureExtent, y = v.position.y / kCaptureExtent;
                EXPECT_NEAR(std::fabs(x), c.extent, 1e-3f);
                EXPECT_NEAR(std::fabs(y), c.extent, 1e-3f);
                EXPECT_FLOAT_EQ(v.texCoord[0], x > 0 ? 1.0f : 0.0f);
                EXPECT_FLOAT_EQ(v.texCoord[1], y > 0 ? 1.0f : 0.0f);
            }
    }
}

TEST_F(DisplayLists, MirrorReflectsInTheFloorMaskPlane) {
    // SetUp left the modelview matrix at identity, so what is read back is the mirror transform
    // alone.
    glCallList(sceneLists.mirrorList);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const Vector3 points[] = {{1, 0.5f, 3}, {-2, 2, 0}, {0, -7, 4}};
    for (const Vector3& p : points) {
        Vector3 q = p;
        q.transformPoint(m);
        EXPECT_NEAR(q.x, p.x, 1e-5f);
        // Reflection in the plane y = 2 takes y to 4 - y: 0.5 goes to 3.5, -7 to 11, and 2 stays
        // put. The mask captured below must lie in that same plane, or the mirrored scene would
        // not meet its mask.
        EXPECT_NEAR(q.y, 4 - p.y, 1e-5f);
        EXPECT_NEAR(q.z, p.z, 1e-5f);
    }
    // Takes the reflection off the modelview matrix before the capture view is set up.
    glLoadIdentity();
    loadCaptureView();
    auto mask = captureTriangles([] {
        // The list is drawn at half size, so the captured positions are doubled again in the
        // checks.
        glScalef(0.5f, 0.5f, 0.5f);
        glCallList(sceneLists.floorMaskList);
    });
    ASSERT_EQ(mask.size(), 2u);
    for (const CapturedTriangle& t : mask)
        for (const CapturedVertex& v : t.v) {
            EXPECT_NEAR(v.position.y * 2, 2.0f, 2e-3f);
            EXPECT_NEAR(std::fabs(v.position.x * 2), 5.0f, 2e-3f);
            EXPECT_NEAR(std::fabs(v.position.z * 2), 5.0f, 2e-3f);
        }
}

TEST_F(DisplayLists, FloorListsPlaceAndTextureTheFloor) {
    loadCaptureView();
    auto lit = captureWithNormals([] {
        glScalef(0.5f, 0.5f, 0.5f);
        glCallList(sceneLists.floorList);
    });
    ASSERT_EQ(lit.size(), 2u);
    for (const CapturedTriangle& t : lit) {
        // The winding is checked apart from the supplied normal: the first decides which side
        // counts as the front face, the second how it is lit, and both must point to +z.
        EXPECT_GT(windingNormal(t).z, 0.99f);
        for (const CapturedVertex& v : t.v) {
            EXPECT_NEAR(v.position.z * 2, -2.0f, 2e-3f);
            EXPECT_NEAR(std::fabs(v.position.x * 2), 5.0f, 2e-3f);
            EXPECT_FLOAT_EQ(v.texCoord[0], v.position.x > 0 ? 2.0f : 0.0f);
            EXPECT_FLOAT_EQ(v.texCoord[1], v.position.y > 0 ? 2.0f : 0.0f);
            EXPECT_NEAR(v.normal.z, 1.0f, 0.01f);
        }
    }
    // Loading the view again keeps the half scale of the first capture from being applied twice.
    loadCaptureView();
    auto index = captureTriangles([] {
        glScalef(0.5f, 0.5f, 0.5f);
        glCallList(sceneLists.floorIndexList);
    });
    ASSERT_EQ(index.size(), 2u);
    for (const CapturedTriangle& t : index)
        for (const CapturedVertex& v : t.v) {
            // The index floor reaches past the lit one's half-size of 5, by 0.25 in x and 0.255 in
            // y.
            EXPECT_NEAR(std::fabs(v.position.x * 2), 5.25f, 2e-3f);
            EXPECT_NEAR(std::fabs(v.position.y * 2), 5.255f, 2e-3f);
        }
}

struct MarkerCase {
    float diffuse[3];   // 0.15 of the marker colour
    float specular[3];  // v + 0.15 (1 - 0.15 v)
    float emission[3];  // the light's colour
};

TEST_F(DisplayLists, MarkerMaterials) {
    // For light 0 the marker colour is (0.4, 1, 0.4). Its diffuse red is 0.15 * 0.4 = 0.06 and its
    // specular red 0.4 + 0.15 * (1 - 0.06) = 0.541; for green the same sums give 0.15 and 1 + 0.15
    // * 0.85 = 1.1275.
    const MarkerCase cases[4] = {
        {{0.06f, 0.15f, 0.06f}, {0.541f, 1.1275f, 0.541f}, {0.9f, 0.9f, 0.9f}},
        {{0.15f, 0.06f, 0.15f}, {1.1275f, 0.541f, 1.1275f}, {0.9f, 0.9f, 0.9f}},
        {{0.15f, 0.135f, 0.015f}, {1.1275f, 1.02975f, 0.24775f}, {1, 0.3f, 1}},
        {{0.06f, 0.06f, 0.15f}, {0.541f, 0.541f, 1.1275f}, {0.3f, 1, 0.4f}},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "light " << i);
        const MarkerCase& c = cases[i];
        glCallList(sceneLists.markerMaterialList[i]);
        float v[4];
        for (GLenum p : {GL_AMBIENT, GL_DIFFUSE}) {
            glGetMaterialfv(GL_FRONT, p, v);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.diffuse[k], 1e-5f);
            EXPECT_FLOAT_EQ(v[3], 1.0f);
            glGetMaterialfv(GL_BACK, p, v);
            // A sum of zero means four zeros here. GL's default back ambient and diffuse are not
            // zero, so the list has to set the back face itself.
            EXPECT_FLOAT_EQ(v[0] + v[1] + v[2] + v[3], 0.0f);
        }
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.specular[k], 1e-5f);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
        EXPECT_FLOAT_EQ(v[0], 16.0f);
        glGetMaterialfv(GL_BACK, GL_SPECULAR, v);
        EXPECT_FLOAT_EQ(v[0] + v[1] + v[2], 0.0f);
        glGetMaterialfv(GL_BACK, GL_SHININESS, v);
        EXPECT_FLOAT_EQ(v[0], 0.0f);
        glGetMaterialfv(GL_BACK, GL_EMISSION, v);
        // With ambient, diffuse and specular at zero on the back face, emission alone gives that
        // material its lit colour.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.emission[k], 1e-6f);
    }
    // Materials outlast the test, and an emission left on would brighten later lit drawing.
    const float black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
}

// Mesa drops every primitive after the first of another type when a list is
// replayed in feedback mode, so only single-primitive lists are captured;
// the housings (a fan and a quad strip) are measured by their silhouette.
TEST_F(DisplayLists, LensesAndInnerDiscs) {
    // The scale acts on x and y only and brings radius 10 down to 2 for the capture. The z value
    // is compared unscaled, and the radius after dividing the scale out again.
    struct Case {
        const char* name;
        GLuint list;
        float scale;
        float z, radius;
    };
    // Each inner disc sits behind its lens and just inside the housing. At z = -0.595 the spot
    // housing has radius 0.35 + 0.245 = 0.595 against the disc's 0.588; the parallel housing has
    // radius 10 against 9.9.
    const Case cases[] = {
        {"spot lens", sceneLists.spotLensList, 1, -0.7f, 0.7f},
        {"parallel lens", sceneLists.parallelLensList, 0.2f, -0.7f, 10},
        {"spot inner disc", sceneLists.spotInnerDiscList, 1, -0.595f, 0.588f},
        {"parallel inner disc", sceneLists.parallelInnerDiscList, 0.2f, -0.525f, 9.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadCaptureView();
        auto triangles = captureTriangles([&] {
            glScalef(c.scale, c.scale, 1);
            glCallList(c.list);
        });
        EXPECT_EQ(triangles.size(), 24u);
        for (const CapturedTriangle& t : triangles) {
            // The discs face -z, the direction in which the beams run.
            EXPECT_LT(windingNormal(t).z, -0.99f);
            for (const CapturedVertex& v : t.v) {
                EXPECT_NEAR(v.position.z, c.z, 2e-3f);
                float r = std::hypot(v.position.x, v.position.y) / c.scale;
                // A vertex is either the centre of the disc or on its rim. The rim tolerance is
                // relative, 0.007 for radius 0.7 and 0.1 for radius 10.
                EXPECT_TRUE(r < 0.01f || std::fabs(r - c.radius) < 0.01f * c.radius) << r;
            }
        }
    }
}

// Width of the drawn silhouette in each pixel row, seen from the side (-y).
std::vector<int> silhouetteWidths(GLuint list, float scale) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    // Without culling or depth test every face leaves its pixels, so the result is the outline of
    // the whole shape whichever way its faces point.
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-90, 1, 0, 0);  // scene z becomes window y
    // Coming after the rotation in the code, the scale is applied to the list's own x and y first.
    // It narrows the shape without changing its height in the window.
    glScalef(scale, scale, 1);
    glCallList(list);
    glPopAttrib();
    std::vector<unsigned char> red(kSize * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, red.data());
    std::vector<int> widths(kSize, 0);
    // Counts the drawn pixels of a row, which equals the width of the outline as long as the row
    // has no gaps.
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) widths[row] += red[row * kSize + col] ? 1 : 0;
    return widths;
}

TEST_F(DisplayLists, HousingsAreConesBetweenTheirRims) {
    // 64 pixels per unit; row of window height z: (z + 1) * 64.
    struct Case {
        const char* name;
        GLuint list;
        float scale;
        float innerRadius, outerRadius;
    };
    // Radii are given after scaling: the parallel housing is 10 wide at both ends, and 10 * 0.07 =
    // 0.7. The inner rim is at z = -0.35 and the outer one at z = -0.7.
    const Case cases[] = {{"spot", sceneLists.spotHousingList, 1, 0.35f, 0.7f},
                          {"parallel", sceneLists.parallelHousingList, 0.07f, 0.7f, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> widths = silhouetteWidths(c.list, c.scale);
        // If nothing is drawn these starting values remain, 128 and -1, and both row checks below
        // fail.
        int first = kSize, last = -1;
        for (int row = 0; row < kSize; ++row)
            if (widths[row] > 0) {
                first = std::min(first, row);
                last = std::max(last, row);
            }
        EXPECT_NEAR(first, (1 - 0.7f) * 64, 1.5f);
        EXPECT_NEAR(last, (1 - 0.35f) * 64, 1.5f);
        for (float z : {-0.4f, -0.525f, -0.65f}) {
            // The radius grows linearly from the inner rim to the outer. For the spot at z =
            // -0.525 it is 0.35 + 0.35 * 0.175 / 0.35 = 0.525, so row 30 should be about 67 pixels
            // wide.
            float radius = c.innerRadius + (c.outerRadius - c.innerRadius) * (-0.35f - z) / 0.35f;
            EXPECT_NEAR(widths[int((z + 1) * 64)], 2 * radius * 64, 3) << "z " << z;
        }
    }
}

TEST_F(DisplayLists, BeamSheets) {
    struct Case {
        const char* name;
        GLuint list;
        int light;
        float strength;
        bool spot;
    };
    // The bright lists have five times the strength of the normal ones, 3.75 against 0.75. The
    // cases mix lights and kinds so that a list built with another light's colour or shape is
    // noticed.
    const Case cases[] = {
        {"spot 0", sceneLists.spotBeamList[0], 0, 0.75f, true},
        {"spot bright 2", sceneLists.spotBeamBrightList[2], 2, 3.75f, true},
        {"parallel 3", sceneLists.parallelBeamList[3], 3, 0.75f, false},
        {"parallel bright 1", sceneLists.parallelBeamBrightList[1], 1, 3.75f, false},
    };
    const float colours[4][3] = {
        {0.9f, 0.9f, 0.9f}, {0.9f, 0.9f, 0.9f}, {1, 0.3f, 1}, {0.3f, 1, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float scale = c.spot ? 1.0f : 0.3f;
        loadCaptureView();
        auto triangles = captureTriangles([&] {
            glScalef(scale, scale, 1);
            glCallList(c.list);
        });
        // Eight sheets along x and eight along y, each a quad that is captured as two triangles.
        EXPECT_EQ(triangles.size(), 32u);
        int mouth = 0, far = 0;
        for (const CapturedTriangle& t : triangles)
            for (const CapturedVertex& v : t.v) {
                float x = v.position.x / scale, y = v.position.y / scale, z = v.position.z;
                bool atMouth = std::fabs(z + 0.7f) < 2e-3f;
                // Each sheet runs along x or y; its edge there has half-length edge,
                // and across it stands at edge * w with w = (2|u|/9), u = j - 3.5.
                float edge = atMouth ? (c.spot ? 0.7f : 10) : (c.spot ? -z : 10);
                // The outermost sheet stands at 7/9 of the edge, so the larger coordinate is the
                // one along the sheet, whichever axis it follows.
                float along = std::max(std::fabs(x), std::fabs(y));
                float across = std::min(std::fabs(x), std::fabs(y));
                EXPECT_NEAR(along, edge, 0.01f);
                float u = across / edge * 4.5f;
                // Undoing w = 2u/9 must give 0.5, 1.5, 2.5 or 3.5. The rounding finds the nearest
                // half-integer: 2.5 becomes round(2) + 0.5 = 2.5.
                EXPECT_NEAR(u, std::round(u - 0.5f) + 0.5f, 0.01f) << "sheet offset";
                if (atMouth) {
                    ++mouth;
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(v.colour[k], c.strength / 8 * colours[c.light][k], 2e-3f);
                } else {
                    ++far;
                    // Spot sheets end at -4 cos(u pi / 24), parallel ones at -4.
                    float end = c.spot ? -4.0f * std::cos(u * 3.14159265f / 24) : -4.0f;
                    EXPECT_NEAR(z, end, 2e-3f);
                    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v.colour[k], 0.0f);
                }
            }
        // Each quad has two corners at either end, and its two triangles together use three
        // vertices from each, so the totals must match.
        EXPECT_EQ(mouth, far);
    }
}

// Texture of one texel, to see the combiners act.
GLuint texel(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    // The texture stays bound on whichever unit is active, so the caller selects the unit first
    // and deletes the texture afterwards.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const unsigned char pixel[4] = {r, g, b, a};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

// Draws a full-window quad in colour (0.5, 1, 1, primaryAlpha) and returns the pixel.
std::vector<int> drawCombined(float primaryAlpha) {
    // The quad fills the window only under identity matrices, which SetUp provides. The caller
    // sets up combiner and texture beforehand; no texture coordinates are needed, since the
    // texture has a single texel.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DITHER);
    glDisable(GL_ALPHA_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(0.5f, 1, 1, primaryAlpha);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    unsigned char pixel[4];
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

struct CombineCase {
    float primaryAlpha;
    unsigned char texelAlpha;
    int expectedAlpha;
};

TEST_F(DisplayLists, ShadowCombinerComparesIndices) {
    // Projection unit only: alpha = 0.5 + own - seen, colour = primary x texel.
    GLuint texture = 0;
    // The list adds the primary alpha to one minus the texel's and subtracts 0.5, which gives 0.5
    // + own - seen. Index 2 against 10 gives about 127.5 + 2 - 10, near 120, while equal indices
    // give about 128. An index equal to or above the one seen therefore stays around or over one
    // half.
    const CombineCase cases[] = {
        {12 / 256.0f, 12, 128}, {12 / 256.0f, 11, 129}, {2 / 256.0f, 10, 120}, {0, 0, 128}};
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.primaryAlpha * 256 << " against " << int(c.texelAlpha));
        glCallList(sceneLists.indexCombinerList);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE1);
        // Turning texturing off on unit 0 removes that stage, so the previous colour unit 1 works
        // with is the plain primary colour.
        selectTextureUnit(0);
        glDisable(GL_TEXTURE_2D);
        selectTextureUnit(1);
        texture = texel(255, 128, 255, c.texelAlpha);
        glEnable(GL_TEXTURE_2D);
        std::vector<int> pixel = drawCombined(c.primaryAlpha);
        glDisable(GL_TEXTURE_2D);
        // The mode is put back while unit 1 is still selected, since the texture environment
        // belongs to the active unit. The list is called again in each round for this reason.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDeleteTextures(1, &texture);
        selectTextureUnit(0);
        // Red is halved by the primary colour and green by the texel, so together they show that
        // both factors enter the product.
        EXPECT_NEAR(pixel[0], 128, 1);
        EXPECT_NEAR(pixel[1], 128, 1);
        EXPECT_NEAR(pixel[3], c.expectedAlpha, 1);
    }
}

TEST_F(DisplayLists, GlossCombinerAddsSigned) {
    // Primary unit: alpha = texel + primary - 0.5, colour = primary x texel.
    const CombineCase cases[] = {{0.5f, 200, 200}, {0.25f, 255, 191}, {0.75f, 64, 128}};
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.primaryAlpha << " with " << int(c.texelAlpha));
        glCallList(sceneLists.glossCombinerList);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0);
        GLuint texture = texel(128, 255, 255, c.texelAlpha);
        glEnable(GL_TEXTURE_2D);
        std::vector<int> pixel = drawCombined(c.primaryAlpha);
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDeleteTextures(1, &texture);
        EXPECT_NEAR(pixel[0], 64, 1);
        EXPECT_NEAR(pixel[1], 255, 1);
        EXPECT_NEAR(pixel[3], c.expectedAlpha, 1);
    }
}

struct EnvRow {
    int unit;
    GLenum parameter;
    GLint value;
};

// A valid value of parameter other than value, to see the list overwrite it.
GLint decoyFor(GLenum parameter, GLint value) {
    // Each replacement must be legal for its parameter, because a GL error would fail the test in
    // TearDown. It must also differ from the expected value: GL_ADD_SIGNED_EXT is replaced by
    // GL_ADD, and GL_ADD itself would be replaced by GL_MODULATE.
    switch (parameter) {
    case GL_TEXTURE_ENV_MODE: return GL_DECAL;
    case GL_COMBINE_RGB_EXT:
    case GL_COMBINE_ALPHA_EXT: return value == GL_ADD ? GL_MODULATE : GL_ADD;
    case GL_OPERAND0_RGB_EXT:
    case GL_OPERAND1_RGB_EXT: return GL_ONE_MINUS_SRC_COLOR;
    case GL_OPERAND0_ALPHA_EXT:
    case GL_OPERAND1_ALPHA_EXT:
        return value == GL_SRC_ALPHA ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    default: return GL_CONSTANT_EXT;  // the sources
    }
}

// Several expected values are also GL's defaults, such as GL_SRC_COLOR for the first operand.
// Writing decoys first means a parameter the list forgets reads back wrong instead of passing by
// luck.
void expectEnvironment(GLuint list, const std::vector<EnvRow>& rows) {
    for (const EnvRow& row : rows) {
        selectTextureUnit(row.unit);
        glTexEnvi(GL_TEXTURE_ENV, row.parameter, decoyFor(row.parameter, row.value));
    }
    glCallList(list);
    for (const EnvRow& row : rows) {
        selectTextureUnit(row.unit);
        GLint value = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, row.parameter, &value);
        EXPECT_EQ(value, row.value)
            << "unit " << row.unit << " parameter 0x" << std::hex << row.parameter;
    }
    // Unit 0 comes last so that it is left active. Only the mode needs resetting, as the other
    // combiner parameters have no effect under GL_MODULATE.
    for (int unit : {1, 0}) {
        selectTextureUnit(unit);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

TEST_F(DisplayLists, CombinerListsSetEveryParameter) {
    // Unit 0 replaces alpha with the incoming one, so the object's own texture cannot disturb the
    // index. GL_REPLACE reads a single source, hence no second alpha source is listed for that
    // unit.
    const std::vector<EnvRow> shadow = {
        {0, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT},
        {0, GL_COMBINE_RGB_EXT, GL_MODULATE},
        {0, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT},
        {0, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR},
        {0, GL_SOURCE1_RGB_EXT, GL_TEXTURE},
        {0, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR},
        {0, GL_COMBINE_ALPHA_EXT, GL_REPLACE},
        {0, GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT},
        {0, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA},
        {1, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT},
        {1, GL_COMBINE_RGB_EXT, GL_MODULATE},
        {1, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT},
        {1, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR},
        {1, GL_SOURCE1_RGB_EXT, GL_TEXTURE},
        {1, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR},
        {1, GL_COMBINE_ALPHA_EXT, GL_ADD_SIGNED_EXT},
        {1, GL_SOURCE0_ALPHA_EXT, GL_PRIMARY_COLOR_EXT},
        {1, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA},
        {1, GL_SOURCE1_ALPHA_EXT, GL_TEXTURE},
        {1, GL_OPERAND1_ALPHA_EXT, GL_ONE_MINUS_SRC_ALPHA},
    };
    const std::vector<EnvRow> gloss = {
        {0, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT},
        {0, GL_COMBINE_RGB_EXT, GL_MODULATE},
        {0, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT},
        {0, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR},
        {0, GL_SOURCE1_RGB_EXT, GL_TEXTURE},
        {0, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR},
        {0, GL_COMBINE_ALPHA_EXT, GL_ADD_SIGNED_EXT},
        {0, GL_SOURCE1_ALPHA_EXT, GL_PRIMARY_COLOR_EXT},
        {0, GL_OPERAND1_ALPHA_EXT, GL_SRC_ALPHA},
        {0, GL_SOURCE0_ALPHA_EXT, GL_TEXTURE},
        {0, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA},
    };
    {
        SCOPED_TRACE("sceneLists.indexCombinerList");
        expectEnvironment(sceneLists.indexCombinerList, shadow);
    }
    {
        SCOPED_TRACE("sceneLists.glossCombinerList");
        expectEnvironment(sceneLists.glossCombinerList, gloss);
    }
}

// What a list leaves behind that later drawing reads: both matrices, the
// selected matrix and unit, the current colour, the materials it sets and
// the texture environment of both units.
std::vector<float> stateAfterDraw() {
    // Values are appended in a fixed order, 100 floats in all, so two states can be compared with
    // a plain vector equality. The enums stored among them are small enough to be exact as floats.
    std::vector<float> state;
    auto add = [&](GLenum name, int count) {
        float values[16];
        glGetFloatv(name, values);
        state.insert(state.end(), values, values + count);
    };
    add(GL_MODELVIEW_MATRIX, 16);
    add(GL_PROJECTION_MATRIX, 16);
    add(GL_MATRIX_MODE, 1);
    add(GL_ACTIVE_TEXTURE_ARB, 1);
    add(GL_CURRENT_COLOR, 4);
    for (GLenum face : {GL_FRONT, GL_BACK})
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS}) {
            // Shininess fills only the first element; the zeros in the rest keep the comparison
            // from reading undefined values.
            float values[4] = {};
            glGetMaterialfv(face, what, values);
            state.insert(state.end(), values, values + 4);
        }
    // Noted before the loop selects each unit in turn and selected again at the end, so that
    // taking the state does not change it.
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
    for (int u = 0; u < 2; ++u) {
        selectTextureUnit(u);
        for (GLenum what :
             {GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB_EXT, GL_COMBINE_ALPHA_EXT, GL_SOURCE0_RGB_EXT,
              GL_SOURCE1_RGB_EXT, GL_SOURCE0_ALPHA_EXT, GL_SOURCE1_ALPHA_EXT, GL_OPERAND0_RGB_EXT,
              GL_OPERAND1_RGB_EXT, GL_OPERAND0_ALPHA_EXT, GL_OPERAND1_ALPHA_EXT}) {
            GLint value = 0;
            glGetTexEnviv(GL_TEXTURE_ENV, what, &value);
            state.push_back(float(value));
        }
    }
    glActiveTextureARB(GLenum(unit));
    return state;
}

// The same starting state for every draw.
void resetDrawState() {
    // Unit 0 is handled last and so ends up active. Loading the capture view at the end also
    // discards the matrices that a previous list, such as the mirror or the screen quad, left
    // behind.
    selectTextureUnit(1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    selectTextureUnit(0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    loadCaptureView();
}

struct ListDraw {
    std::vector<unsigned char> pixels;
    std::vector<float> state;
};

// The window's picture of draw, lit by one light with depth test on, and the
// state it leaves. (Feedback cannot stand in for the picture: Mesa drops
// primitives from a list replayed in feedback mode.)
ListDraw drawOnce(GLuint name) {
    resetDrawState();
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    callSceneList(name);
    ListDraw result;
    // The state is read before the pop, which would otherwise restore the materials and hide what
    // the list set. The pixels can wait until after it, since popping attributes does not touch
    // the framebuffer.
    result.state = stateAfterDraw();
    glPopAttrib();
    result.pixels.resize(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, result.pixels.data());
    return result;
}

// Where list calls grow, each list's builder runs in its place: it must draw
// what the list holds and leave the same state, every time it runs (a
// builder that used up what it read at compile time would differ).
TEST_F(DisplayLists, EveryBuilderDrawsWhatItsListHolds) {
    // The flag is global, so its value is saved here and put back after the loop for the tests
    // that follow.
    const bool grow = rendererQuirks.listCallsGrow;
    int drawn = 0;
    for (GLuint name : allListNames()) {
        if (name == sceneLists.fpsList) continue;
        SCOPED_TRACE(name);
        rendererQuirks.listCallsGrow = false;
        ListDraw called = drawOnce(name);
        rendererQuirks.listCallsGrow = true;
        // The second run catches a builder that draws correctly once but depends on something its
        // first run changed.
        for (int run = 0; run < 2; ++run) {
            ListDraw built = drawOnce(name);
            EXPECT_EQ(built.state, called.state);
            // Comparing inside EXPECT_TRUE keeps a failure from printing two pictures of 65536
            // bytes each.
            EXPECT_TRUE(built.pixels == called.pixels);
        }
        // The window was cleared to zero in all four channels, so one non-zero byte proves that
        // the list drew something.
        for (unsigned char p : called.pixels)
            if (p != 0) {
                ++drawn;
                break;
            }
    }
    rendererQuirks.listCallsGrow = grow;
    resetDrawState();
    // Most lists draw something here (the matrix, material and combiner ones do not).
    EXPECT_GE(drawn, 20);
}

}  // namespace
