// The eye camera and the lights' shadow cameras, read back from GL.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>

#include "base/Settings.h"
#include "gl/support/GlWindow.h"
#include "input/Callbacks.h"
#include "render/frame/Animation.h"
#include "render/frame/FrameLoop.h"
#include "render/stage/Views.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

namespace {

// Checks the camera set-up by reading GL's own matrices back, so it judges what drawing would use
// and not the inputs to the calls. The fixture opens a window and gives two lights real frames; a
// test then sets the shared camera, spread or spot settings, calls the set-up function and reads
// the projection and model-view. Settings have to be in place before that call, and the matrices
// read belong to the latest call. Points and axes are pushed through the matrices by hand to
// compare positions and volumes.
void readMatrices(float projection[16], float modelview[16]) {
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
}

// Multiplies in GL's column-major layout, where m[4 * column + row] holds an element and m[12] to
// m[14] the translation. The output must not be the input array, because each row reads all four
// input values after earlier rows have been written.
void transform(const float m[16], const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// Light-space point -> clip coordinates through the shadow camera.
void lightToClip(int light, const float point[4], float clip[4]) {
    float projection[16], modelview[16], world[4], eye[4];
    // Uses whatever matrices are current, so the shadow camera of the same light must have been
    // set up just before.
    readMatrices(projection, modelview);
    transform(lightRig.lights[light].frame, point, world);
    transform(modelview, world, eye);
    transform(projection, eye, clip);
}

// Tests -w <= x, y, z <= w without dividing, so points on a boundary count as inside. A negative w
// rejects every point, since no value lies between a positive lower and a negative upper limit.
bool insideClip(const float c[4]) {
    for (int i = 0; i < 3; ++i)
        if (c[i] < -c[3] || c[i] > c[3]) return false;
    return true;
}

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        openGlWindow(64, 64);
        // Two distinct lights with real frames.
        const Vector3 phases[2] = {{40, 30, 70}, {300, 200, 250}};
        for (int i = 0; i < 2; ++i) {
            lightRig.lights[i].orbitPhase = phases[i];
            lightRig.lights[i].wobblePhase = Vector3(20.0f + 100 * i, 70.0f + 50 * i, 0);
            // With zero rates the lights are meant to stay at the phases given here, whatever step
            // is passed to animateLights.
            lightRig.lights[i].orbitRate = lightRig.lights[i].wobbleRate = Vector3(0, 0, 0);
            lightRig.lights[i].baseDistance = 7.0f + 0.5f * i;
        }
        sceneSettings.lightCount = 2;
        // Runs last, once phases, rates, distances and the light count are set, because the light
        // frames used by the tests come from this step.
        animateLights(kStepMs, sceneSettings.lightCount);
    }
    void TearDown() override {
        // The shadow tests switch to the parallel light, so the spot setting is put back for
        // whichever test runs next.
        sceneSettings.spotLight = 1;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

TEST_F(Views, EyeDepthRangeFollowsTheDistanceWithTheNearPlaneClamped) {
    const struct {
        float distance;
        double zNear, zFar;
    } cases[] = {
        {8.0f, 0.5, 18.0},  {16.0f, 6.0, 26.0}, {0.0f, 0.5, 10.0},   {10.2f, 0.5, 20.2},
        {10.5f, 0.5, 20.5}, {11.0f, 1.0, 21.0}, {32.0f, 22.0, 42.0},
    };
    ASSERT_TRUE(setProjectionParameters(800, 400));
    for (const auto& c : cases) {
        eyeCamera.eyeDistance = c.distance;
        setViewProjection(-1);
        float p[16], m[16];
        readMatrices(p, m);
        // Solves the perspective matrix for its planes. For 6 and 26, p[10] is -1.6 and p[14] is
        // -15.6, so the near plane is -15.6 / -2.6 = 6 and the far plane -15.6 / -0.6 = 26.
        double zNear = p[14] / (p[10] - 1.0);
        double zFar = p[14] / (p[10] + 1.0);
        EXPECT_NEAR(zNear, c.zNear, 1e-3 * c.zFar) << c.distance;
        EXPECT_NEAR(zFar, c.zFar, 1e-3 * c.zFar) << c.distance;
        double focal = 1.0 / std::tan(eyeCamera.fovY * kDegreesToRadians / 2.0);
        EXPECT_NEAR(p[5], focal, 1e-4);
        // The 800 by 400 viewport has an aspect of 2, which halves the horizontal scale.
        EXPECT_NEAR(p[0], focal / 2.0, 1e-4);
        GLint mode;
        // Callers go on to multiply model transforms, so the set-up must leave the model-view
        // matrix selected.
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

TEST_F(Views, EyeLooksAtTheOriginThroughTheViewRotation) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-150, 1, 0, 0);
    glRotatef(-12, 0, 1, 0);
    // GL itself builds the rotation here, which gives viewRotation the same column-major layout
    // that transform expects.
    glGetFloatv(GL_MODELVIEW_MATRIX, eyeCamera.viewRotation);
    eyeCamera.eyeDistance = 12.0f;
    setViewProjection(-1);
    float p[16], m[16];
    readMatrices(p, m);
    const float points[][4] = {{0, 0, 0, 1}, {1, 2, 3, 1}, {-4, 0.5f, 2, 1}};
    for (const auto& point : points) {
        float expected[4], actual[4];
        transform(eyeCamera.viewRotation, point, expected);
        // The camera backs away after rotating, so the distance comes off eye-space z alone: the
        // origin lands at (0, 0, -12) under any rotation.
        expected[2] -= 12.0f;
        transform(m, point, actual);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5);
    }
}

TEST_F(Views, ShadowCameraIsTheLightFrameTurnedHalfAboutItsAxis) {
    const struct {
        int spot, light;
        float spread;
    } cases[] = {
        {1, 0, 0.4f},
        {1, 1, 0.1f},
        {0, 0, 0.4f},
        {0, 1, 1.6f},
    };
    for (const auto& c : cases) {
        sceneSettings.spotLight = c.spot;
        sceneMotion.lightSpread = c.spread;
        setViewProjection(c.light);
        float p[16], m[16];
        readMatrices(p, m);
        // Model-view times frame: x and y negated, z kept.
        const float axes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        // A half turn about z negates x and y. The fourth entry is the light's position, which has
        // to land on the camera's origin.
        const float signs[4] = {-1, -1, 1, 1};
        for (int a = 0; a < 4; ++a) {
            float world[4], cam[4];
            transform(lightRig.lights[c.light].frame, axes[a], world);
            transform(m, world, cam);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(cam[i], i == a ? signs[a] : 0.0f, 1e-5)
                    << "spot " << c.spot << " light " << c.light << " axis " << a;
        }
        if (c.spot) {  // glFrustum(-s, s, -s, s, 1, 16)
            // The scale is 2 * near / width = 2 / (2s), so a spread of 0.4 gives 2.5.
            EXPECT_NEAR(p[0], 1.0f / c.spread, 1e-4);
            EXPECT_NEAR(p[5], 1.0f / c.spread, 1e-4);
            EXPECT_NEAR(p[10], -17.0f / 15.0f, 1e-5);
            EXPECT_NEAR(p[14], -32.0f / 15.0f, 1e-5);
            // This entry puts -z into clip w, which makes the projection a perspective one.
            EXPECT_FLOAT_EQ(p[11], -1.0f);
        } else {  // glOrtho(-10s, 10s, -10s, 10s, 1, 16)
            // The box is 20s wide, so the scale is 2 / (20s): a spread of 1.6 gives 0.0625.
            EXPECT_NEAR(p[0], 1.0f / (10.0f * c.spread), 1e-5);
            EXPECT_NEAR(p[5], 1.0f / (10.0f * c.spread), 1e-5);
            EXPECT_NEAR(p[10], -2.0f / 15.0f, 1e-5);
            EXPECT_NEAR(p[14], -17.0f / 15.0f, 1e-5);
            EXPECT_FLOAT_EQ(p[15], 1.0f);
        }
    }
}

TEST_F(Views, ShadowCameraVolumeInLightSpace) {
    // Light space: the light at the origin shining along -z.
    const struct {
        int spot;
        // Offset from the light's axis, applied to x and then to y. At spread 0.4 the spot cone is
        // 2 wide to each side at depth 5, so 1.9 is in and 2.1 out; the parallel box reaches 4 at
        // every depth. Both end at depths 1 and 16.
        float x, z;
        bool inside;
    } cases[] = {
        {1, 0, -0.5f, false},  {1, 0, -8, true},      {1, 0, -16.5f, false}, {1, 1.9f, -5, true},
        {1, 2.1f, -5, false},  {1, -2.1f, -5, false}, {0, 3.9f, -2, true},   {0, 4.1f, -2, false},
        {0, -3.9f, -15, true}, {0, 0, -0.9f, false},  {0, 0, -16.1f, false},
    };
    sceneMotion.lightSpread = 0.4f;  // cone half-angle atan 0.4, or an 8 by 8 square
    for (const auto& c : cases) {
        sceneSettings.spotLight = c.spot;
        setLightProjection(0);
        // The volume has a square cross-section, so the same offset must give the same answer on
        // both axes.
        for (int axis = 0; axis < 2; ++axis) {
            float point[4] = {0, 0, c.z, 1};
            point[axis] = c.x;
            float clip[4];
            lightToClip(0, point, clip);
            EXPECT_EQ(insideClip(clip), c.inside)
                << "spot " << c.spot << " offset " << c.x << " depth " << c.z << " axis " << axis;
        }
    }
}

}  // namespace
