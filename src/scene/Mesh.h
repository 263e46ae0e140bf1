// Procedural geometry: face meshes of the two polyhedra (optionally
// subdivided onto a sphere), surfaces of revolution, a directly drawn
// icosahedron and flat discs. Everything here draws in immediate mode and is
// only called while a display list is being compiled.
#pragma once

#include "scene/Vector3.h"

// One texture-coordinate set computed from object-linear planes; a null plane
// produces no coordinate.
struct TexGenSet {
    int unit;               // texture unit index, -1 for an empty set
    const Vector3* sPlane;  // S plane, may be null
    const Vector3* tPlane;  // T plane, may be null
};

// The four sets handed unchanged to every vertex.
struct TexGenSets {
    TexGenSet sets[4];
};

constexpr TexGenSet kEmptyTexGen = {-1, nullptr, nullptr};
constexpr TexGenSets kNoTexGen = {{kEmptyTexGen, kEmptyTexGen, kEmptyTexGen, kEmptyTexGen}};

// A triangle (corners 0..2) or a quad (corners 0..3).
struct MeshFace {
    Vector3 position[4];
    Vector3 normal[4];
    Vector3 faceNormal;  // unit normal of the plane through corners 0, 1, 2
};
static_assert(sizeof(MeshFace) == 27 * sizeof(float), "MeshFace is 27 packed floats");

constexpr float kIcosahedronX = 0.525731f;
constexpr float kIcosahedronZ = 0.850651f;
extern const Vector3 icosahedronVertices[12];  // unit circumradius icosahedron
extern const int icosahedronFaces[20][3];      // index triples, drawn reversed
extern const Vector3 octahedronVertices[6];    // unit octahedron
extern const int octahedronFaces[8][3];        // index triples, counter-clockwise from outside

class FaceMesh {
public:
    int faceCount;         // number of faces in faces
    MeshFace* faces;       // owned, contents undefined until a builder sets them
    int subdivisionLevel;  // recorded by the polyhedron builders
    int sphereProjection;  // recorded by the polyhedron builders
    int segmentCount;      // recorded by buildLathe
    int profileCount;      // recorded by buildLathe
    int startOnAxis;       // the lathe profile starts on the axis
    int endOnAxis;         // the lathe profile ends on the axis

    explicit FaceMesh(int n = 0);
    ~FaceMesh();
    FaceMesh(const FaceMesh&) = delete;
    FaceMesh& operator=(const FaceMesh&) = delete;

    void resize(int n);
    // Corners from table (through matrix when given) with their flat normal.
    void setTriangle(int k, int i0, int i1, int i2, const Vector3* table,
                     const float* matrix = nullptr);
    void setQuad(int k, int i0, int i1, int i2, int i3, const Vector3* table,
                 const float* matrix = nullptr);
    // Corner normals from the corner positions: smooth normals of a centred sphere.
    void useRadialNormals();

    void buildOctahedron(float sx, float sy, float sz, int level, bool sphere, bool radialNormals);
    void buildIcosahedron(float sx, float sy, float sz, int level, bool sphere, bool radialNormals);
    // Each face subdivided level times: 4^level triangles per face.
    void drawSubdivided(int level, bool sphere, bool normals, const TexGenSets& texGen) const;

    // Revolution of (r, z) pairs around z into faces segments * (profilePoints - 1);
    // a smaller mesh is grown to that size first.
    void buildLathe(int segments, int profilePoints, const float* profile);
    void smoothLatheNormals();
    void drawLathe(bool normals, const TexGenSets& texGen) const;
};

// One face, recursively subdivided.
void drawFace(const MeshFace& face, int level, bool sphere, bool normals, const TexGenSets& texGen);
// Solid of revolution from z = +halfLength (radiusA) to z = -halfLength (radiusB);
// a non-zero close flag caps that end with a flat disc.
void drawCylinder(int segments, float radiusA, int closeA, float radiusB, int closeB,
                  float halfLength, bool normals, const TexGenSets& texGen);
void drawIcosahedron(float radius, bool normals, const TexGenSets& texGen);
// Fans facing -z; the textured one maps the disc onto the whole primary texture.
void drawTexturedDisc(int segments, float radius, float z);
void drawDisc(int segments, float radius, float z);
// One vertex through texGenVertex with the four sets.
void emitVertex(const Vector3& vertex, const TexGenSets& texGen);
