// The start-up GL state: the view rotation, the fixed states, the material,
// the head light and the alpha reference.
#include "app/GlState.h"

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "gl/support/GlWindow.h"
#include "render/frame/Animation.h"
#include "render/maps/IndexMaps.h"
#include "render/maps/IndexTestProbe.h"
#include "render/stage/Views.h"
#include "scene/Vector3.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares one four-component light parameter with the expected values. The buffer starts at -7,
// which no caller expects, so a query that GL rejects and that writes nothing fails instead of
// passing by chance.
void expectVector(GLenum light, GLenum name, const float (&expected)[4]) {
    float value[4] = {-7, -7, -7, -7};
    glGetLightfv(light, name, value);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(value[i], expected[i]) << "component " << i;
}

// The same check for a material. GL answers material queries for one face at a time, so callers
// pass GL_FRONT or GL_BACK, not both together.
void expectMaterial(GLenum face, GLenum name, const float (&expected)[4]) {
    float value[4] = {-7, -7, -7, -7};
    glGetMaterialfv(face, name, value);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(value[i], expected[i]) << "component " << i;
}

// Column-major product of a rotation about x and one about y, both in degrees.
void rotationXThenY(double ax, double ay, double out[16]) {
    const double k = kDegreesToRadians;
    double cx = std::cos(ax * k), sx = std::sin(ax * k);
    double cy = std::cos(ay * k), sy = std::sin(ay * k);
    // Each group of four is a column: rx[6] is column 1, row 2, so a positive angle turns the y
    // axis towards z, as glRotate does.
    const double rx[16] = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    const double ry[16] = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            // Sums row of rx times column of ry, so out is rx * ry: a vector is turned about y
            // first and about x second, like glRotate about x followed by glRotate about y.
            for (int k = 0; k < 4; ++k) sum += rx[4 * k + row] * ry[4 * col + k];
            out[4 * col + row] = sum;
        }
}

class InitialGlState : public ::testing::Test {
protected:
    void SetUp() override {
        openGlWindow(64, 64);
        // glGetError hands out one recorded error per call, so the loop drains them all. A
        // leftover would otherwise be blamed on the set-up by the check at the end.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Both values feed the alpha reference, so they must be in place before setInitialGlState
        // runs.
        caps.alphaIndexStep = 1.0f / 256;
        shadowing.alphaBias = -0.5f;
        // Leave junk behind that the set-up has to override.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(3, 4, 5);
        glRotatef(33, 0, 0, 1);
        glEnable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glShadeModel(GL_FLAT);
        // The texture matrix is left current on purpose: the model-view mode the tests expect can
        // then come only from the set-up itself.
        glMatrixMode(GL_TEXTURE);
        setInitialGlState();
        // A fatal failure in SetUp keeps the test body from running on a half-made state.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

TEST_F(InitialGlState, ViewRotationAndModelView) {
    double expected[16];
    rotationXThenY(-150, -12, expected);
    // The tolerance absorbs rounding between this product and the one the set-up stores.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(eyeCamera.viewRotation[i], expected[i], 1e-6) << i;

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    // The diagonal of a 4x4 array sits at 0, 5, 10 and 15, the multiples of 5. The view rotation
    // must therefore be kept in eyeCamera and not left on the model-view matrix.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelView[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    GLint depth = 0;
    // A depth of 1 means that every push was popped; one forgotten pop would give 2.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

TEST_F(InitialGlState, FixedStates) {
    struct Enum {
        GLenum name;
        GLint expected;
    };
    // clang-format off
    const Enum enums[] = {
        {GL_DEPTH_FUNC, GL_LESS},           {GL_SHADE_MODEL, GL_SMOOTH},
        {GL_FRONT_FACE, GL_CCW},            {GL_CULL_FACE_MODE, GL_BACK},
        {GL_BLEND_SRC, GL_SRC_ALPHA},       {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA},
        {GL_COLOR_MATERIAL_FACE, GL_FRONT}, {GL_COLOR_MATERIAL_PARAMETER, GL_AMBIENT_AND_DIFFUSE},
        {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST},
        {GL_LIGHT_MODEL_TWO_SIDE, 0},       {GL_LIGHT_MODEL_LOCAL_VIEWER, 1},
        {GL_ALPHA_TEST_FUNC, GL_EQUAL},
    };
    // clang-format on
    for (const Enum& e : enums) {
        // Some states are expected to be 0, so the start value is -1, which no row expects.
        GLint value = -1;
        glGetIntegerv(e.name, &value);
        EXPECT_EQ(value, e.expected) << "state 0x" << std::hex << e.name;
    }
    // This query writes two values, front and back, so it cannot go through the single-integer
    // loop above.
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);

    struct Switch {
        GLenum cap;
        bool on;
    };
    // clang-format off
    const Switch switches[] = {
        {GL_CULL_FACE, true},        {GL_DITHER, true},         {GL_SCISSOR_TEST, false},
        {GL_BLEND, false},           {GL_COLOR_MATERIAL, false}, {GL_POLYGON_OFFSET_FILL, false},
        {GL_ALPHA_TEST, false},      {GL_LIGHT7, false},
    };
    // clang-format on
    for (const Switch& s : switches)
        EXPECT_EQ(glIsEnabled(s.cap) == GL_TRUE, s.on) << "capability 0x" << std::hex << s.cap;

    // GL keeps factor and units while the offset is disabled, so they can be checked although the
    // switch is off.
    float offset[2] = {0, 0};
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offset[1]);
    EXPECT_EQ(offset[0], -0.5f);
    EXPECT_EQ(offset[1], -1.0f);
    float clear[4] = {-1, -1, -1, -1}, clearDepth = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(clear[i], animation.clearColor[i]);
    EXPECT_EQ(clearDepth, 1.0f);
}

TEST_F(InitialGlState, WhiteMaterialWithoutSpecular) {
    // Asked per face because a set-up for GL_FRONT alone would leave the back at GL's own
    // defaults, an ambient of 0.2 and a diffuse of 0.8.
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        SCOPED_TRACE(face == GL_FRONT ? "front" : "back");
        expectMaterial(face, GL_AMBIENT, {1, 1, 1, 1});
        expectMaterial(face, GL_DIFFUSE, {1, 1, 1, 1});
        expectMaterial(face, GL_SPECULAR, {0, 0, 0, 1});
        float shininess = -1;
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        EXPECT_EQ(shininess, 0.0f);
    }
}

TEST_F(InitialGlState, HeadLightInEyeCoordinates) {
    // GL multiplies a light position by the model-view matrix current at the call and stores the
    // result. Reading (0, 0, 1, 0) back shows that the view rotation was not applied to it. The
    // zero w makes it a direction.
    expectVector(GL_LIGHT7, GL_POSITION, {0, 0, 1, 0});
    expectVector(GL_LIGHT7, GL_AMBIENT, {0.1f, 0.1f, 0.1f, 1});
    expectVector(GL_LIGHT7, GL_DIFFUSE, {1, 1, 1, 1});
    // GL's default specular for every light but GL_LIGHT0 is black, so white has to be set
    // explicitly.
    expectVector(GL_LIGHT7, GL_SPECULAR, {1, 1, 1, 1});
    struct Scalar {
        GLenum name;
        float expected;
    };
    // A cutoff of 180 means no cone at all, and these attenuation factors give no falloff with
    // distance.
    const Scalar scalars[] = {
        {GL_CONSTANT_ATTENUATION, 1}, {GL_LINEAR_ATTENUATION, 0}, {GL_QUADRATIC_ATTENUATION, 0},
        {GL_SPOT_CUTOFF, 180},        {GL_SPOT_EXPONENT, 0},
    };
    for (const Scalar& s : scalars) {
        float value = -1;
        glGetLightfv(GL_LIGHT7, s.name, &value);
        EXPECT_EQ(value, s.expected) << "parameter 0x" << std::hex << s.name;
    }
}

TEST_F(InitialGlState, AlphaReferenceFromBiasAndStep) {
    float reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    // The reference is 0.5 + bias * step: here 0.5 - 0.5 / 256 = 0.498046875.
    EXPECT_EQ(reference, 0.498046875f);

    struct Case {
        float step, bias, expected;
    };
    // The steps are powers of two and the biases short binary fractions, so each sum fits a float
    // exactly and needs no tolerance. The biases cover zero and both signs.
    const Case cases[] = {
        {1.0f / 4096, -0.5f, 0.5f - 0.5f / 4096},
        {1.0f / 256, 0.0f, 0.5f},
        {1.0f / 65536, 3.0f, 0.5f + 3.0f / 65536},
        {1.0f / 256, -2.5f, 0.5f - 2.5f / 256},
    };
    for (const Case& c : cases) {
        caps.alphaIndexStep = c.step;
        shadowing.alphaBias = c.bias;
        applyAlphaBias();
        glGetFloatv(GL_ALPHA_TEST_REF, &reference);
        EXPECT_EQ(reference, c.expected) << "step " << c.step << " bias " << c.bias;
        // glAlphaFunc sets function and reference together, so every new reference has to pass
        // GL_EQUAL again.
        GLint func = 0;
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
        EXPECT_EQ(func, GL_EQUAL);
    }
    // Both structures are global and outlive this test, so the fixture's values are put back.
    caps.alphaIndexStep = 1.0f / 256;
    shadowing.alphaBias = -0.5f;
}

}  // namespace
