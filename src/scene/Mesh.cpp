/*
 * Turns vertex tables and radius profiles into arrays of faces, then sends those faces to GL as
 * immediate-mode primitives. Builders write positions and flat normals first; radial or lathe
 * smoothing then overwrites the corner normals, so smoothing has to follow building. Polyhedron
 * faces are drawn through a recursive splitter, while lathe faces are drawn band by band as fans
 * and quad strips that rely on the corner order the lathe builder chose. Vertices of meshes and of
 * the icosahedron pass through one emitter that adds texture coordinates; the discs send their
 * own.
 */
#include "scene/Mesh.h"

#include <GL/gl.h>

#include <cmath>

#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"

const Vector3 icosahedronVertices[12] = {
    {-kIcosahedronX, 0.0f, kIcosahedronZ},  {kIcosahedronX, 0.0f, kIcosahedronZ},
    {-kIcosahedronX, 0.0f, -kIcosahedronZ}, {kIcosahedronX, 0.0f, -kIcosahedronZ},
    {0.0f, kIcosahedronZ, kIcosahedronX},   {0.0f, kIcosahedronZ, -kIcosahedronX},
    {0.0f, -kIcosahedronZ, kIcosahedronX},  {0.0f, -kIcosahedronZ, -kIcosahedronX},
    {kIcosahedronZ, kIcosahedronX, 0.0f},   {-kIcosahedronZ, kIcosahedronX, 0.0f},
    {kIcosahedronZ, -kIcosahedronX, 0.0f},  {-kIcosahedronZ, -kIcosahedronX, 0.0f},
};

// These triples run clockwise seen from outside. Both users, buildIcosahedron and drawIcosahedron,
// therefore take them backwards, so {0, 4, 1} is sent as 1, 4, 0 and faces outwards.
const int icosahedronFaces[20][3] = {
    {0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
    {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
    {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
};

const Vector3 octahedronVertices[6] = {
    {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f},
    {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f},
};

const int octahedronFaces[8][3] = {
    {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {1, 0, 5}, {2, 1, 5}, {3, 2, 5}, {0, 3, 5},
};

namespace {

// Hands a plane on as a pointer to its first float, which relies on Vector3 keeping x, y and z
// next to each other. Null stays null, meaning no coordinate.
const float* planeOf(const Vector3* plane) { return plane ? &plane->x : nullptr; }

Vector3 difference(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vector3 sum(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }

float length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool sameVector(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The normal goes first because GL gives a vertex whatever normal is current when the vertex is
// sent. With normals false the previous normal stays in force.
void normalAndVertex(bool normals, const Vector3& normal, const Vector3& vertex,
                     const TexGenSets& texGen) {
    if (normals) glNormal3fv(&normal.x);
    emitVertex(vertex, texGen);
}

// Diagonal scale matrix, column-major.
void scaleMatrix(float m[16], float sx, float sy, float sz) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    m[15] = 1.0f;
}

// Corners from table (through matrix when given); every corner normal and the
// face normal from corners 0, 1, 2.
void setFace(MeshFace& face, const int* index, int corners, const Vector3* table,
             const float* matrix) {
    for (int q = 0; q < corners; ++q) {
        face.position[q] = table[index[q]];
        if (matrix) face.position[q].transformPoint(matrix);
    }
    // Taken after the transform, so it fits the scaled shape. The corner order sets its direction,
    // and a quad's fourth corner plays no part, so quads must be flat.
    face.faceNormal = unitNormal(difference(face.position[1], face.position[0]),
                                 difference(face.position[2], face.position[1]));
    for (int q = 0; q < corners; ++q) face.normal[q] = face.faceNormal;
}

// Scaled faces from a vertex table; reversed takes each triple as (t2, t1, t0).
void buildPolyhedron(FaceMesh& mesh, const Vector3* table, const int (*triples)[3], int count,
                     bool reversed, float sx, float sy, float sz, int level, bool sphere,
                     bool radialNormals) {
    float m[16];
    scaleMatrix(m, sx, sy, sz);
    // Level and sphere are only recorded here; drawSubdivided works from its own arguments.
    mesh.subdivisionLevel = level;
    mesh.sphereProjection = sphere;
    mesh.resize(count);
    for (int k = 0; k < count; ++k) {
        const int* t = triples[k];
        if (reversed) mesh.setTriangle(k, t[2], t[1], t[0], table, m);
        else mesh.setTriangle(k, t[0], t[1], t[2], table, m);
    }
    // Has to come last, because setTriangle fills the corner normals with the flat one.
    if (radialNormals) mesh.useRadialNormals();
}

}  // namespace

void emitVertex(const Vector3& vertex, const TexGenSets& texGen) {
    const TexGenSet* s = texGen.sets;
    texGenVertex(&vertex.x, s[0].unit, planeOf(s[0].sPlane), planeOf(s[0].tPlane), s[1].unit,
                 planeOf(s[1].sPlane), planeOf(s[1].tPlane), s[2].unit, planeOf(s[2].sPlane),
                 planeOf(s[2].tPlane), s[3].unit, planeOf(s[3].sPlane), planeOf(s[3].tPlane));
}

FaceMesh::FaceMesh(int n)
    : faceCount(0),
      faces(nullptr),
      subdivisionLevel(0),
      sphereProjection(0),
      segmentCount(0),
      profileCount(0),
      startOnAxis(0),
      endOnAxis(0) {
    // faces is already null here, so the delete[] inside resize has nothing to free.
    resize(n);
}

FaceMesh::~FaceMesh() { delete[] faces; }

// Replaces the array without copying, so earlier faces are lost and references into them become
// invalid. A negative count is treated as zero, which leaves faces null.
void FaceMesh::resize(int n) {
    if (n < 0) n = 0;
    delete[] faces;
    faces = n > 0 ? new MeshFace[n] : nullptr;
    faceCount = n;
}

// k must be below faceCount, as no check is made. Corner 3 of the face keeps whatever it held, so
// code handling triangles must not read it.
void FaceMesh::setTriangle(int k, int i0, int i1, int i2, const Vector3* table,
                           const float* matrix) {
    const int index[3] = {i0, i1, i2};
    setFace(faces[k], index, 3, table, matrix);
}

void FaceMesh::setQuad(int k, int i0, int i1, int i2, int i3, const Vector3* table,
                       const float* matrix) {
    const int index[4] = {i0, i1, i2, i3};
    setFace(faces[k], index, 4, table, matrix);
}

// Covers corners 0 to 2 only, so it suits triangle meshes centred on the origin. faceNormal stays
// flat.
void FaceMesh::useRadialNormals() {
    for (int k = 0; k < faceCount; ++k)
        for (int q = 0; q < 3; ++q) faces[k].normal[q] = normalized(faces[k].position[q]);
}

void FaceMesh::buildOctahedron(float sx, float sy, float sz, int level, bool sphere,
                               bool radialNormals) {
    buildPolyhedron(*this, octahedronVertices, octahedronFaces, 8, false, sx, sy, sz, level, sphere,
                    radialNormals);
}

void FaceMesh::buildIcosahedron(float sx, float sy, float sz, int level, bool sphere,
                                bool radialNormals) {
    buildPolyhedron(*this, icosahedronVertices, icosahedronFaces, 20, true, sx, sy, sz, level,
                    sphere, radialNormals);
}

void FaceMesh::drawSubdivided(int level, bool sphere, bool normals,
                              const TexGenSets& texGen) const {
    if (level <= 0) sphere = false;
    for (int k = 0; k < faceCount; ++k) drawFace(faces[k], level, sphere, normals, texGen);
}

// Splits a triangle into four at its edge midpoints and recurs until level reaches 0, so level 2
// gives 16 triangles. Equal corner normals mark the face as flat, and its children then keep their
// own flat normals; otherwise normals are interpolated along with the points. Smooth faces stop
// one step earlier, at level 1, where the four children are sent together.
void drawFace(const MeshFace& face, int level, bool sphere, bool normals,
              const TexGenSets& texGen) {
    const Vector3* p = face.position;
    const Vector3* n = face.normal;
    bool smooth = !sameVector(n[0], n[1]) || !sameVector(n[1], n[2]);
    if (level <= 0) {
        glBegin(GL_TRIANGLES);
        normalAndVertex(normals, n[0], p[0], texGen);
        // A flat face sends its normal once, and it stays current for the other two corners.
        normalAndVertex(normals && smooth, n[1], p[1], texGen);
        normalAndVertex(normals && smooth, n[2], p[2], texGen);
        glEnd();
        return;
    }

    // Corners then edge midpoints: p0, p1, p2, m01, m12, m20.
    Vector3 points[6] = {p[0], p[1], p[2]};
    const int ends[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (int e = 0; e < 3; ++e) {
        const Vector3& a = p[ends[e][0]];
        const Vector3& b = p[ends[e][1]];
        // The midpoint is pushed out to the mean distance of its two ends from the origin. Two
        // ends at radius 2 give a midpoint at radius 2, whereas the plain average would lie inside
        // the sphere.
        if (sphere) points[3 + e] = scaled(normalized(sum(a, b)), (length(a) + length(b)) / 2.0f);
        else points[3 + e] = scaled(sum(a, b), 0.5f);
    }
    enum { P0, P1, P2, M01, M12, M20 };
    // Each child keeps the winding of its parent; the last one is the middle triangle.
    const int corners[4][3] = {{P0, M01, M20}, {M01, P1, M12}, {M20, M12, P2}, {M01, M12, M20}};
    FaceMesh children(4);
    for (int f = 0; f < 4; ++f)
        children.setTriangle(f, corners[f][0], corners[f][1], corners[f][2], points);

    // Replaces the flat normals setTriangle has just given the children. Midpoint normals are the
    // normalised sum of the two end normals, so neighbouring faces with equal normals along a
    // shared edge also agree at its midpoint.
    if (smooth) {
        Vector3 normalsAt[6] = {n[0], n[1], n[2]};
        for (int e = 0; e < 3; ++e)
            normalsAt[3 + e] = normalized(sum(n[ends[e][0]], n[ends[e][1]]));
        for (int f = 0; f < 4; ++f)
            for (int q = 0; q < 3; ++q) children.faces[f].normal[q] = normalsAt[corners[f][q]];

        if (level == 1) {
            // F2, F4 and F1 as one strip, then F3.
            const int strip[5] = {P1, M12, M01, M20, P0};
            if (rendererQuirks.mixedStripListsGrow) {
                // The strip's three triangles, each in the order the strip gives it.
                const int split[9] = {P1, M12, M01, M01, M12, M20, M01, M20, P0};
                glBegin(GL_TRIANGLES);
                for (int v : split) normalAndVertex(normals, normalsAt[v], points[v], texGen);
                glEnd();
            } else {
                glBegin(GL_TRIANGLE_STRIP);
                for (int v : strip) normalAndVertex(normals, normalsAt[v], points[v], texGen);
                glEnd();
            }
            const int last[3] = {M20, M12, P2};
            glBegin(GL_TRIANGLES);
            for (int v : last) normalAndVertex(normals, normalsAt[v], points[v], texGen);
            glEnd();
            return;
        }
    }
    for (int f = 0; f < 4; ++f) drawFace(children.faces[f], level - 1, sphere, normals, texGen);
}

// Face i * (n - 1) + j lies in segment i, between profile points j and j + 1. The winding is
// counter-clockwise from outside when the profile runs towards -z. Too few segments or points
// leave the mesh as it was; on a new mesh the counts then stay 0, and smoothing and drawing return
// at once.
void FaceMesh::buildLathe(int segments, int profilePoints, const float* profile) {
    if (segments < 3 || profilePoints < 2) return;
    const int n = profilePoints;
    // A mesh too small for the surface would be written past its end.
    if (faceCount < segments * (n - 1)) resize(segments * (n - 1));
    // An exact test: only a radius of precisely zero turns the end band into triangles.
    startOnAxis = profile[0] == 0.0f;
    endOnAxis = profile[2 * (n - 1)] == 0.0f;
    segmentCount = segments;
    profileCount = n;

    const double step = 2.0 * M_PI / segments;
    // Holds the two edges of one segment and is refilled for each. Even entries lie at the
    // segment's upper angle a1, odd ones at its lower angle a0.
    Vector3* ring = new Vector3[2 * n];
    for (int i = 0; i < segments; ++i) {
        double a1 = i * step;
        // Segment i runs from (i - 1) to i steps, so with 24 segments segment 0 covers -15 to 0
        // degrees, measured from +y towards +x.
        double a0 = (i - 1) * step;
        for (int j = 0; j < n; ++j) {
            float r = profile[2 * j];
            float z = profile[2 * j + 1];
            ring[2 * j].set(float(r * std::sin(a1)), float(r * std::cos(a1)), z);
            ring[2 * j + 1].set(float(r * std::sin(a0)), float(r * std::cos(a0)), z);
        }
        for (int j = 0; j < n - 1; ++j) {
            int k = i * (n - 1) + j;
            // At an axis end both ring entries coincide, so one is dropped and the face is a
            // triangle. For a quad, corners 0 and 1 lie at a1 and corners 2 and 3 at a0; smoothing
            // and drawing depend on this order.
            if (j == 0 && startOnAxis) setTriangle(k, 0, 2, 3, ring);
            else if (j == n - 2 && endOnAxis) setTriangle(k, 2 * n - 4, 2 * n - 2, 2 * n - 3, ring);
            else setQuad(k, 2 * j, 2 * j + 2, 2 * j + 3, 2 * j + 1, ring);
        }
    }
    delete[] ring;
}

// Averages normals around the axis but not along the profile, so the rim between a cap and a wall
// stays sharp. With 24 segments, neighbouring wall normals of a straight cylinder are 15 degrees
// apart and their shared edge gets the direction halfway between.
void FaceMesh::smoothLatheNormals() {
    const int segments = segmentCount;
    const int edges = profileCount - 1;
    if (segments < 3 || edges < 1) return;
    // New normals are computed from the flat face normals only, so the
    // order of the updates does not matter.
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < edges; ++j) {
            MeshFace& f = faces[i * edges + j];
            const Vector3& fn = f.faceNormal;
            const Vector3& ln = faces[((i + 1) % segments) * edges + j].faceNormal;
            // Adding segments before the modulo keeps the index from going negative: segment 0 of
            // 24 finds neighbour 23.
            const Vector3& gn = faces[((i + segments - 1) % segments) * edges + j].faceNormal;
            bool startApex = j == 0 && startOnAxis;
            bool endApex = j == edges - 1 && endOnAxis;
            // Corners 0 and 1 touch the next segment and corners 2 and 3 the previous one. An apex
            // touches both, so it averages three normals.
            f.normal[0] = normalized(startApex ? sum(sum(fn, ln), gn) : sum(fn, ln));
            f.normal[1] = normalized(endApex ? sum(sum(fn, ln), gn) : sum(fn, ln));
            f.normal[2] = normalized(sum(fn, gn));
            if (!startApex) f.normal[3] = normalized(sum(fn, gn));
        }
    }
}

// Neighbouring segments share strip vertices, each sent with the normal of just one face. Run
// smoothLatheNormals first when normals are wanted, so that both faces agree on it.
void FaceMesh::drawLathe(bool normals, const TexGenSets& texGen) const {
    const int segments = segmentCount;
    const int edges = profileCount - 1;
    if (segments < 3 || edges < 1) return;
    auto face = [&](int i, int j) -> const MeshFace& { return faces[i * edges + j]; };
    auto corner = [&](const MeshFace& f, int q) {
        normalAndVertex(normals, f.normal[q], f.position[q], texGen);
    };
    for (int j = 0; j < edges; ++j) {
        if (j == 0 && startOnAxis) {
            glBegin(GL_TRIANGLE_FAN);
            corner(face(segments - 1, 0), 0);
            corner(face(segments - 1, 0), 1);
            // Runs backwards so that each fan triangle keeps the face's order 0, 1, 2. The fan at
            // the other end starts from corner 1 and therefore runs forwards.
            for (int i = segments - 1; i >= 0; --i) corner(face(i, 0), 2);
            glEnd();
        } else if (j == edges - 1 && endOnAxis) {
            glBegin(GL_TRIANGLE_FAN);
            corner(face(0, j), 1);
            corner(face(0, j), 2);
            for (int i = 0; i < segments; ++i) corner(face(i, j), 0);
            glEnd();
        } else {
            glBegin(GL_QUAD_STRIP);
            // The strip opens with the lower-angle edge of segment 0 and closes on the upper-angle
            // edge of the last segment, which is the same place one full turn on.
            corner(face(0, j), 2);
            corner(face(0, j), 3);
            for (int i = 0; i < segments; ++i) {
                corner(face(i, j), 1);
                corner(face(i, j), 0);
            }
            glEnd();
        }
    }
}

void drawCylinder(int segments, float radiusA, int closeA, float radiusB, int closeB,
                  float halfLength, bool normals, const TexGenSets& texGen) {
    // Room for four (r, z) pairs, the most that two caps and two rims can add. A closed spot
    // housing gives (0, 0.175), (0.35, 0.175), (0.7, -0.175).
    float profile[8];
    int n = 0;
    auto add = [&](float r, float z) {
        profile[2 * n] = r;
        profile[2 * n + 1] = z;
        ++n;
    };
    if (closeA) add(0.0f, halfLength);
    add(radiusA, halfLength);
    add(radiusB, -halfLength);
    if (closeB) add(0.0f, -halfLength);
    // Four profile points make three bands, so this size suffices with both caps; with fewer, the
    // spare faces are neither set nor drawn.
    FaceMesh mesh(3 * segments);
    mesh.buildLathe(segments, n, profile);
    mesh.smoothLatheNormals();
    mesh.drawLathe(normals, texGen);
}

void drawIcosahedron(float radius, bool normals, const TexGenSets& texGen) {
    Vector3 v[12];
    for (int i = 0; i < 12; ++i) v[i] = scaled(icosahedronVertices[i], radius);
    if (normals) {
        FaceMesh mesh;
        // Built only for its face normals. It also reverses the triples, so the normals match the
        // order in which the corners are sent below.
        mesh.buildIcosahedron(radius, radius, radius, 0, true, false);
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 20; ++k) {
            const int* t = icosahedronFaces[k];
            glNormal3fv(&mesh.faces[k].faceNormal.x);
            emitVertex(v[t[2]], texGen);
            emitVertex(v[t[1]], texGen);
            emitVertex(v[t[0]], texGen);
        }
        glEnd();
        return;
    }
    // The same 20 triangles, same winding, in three primitives.
    const int topFan[7] = {4, 0, 1, 8, 5, 9, 0};
    const int belt[12] = {0, 6, 1, 10, 8, 3, 5, 2, 9, 11, 0, 6};
    const int bottomFan[7] = {7, 3, 10, 6, 11, 2, 3};
    glBegin(GL_TRIANGLE_FAN);
    for (int i : topFan) emitVertex(v[i], texGen);
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    for (int i : belt) emitVertex(v[i], texGen);
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    for (int i : bottomFan) emitVertex(v[i], texGen);
    glEnd();
}

namespace {

// The rim runs from +y towards +x, which is clockwise seen from +z, so the front faces -z. With 24
// segments, step 6 is 90 degrees: the vertex is (radius, 0) and its texture coordinate (0, 0.5).
void discFan(int segments, float radius, float z, bool textured) {
    if (segments < 1) return;  // no rim to wrap around
    glBegin(GL_TRIANGLE_FAN);
    if (textured) glTexCoord2f(0.5f, 0.5f);
    glVertex3f(0.0f, 0.0f, z);
    for (int i = 0; i <= segments; ++i) {
        // The index wraps so the last rim point repeats the first exactly.
        float a = float((i % segments) * 360.0f / segments) * float(kDegreesToRadians);
        float s = std::sin(a);
        float c = std::cos(a);
        if (textured)
            texCoordForUnit(0.5f - 0.5f * s, 0.5f - 0.5f * c, textureUnits.primaryTextureUnit);
        glVertex3f(radius * s, radius * c, z);
    }
    glEnd();
}

}  // namespace

void drawTexturedDisc(int segments, float radius, float z) { discFan(segments, radius, z, true); }

void drawDisc(int segments, float radius, float z) { discFan(segments, radius, z, false); }
