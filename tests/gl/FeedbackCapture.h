// Records what a drawing routine sends to GL, through GL feedback mode:
// every triangle with its object-space corners, colours, texture
// coordinates and, through a lighting trick, its corner normals.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "scene/Vector3.h"

struct CapturedVertex {
    Vector3 position;  // object space, undone from the window coordinates
    float colour[4];
    float texCoord[4];
    Vector3 normal;  // filled by captureWithNormals only
};

struct CapturedTriangle {
    CapturedVertex v[3];
};

// The feedback view: an orthographic box of +-kCaptureExtent around the origin.
constexpr float kCaptureExtent = 4.0f;

// Has to be in force before captureTriangles runs, which undoes exactly this projection. Whatever
// model-view transform draw adds itself stays in the captured positions.
inline void loadCaptureView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With near at -4 and far at 4, z = 4 lands at depth 0 and z = -4 at depth 1, so depth runs
    // against z.
    glOrtho(-kCaptureExtent, kCaptureExtent, -kCaptureExtent, kCaptureExtent, -kCaptureExtent,
            kCaptureExtent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Triangles drawn by draw, with culling off so nothing is dropped.
inline std::vector<CapturedTriangle> captureTriangles(const std::function<void()>& draw) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Static, so the million floats are allocated once and reused. A triangle takes 2 + 3 * 11 =
    // 35 of them, which leaves room for 29959 triangles.
    static std::vector<GLfloat> buffer(1 << 20);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    // GL wants the buffer named before feedback mode is entered. This format gives 11 floats a
    // corner: x, y, z, four colour and four texture values.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative number if they did
    // not fit; the loop below then yields no triangles.
    GLint count = glRenderMode(GL_RENDER);
    glPopAttrib();
    EXPECT_GE(count, 0) << "feedback buffer overflow";

    std::vector<CapturedTriangle> triangles;
    const float scale = 2.0f * kCaptureExtent;
    for (GLint i = 0; i < count;) {
        GLfloat token = buffer[i++];
        // The length of another kind of record is not worked out here, so reading on would lose
        // step with the stream.
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        int corners = int(buffer[i++]);
        // A triangle cut by the view box can come back with more corners. The extra ones are
        // stepped over below, to keep i on the next token, but not stored.
        EXPECT_EQ(corners, 3);
        CapturedTriangle triangle{};
        for (int c = 0; c < corners; ++c) {
            const GLfloat* f = &buffer[i];
            i += 11;
            if (c >= 3) continue;
            CapturedVertex& v = triangle.v[c];
            // Undoes viewport and projection: in a 64 wide viewport starting at 0, window x 48
            // gives 48 / 64 * 8 - 4 = 2, and depth 0.25 gives z = 2. This takes the default depth
            // range of 0 to 1.
            v.position.set((f[0] - viewport[0]) / viewport[2] * scale - kCaptureExtent,
                           (f[1] - viewport[1]) / viewport[3] * scale - kCaptureExtent,
                           -kCaptureExtent * (2.0f * f[2] - 1.0f));
            for (int k = 0; k < 4; ++k) {
                v.colour[k] = f[3 + k];
                v.texCoord[k] = f[7 + k];
            }
            v.normal.set(0, 0, 0);
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

namespace capture_detail {

// Three white-channel directional lights along +-x, +-y, +-z: each vertex
// colour channel is then max(0, +-normal component).
inline void axisLights(float sign) {
    const float black[4] = {0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    const float channel[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    glEnable(GL_LIGHTING);
    // Otherwise colours set by the drawing routine could replace the white material, and the
    // result would no longer be the normal.
    glDisable(GL_COLOR_MATERIAL);
    // Without rescaling by GL, a normal that is too short shows up as short.
    glDisable(GL_NORMALIZE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
    for (int a = 0; a < 3; ++a) {
        GLenum light = GL_LIGHT0 + a;
        float direction[4] = {0, 0, 0, 0};
        direction[a] = sign;
        // GL transforms the position by the current model-view matrix, so callers load the
        // identity first. The zero fourth component makes the light directional.
        glLightfv(light, GL_POSITION, direction);
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_DIFFUSE, channel[a]);
        glLightfv(light, GL_SPECULAR, black);
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        glEnable(light);
    }
}

}  // namespace capture_detail

// Triangles with the normal GL used at each corner.
inline std::vector<CapturedTriangle> captureWithNormals(const std::function<void()>& draw) {
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    capture_detail::axisLights(1.0f);
    glPopMatrix();
    // draw runs once per light sign, so it must send the same triangles in the same order both
    // times.
    std::vector<CapturedTriangle> plus = captureTriangles(draw);
    glPushMatrix();
    glLoadIdentity();
    capture_detail::axisLights(-1.0f);
    glPopMatrix();
    std::vector<CapturedTriangle> minus = captureTriangles(draw);
    glPopAttrib();
    EXPECT_EQ(plus.size(), minus.size());
    for (size_t t = 0; t < plus.size() && t < minus.size(); ++t)
        for (int c = 0; c < 3; ++c) {
            const float* p = plus[t].v[c].colour;
            const float* m = minus[t].v[c].colour;
            // A colour channel cannot go negative, hence two passes: a normal (0.6, 0, -0.8) gives
            // (0.6, 0, 0) and then (0, 0, 0.8), whose difference is the normal.
            plus[t].v[c].normal.set(p[0] - m[0], p[1] - m[1], p[2] - m[2]);
        }
    // The colours left in the result come from the first lighting pass and encode the normal's
    // positive parts.
    return plus;
}

inline float lengthOf(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

inline Vector3 minus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The triangle's geometric normal from its corner order.
inline Vector3 windingNormal(const CapturedTriangle& t) {
    // Corners (0,0,0), (1,0,0), (0,1,0) have edges (1,0,0) and (-1,1,0), giving +z:
    // counterclockwise corners face the viewer. A triangle without area gives zero.
    return unitNormal(minus(t.v[1].position, t.v[0].position),
                      minus(t.v[2].position, t.v[1].position));
}

inline Vector3 centroid(const CapturedTriangle& t) {
    Vector3 c(0, 0, 0);
    for (const CapturedVertex& v : t.v) c += v.position;
    return scaled(c, 1.0f / 3.0f);
}
