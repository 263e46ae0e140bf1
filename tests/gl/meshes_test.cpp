// The meshes drawn through GL feedback: polyhedra and their subdivision,
// lathes, discs, cylinders and cones, their normals and object-linear
// coordinates.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "gl/FeedbackCapture.h"
#include "gl/support/GlWindow.h"
#include "scene/Mesh.h"

namespace {

constexpr float kTolerance = 2e-3f;  // feedback positions go through window coordinates

// Opens a window and loads the view that the captures are made in. GL errors are checked before
// and after each test, so a failed setup is not blamed on a mesh.
class Meshes : public testing::Test {
protected:
    void SetUp() override {
        openGlWindow(256, 256);
        loadCaptureView();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

// Compares component by component; a tolerance of 0 asks for equal values. A failure is reported
// at these lines, so the callers' SCOPED_TRACE is what tells which case it was.
void expectNear(const Vector3& a, const Vector3& b, float tolerance = kTolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A position rounded to a grid finer than any mesh spacing here.
std::tuple<int, int, int> positionKey(const Vector3& p) {
    // Rounds to hundredths, so small errors from the capture do not split one corner in two: 1.2
    // read back as 1.1995 still gives 120, where truncation would give 119.
    return std::make_tuple(int(std::lround(p.x * 100)), int(std::lround(p.y * 100)),
                           int(std::lround(p.z * 100)));
}

// Closed solids around the origin must wind counter-clockwise seen from outside.
void expectOutwardWinding(const std::vector<CapturedTriangle>& triangles) {
    // With the origin inside the solid, the centroid of a face points outward, so a positive dot
    // product means that the winding normal does too.
    for (const CapturedTriangle& t : triangles) EXPECT_GT(dot(windingNormal(t), centroid(t)), 0.0f);
}

// One way to build a solid and the triangles expected from it: its faces times four for each
// level, such as 8 * 4 * 4 = 128 for an octahedron at level 2.
struct PolyhedronCase {
    bool icosahedron;
    int level;
    bool sphere;
    int triangles;
};

TEST_F(Meshes, PolyhedraDrawFourToTheLevelTrianglesPerFace) {
    // clang-format off
    const PolyhedronCase cases[] = {
        {false, 0, false, 8},  {false, 1, true, 32},  {false, 2, true, 128},
        {false, 1, false, 32}, {true, 0, true, 20},   {true, 1, true, 80},
        {true, 2, true, 320},
    };
    // clang-format on
    for (const PolyhedronCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.icosahedron ? "icosahedron" : "octahedron")
                                        << " level " << c.level << " sphere " << c.sphere);
        FaceMesh mesh;
        if (c.icosahedron) mesh.buildIcosahedron(2, 2, 2, c.level, c.sphere, false);
        else mesh.buildOctahedron(2, 2, 2, c.level, c.sphere, false);
        // Building must record the level and projection it was given, apart from what the drawing
        // call is told afterwards.
        EXPECT_EQ(mesh.subdivisionLevel, c.level);
        EXPECT_EQ(mesh.sphereProjection, int(c.sphere));
        auto triangles =
            captureTriangles([&] { mesh.drawSubdivided(c.level, c.sphere, true, kNoTexGen); });
        EXPECT_EQ(int(triangles.size()), c.triangles);
        expectOutwardWinding(triangles);
        // The solid's own corners lie at distance 2. Flat subdivision adds midpoints nearer the
        // centre, such as (1, 1, 0) at 1.41, so the distance is checked only with projection or
        // without subdivision.
        if (c.sphere || c.level == 0) {
            for (const CapturedTriangle& t : triangles)
                for (const CapturedVertex& v : t.v)
                    EXPECT_NEAR(lengthOf(v.position), 2.0f, kTolerance);
        }
    }
}

// Draws one level without projection and checks each vertex against the plane of its face. The
// midpoint (1, 1, 0) passes, as 1 + 1 + 0 = 2.
TEST_F(Meshes, FlatSubdivisionWithoutSphereStaysOnTheFaces) {
    FaceMesh mesh;
    mesh.buildOctahedron(2, 2, 2, 1, false, false);
    auto triangles = captureTriangles([&] { mesh.drawSubdivided(1, false, true, kNoTexGen); });
    ASSERT_EQ(triangles.size(), 32u);
    // Every vertex lies on the octahedron |x| + |y| + |z| = 2, not on the sphere.
    int inside = 0;
    for (const CapturedTriangle& t : triangles)
        for (const CapturedVertex& v : t.v) {
            const Vector3& p = v.position;
            EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 2.0f, kTolerance);
            // The original corners fit both the octahedron and the sphere. Only a vertex clearly
            // nearer than 2 shows that midpoints were drawn and not pushed outward.
            if (lengthOf(p) < 1.9f) ++inside;
        }
    EXPECT_GT(inside, 0);
}

TEST_F(Meshes, FlatOctahedronHasOneOutwardNormalPerTriangle) {
    FaceMesh mesh;
    // The last argument chooses the normals: false gives one per triangle, true, as in the next
    // test, one along each vertex's direction from the centre.
    mesh.buildOctahedron(1.5f, 1.5f, 1.5f, 1, true, false);
    auto triangles = captureWithNormals([&] { mesh.drawSubdivided(1, true, true, kNoTexGen); });
    ASSERT_EQ(triangles.size(), 32u);
    for (const CapturedTriangle& t : triangles) {
        // Worked out from the captured corners, so the normals sent to GL are compared with the
        // geometry really drawn.
        Vector3 face = windingNormal(t);
        for (const CapturedVertex& v : t.v) expectNear(v.normal, face, 0.01f);
        EXPECT_GT(dot(face, centroid(t)), 0.0f);
    }
}

TEST_F(Meshes, RadialIcosahedronIsSmooth) {
    FaceMesh mesh;
    mesh.buildIcosahedron(1.8f, 1.8f, 1.8f, 2, true, true);
    auto triangles = captureWithNormals([&] { mesh.drawSubdivided(2, true, true, kNoTexGen); });
    ASSERT_EQ(triangles.size(), 320u);
    for (const CapturedTriangle& t : triangles)
        for (const CapturedVertex& v : t.v) {
            EXPECT_NEAR(lengthOf(v.position), 1.8f, kTolerance);
            // On a sphere around the origin the normal is the direction of the position. It
            // depends on the vertex alone, so triangles that share a vertex agree and no edge
            // shows.
            expectNear(v.normal, normalized(v.position), 0.01f);
        }
    expectOutwardWinding(triangles);
}

TEST_F(Meshes, SphereSubdivisionPutsMidpointsAtTheMeanDistance) {
    // Corners at three different distances, 2, 1 and 3, so that a midpoint pushed to a fixed
    // radius could not pass.
    const Vector3 table[3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 3}};
    FaceMesh mesh(1);
    mesh.setTriangle(0, 0, 1, 2, table);
    auto triangles = captureTriangles([&] { mesh.drawSubdivided(1, true, true, kNoTexGen); });
    ASSERT_EQ(triangles.size(), 4u);
    // Each midpoint keeps its direction and takes the mean of its ends' distances. Between (2, 0,
    // 0) and (0, 1, 0) the direction is that of (2, 1, 0) and the distance (2 + 1) / 2 = 1.5.
    const Vector3 expected[3] = {
        scaled(normalized(Vector3(2, 1, 0)), 1.5f),
        scaled(normalized(Vector3(0, 1, 3)), 2.0f),
        scaled(normalized(Vector3(2, 0, 3)), 2.5f),
    };
    // The three are the middle triangle and the two outer ones that meet at the midpoint.
    for (const Vector3& m : expected) {
        int found = 0;
        for (const CapturedTriangle& t : triangles)
            for (const CapturedVertex& v : t.v)
                if (lengthOf(minus(v.position, m)) < 0.01f) ++found;
        // Each midpoint is a corner of three of the four triangles.
        EXPECT_EQ(found, 3) << m.x << "," << m.y << "," << m.z;
    }
}

TEST_F(Meshes, SetQuadAndRadialNormals) {
    const Vector3 table[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Stored column by column, as GL does, so the 5 in element 14 moves points along z.
    float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    FaceMesh mesh(1);
    // The matrix moves the corners to z = 5, while the normals keep pointing along z: a
    // translation must not affect them.
    mesh.setQuad(0, 0, 1, 2, 3, table, translate);
    for (int q = 0; q < 4; ++q) {
        EXPECT_FLOAT_EQ(mesh.faces[0].position[q].z, 5.0f);
        expectNear(mesh.faces[0].normal[q], Vector3(0, 0, 1), 0);
    }
    // Replaces the corner normals by directions from the origin, so corner 1 at (1, 0, 5) gets a
    // slanted one. The face normal stays as it was.
    mesh.useRadialNormals();
    expectNear(mesh.faces[0].normal[1], normalized(Vector3(1, 0, 5)), 1e-6f);
    expectNear(mesh.faces[0].faceNormal, Vector3(0, 0, 1), 0);
    // A negative size leaves an empty mesh.
    mesh.resize(-3);
    EXPECT_EQ(mesh.faceCount, 0);
}

// A lathe needs at least three segments and two profile points. Each shape here breaks one of
// these limits, and the build must then leave the mesh's faces as they were.
TEST_F(Meshes, LatheRejectsTooFewSegmentsOrProfilePoints) {
    const float profile[6] = {0, 1, 1, 1, 1, -1};
    const int shapes[][2] = {{2, 3}, {0, 3}, {8, 1}, {8, 0}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape[0] << " segments, " << shape[1] << " points");
        FaceMesh mesh(4);
        // A marker that survives only if the rejected build writes nothing to this corner.
        mesh.faces[0].position[0].set(7, 8, 9);
        mesh.buildLathe(shape[0], shape[1], profile);
        EXPECT_EQ(mesh.segmentCount, 0);
        EXPECT_EQ(mesh.profileCount, 0);
        EXPECT_EQ(mesh.startOnAxis, 0);
        EXPECT_EQ(mesh.faceCount, 4);
        expectNear(mesh.faces[0].position[0], Vector3(7, 8, 9), 0);
    }
}

TEST_F(Meshes, LatheGrowsAMeshThatIsTooSmall) {
    // Pairs of radius and height, so six numbers make three points and two edges. The first radius
    // is 0, which puts the start on the axis.
    const float profile[6] = {0, 1, 1, 1, 1, -1};  // a cap and a side
    FaceMesh mesh(3);
    mesh.buildLathe(8, 3, profile);
    // Eight segments times two profile edges; the mesh began with only three faces.
    EXPECT_EQ(mesh.faceCount, 16);
    EXPECT_EQ(mesh.startOnAxis, 1);
    EXPECT_EQ(mesh.endOnAxis, 0);
    mesh.smoothLatheNormals();
    auto triangles = captureTriangles([&] { mesh.drawLathe(true, kNoTexGen); });
    // A cap face ends in a point and draws as one triangle, a side face as two: 8 + 16.
    EXPECT_EQ(triangles.size(), 8u + 16u);
}

// A profile and the place of its apex. Up to four points fit in the array, and points tells how
// many of them count.
struct ApexCase {
    const char* name;
    int points;
    float profile[8];
    int edge;    // the profile edge that ends on the axis
    int corner;  // the apex corner of its faces
};

TEST_F(Meshes, LatheApexNormalsAverageThreeFaces) {
    // Pointed apexes, where the flat caps of the scene cannot show the rule.
    const ApexCase cases[] = {
        {"start apex", 2, {0, 1, 1, -1}, 0, 0},
        {"end apex", 2, {1, 1, 0, -1}, 0, 1},
        {"both, start", 3, {0, 1, 1, 0, 0, -2}, 0, 0},
        {"both, end", 3, {0, 1, 1, 0, 0, -2}, 1, 1},
    };
    const int segments = 6;
    for (const ApexCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int edges = c.points - 1;
        FaceMesh mesh(segments * edges);
        // Markers set before the build; since the mesh already has the right size, they show later
        // which corners were never written.
        for (int k = 0; k < mesh.faceCount; ++k) mesh.faces[k].normal[3].set(7, 7, 7);
        mesh.buildLathe(segments, c.points, c.profile);
        mesh.smoothLatheNormals();
        for (int i = 0; i < segments; ++i) {
            auto faceNormal = [&](int segment) {
                // Faces are stored segment by segment, with the profile edges side by side. The
                // segment wraps around, and adding the count first keeps it from going negative:
                // -1 becomes 5 of 6.
                return mesh.faces[((segment + segments) % segments) * edges + c.edge].faceNormal;
            };
            // The apex normal is the sum of the face's own normal and those of its two neighbours
            // around the axis, brought to length 1.
            Vector3 sum = faceNormal(i);
            sum += faceNormal(i + 1);
            sum += faceNormal(i - 1);
            const MeshFace& face = mesh.faces[i * edges + c.edge];
            expectNear(face.normal[c.corner], normalized(sum), 1e-5f);
            // The start cap is a triangle: its fourth corner is never written.
            if (c.edge == 0 && c.corner == 0) expectNear(face.normal[3], Vector3(7, 7, 7), 0);
        }
    }
}

TEST_F(Meshes, DiscWithoutSegmentsDrawsNothing) {
    auto triangles = captureTriangles([] {
        drawDisc(0, 1, 0);
        drawTexturedDisc(-2, 1, 0);
    });
    EXPECT_TRUE(triangles.empty());
}

// closeA is the cap at z = +h and closeB the one at z = -h, followed by the triangles expected in
// each part.
struct CylinderCase {
    int closeA, closeB;
    int topCap, side, bottomCap;
};

TEST_F(Meshes, CylinderCapsAndSide) {
    const float r = 1.2f, h = 1.5f;
    // With 16 segments a cap is a fan of 16 triangles and the side 16 quads, so 32 triangles.
    const CylinderCase cases[] = {
        {1, 1, 16, 32, 16}, {1, 0, 16, 32, 0}, {0, 1, 0, 32, 16}, {0, 0, 0, 32, 0}};
    for (const CylinderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "close " << c.closeA << c.closeB);
        auto triangles = captureWithNormals(
            [&] { drawCylinder(16, r, c.closeA, r, c.closeB, h, true, kNoTexGen); });
        int top = 0, bottom = 0, side = 0;
        for (const CapturedTriangle& t : triangles) {
            // The height passed in is half the cylinder's, so the ends lie at +h and -h. A side
            // triangle has corners at both and so fails both tests.
            bool allTop = true, allBottom = true;
            for (const CapturedVertex& v : t.v) {
                allTop = allTop && std::fabs(v.position.z - h) < kTolerance;
                allBottom = allBottom && std::fabs(v.position.z + h) < kTolerance;
            }
            if (allTop) {
                ++top;
                for (const CapturedVertex& v : t.v) expectNear(v.normal, Vector3(0, 0, 1), 0.01f);
            } else if (allBottom) {
                ++bottom;
                for (const CapturedVertex& v : t.v) expectNear(v.normal, Vector3(0, 0, -1), 0.01f);
            } else {
                ++side;
                for (const CapturedVertex& v : t.v) {
                    EXPECT_NEAR(std::hypot(v.position.x, v.position.y), r, kTolerance);
                    // Smooth around the axis: the normal points straight out.
                    Vector3 radial = normalized(Vector3(v.position.x, v.position.y, 0));
                    expectNear(v.normal, radial, 0.01f);
                }
            }
            if (c.closeA && c.closeB) {
                EXPECT_GT(dot(windingNormal(t), centroid(t)), 0.0f);
            }
        }
        EXPECT_EQ(top, c.topCap);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(bottom, c.bottomCap);
    }
}

TEST_F(Meshes, TruncatedConeNormalsAreSmoothAroundAndSharpAtTheRims) {
    const float rA = 0.5f, rB = 1.5f, h = 1.0f;
    auto triangles =
        captureWithNormals([&] { drawCylinder(12, rA, 1, rB, 1, h, true, kNoTexGen); });
    // For each of the 12 segments, one triangle in each cap and two on the side.
    ASSERT_EQ(triangles.size(), 12u * 4);
    // Slanted side: the normal tilts up by atan((rB - rA) / 2h).
    const float tilt = std::atan2(rB - rA, 2 * h);
    // The first side normal found at each position. Later triangles that share the position must
    // bring the same one, which makes the shading smooth around the axis.
    std::map<std::tuple<int, int, int>, Vector3> sideNormalAt;
    for (const CapturedTriangle& t : triangles) {
        // A cap triangle has one height throughout. Caps are left out because they share the rim
        // positions but have normals of their own.
        bool cap = std::fabs(t.v[0].position.z - t.v[1].position.z) < kTolerance &&
                   std::fabs(t.v[1].position.z - t.v[2].position.z) < kTolerance;
        if (cap) continue;
        for (const CapturedVertex& v : t.v) {
            Vector3 radial = normalized(Vector3(v.position.x, v.position.y, 0));
            Vector3 expected(radial.x * std::cos(tilt), radial.y * std::cos(tilt), std::sin(tilt));
            expectNear(v.normal, expected, 0.01f);
            auto key = positionKey(v.position);
            auto seen = sideNormalAt.find(key);
            if (seen != sideNormalAt.end()) expectNear(seen->second, v.normal, 0.005f);
            else sideNormalAt[key] = v.normal;
        }
    }
    // Twelve rim points at each end, none missing and none split in two.
    EXPECT_EQ(sideNormalAt.size(), 24u);
}

TEST_F(Meshes, NoNormalsMeansTheCurrentNormalStays) {
    FaceMesh sphere;
    sphere.buildIcosahedron(1, 1, 1, 1, true, true);
    // std::function and not a plain pointer, because the last drawer captures the sphere.
    const std::function<void()> drawers[] = {
        [] { drawCylinder(8, 1, 1, 1, 1, 1, false, kNoTexGen); },
        [] { drawIcosahedron(1.5f, false, kNoTexGen); },
        [&] { sphere.drawSubdivided(1, true, false, kNoTexGen); },
    };
    int index = 0;
    for (const auto& draw : drawers) {
        SCOPED_TRACE(testing::Message() << "drawer " << index++);
        auto triangles = captureWithNormals([&] {
            // A known current normal is set before drawing. A drawer told to send no normals must
            // leave it alone, so it turns up on each captured vertex.
            glNormal3f(0, 1, 0);
            draw();
        });
        ASSERT_FALSE(triangles.empty());
        for (const CapturedTriangle& t : triangles)
            for (const CapturedVertex& v : t.v) expectNear(v.normal, Vector3(0, 1, 0), 0.01f);
    }
}

TEST_F(Meshes, EveryVertexCarriesItsObjectLinearCoordinates) {
    // A coordinate is the dot product of its plane with the vertex position: the point (1, 1, 1)
    // gets s = 0.25 and t = 0.2.
    const Vector3 sPlane(0.5f, 0.0f, -0.25f), tPlane(0.0f, -0.2f, 0.4f);
    FaceMesh smooth, flat;
    smooth.buildIcosahedron(1.5f, 1.5f, 1.5f, 2, true, true);
    flat.buildOctahedron(1.5f, 1.5f, 1.5f, 1, true, false);
    // Whichever of the four sets carries the planes, they reach every vertex.
    for (int slot = 0; slot < 4; ++slot) {
        // Starts again from the empty sets for each slot, so that just one of the four carries the
        // planes. The set holds pointers to them, so they must outlive the drawing.
        TexGenSets texGen = kNoTexGen;
        texGen.sets[slot] = TexGenSet{0, &sPlane, &tPlane};
        const std::function<void()> drawers[] = {
            [&] { smooth.drawSubdivided(2, true, true, texGen); },
            [&] { flat.drawSubdivided(1, true, false, texGen); },
            [&] { drawCylinder(12, 1.0f, 1, 0.5f, 1, 1.0f, true, texGen); },
            [&] { drawIcosahedron(1.5f, true, texGen); },
            [&] { drawIcosahedron(1.5f, false, texGen); },
        };
        for (int d = 0; d < 5; ++d) {
            SCOPED_TRACE(testing::Message() << "set " << slot << ", drawer " << d);
            auto triangles = captureTriangles([&] {
                // No position on these meshes gives a coordinate near 9, so a vertex sent without
                // its own coordinates fails the comparison.
                glTexCoord2f(9, 9);
                drawers[d]();
            });
            ASSERT_FALSE(triangles.empty());
            for (const CapturedTriangle& t : triangles)
                for (const CapturedVertex& v : t.v) {
                    EXPECT_NEAR(v.texCoord[0], dot(sPlane, v.position), 2e-3f);
                    EXPECT_NEAR(v.texCoord[1], dot(tPlane, v.position), 2e-3f);
                }
        }
    }
}

// A triangle as a rotation-independent key of its three corners.
std::set<std::tuple<int, int, int>> cornerKeys(const CapturedTriangle& t) {
    // A set forgets the order of the corners, so a triangle started at another corner gives the
    // same key. It forgets the winding as well, which therefore has to be checked separately.
    std::set<std::tuple<int, int, int>> keys;
    for (const CapturedVertex& v : t.v) keys.insert(positionKey(v.position));
    return keys;
}

TEST_F(Meshes, IcosahedronWithAndWithoutNormalsCoverTheSameFaces) {
    auto flat = captureWithNormals([] { drawIcosahedron(2, true, kNoTexGen); });
    auto bare = captureTriangles([] { drawIcosahedron(2, false, kNoTexGen); });
    ASSERT_EQ(flat.size(), 20u);
    ASSERT_EQ(bare.size(), 20u);
    expectOutwardWinding(flat);
    expectOutwardWinding(bare);
    // Sets of corner sets. Twenty entries from twenty triangles mean that no face was drawn twice,
    // and equal sets mean that both ways of drawing cover the same solid.
    std::set<std::set<std::tuple<int, int, int>>> flatFaces, bareFaces;
    for (const CapturedTriangle& t : flat) {
        flatFaces.insert(cornerKeys(t));
        for (const CapturedVertex& v : t.v) {
            EXPECT_NEAR(lengthOf(v.position), 2.0f, kTolerance);
            expectNear(v.normal, windingNormal(t), 0.01f);
        }
    }
    for (const CapturedTriangle& t : bare) bareFaces.insert(cornerKeys(t));
    EXPECT_EQ(flatFaces.size(), 20u);
    EXPECT_EQ(flatFaces, bareFaces);
}

TEST_F(Meshes, DiscsAreFansFacingMinusZ) {
    const float radius = 2.5f, z = -1.25f;
    for (bool textured : {true, false}) {
        SCOPED_TRACE(textured ? "textured" : "plain");
        auto triangles = captureTriangles([&] {
            // The plain disc must leave this current coordinate on its vertices; the textured one
            // must replace it with its own.
            glTexCoord2f(9, 9);
            if (textured) drawTexturedDisc(24, radius, z);
            else drawDisc(24, radius, z);
        });
        ASSERT_EQ(triangles.size(), 24u);
        std::set<std::tuple<int, int, int>> corners;
        for (const CapturedTriangle& t : triangles) {
            // The fan is wound to face along minus z; -0.99 leaves about 8 degrees for capture
            // errors.
            EXPECT_LT(windingNormal(t).z, -0.99f);
            for (const CapturedVertex& v : t.v) {
                corners.insert(positionKey(v.position));
                EXPECT_NEAR(v.position.z, z, kTolerance);
                float r = std::hypot(v.position.x, v.position.y);
                // The fan's centre is the one point at radius 0; any other vertex must lie on the
                // rim.
                bool centre = r < kTolerance;
                if (!centre) {
                    EXPECT_NEAR(r, radius, kTolerance);
                }
                if (textured) {
                    // s falls as x grows: 0 at x = 2.5, 0.5 at the centre and 1 at x = -2.5. t
                    // does the same along y.
                    float s = centre ? 0.5f : 0.5f - 0.5f * v.position.x / radius;
                    float tc = centre ? 0.5f : 0.5f - 0.5f * v.position.y / radius;
                    EXPECT_NEAR(v.texCoord[0], s, 1e-3f);
                    EXPECT_NEAR(v.texCoord[1], tc, 1e-3f);
                } else {
                    EXPECT_FLOAT_EQ(v.texCoord[0], 9.0f);
                }
            }
        }
        EXPECT_EQ(corners.size(), 25u);  // the centre and 24 rim points
    }
}

}  // namespace
