// The GL lights as the scene sets them: material tables, directional and
// point lights, and all four lights configured at once.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "base/Settings.h"
#include "gl/support/GlWindow.h"
#include "scene/Lights.h"
#include "input/Keyboard.h"
#include "render/maps/IndexMaps.h"

namespace {

// Calls the scene's light and material setters with known numbers and checks them by reading the
// GL state back, so nothing is drawn. The fixture gives a test a current GL context and an
// identity modelview matrix. A table row supplies the arguments and the expected state, and
// expectMaterial or expectLight fetches that state and hands it to expectFloats. GL state and
// globals such as lightRig and sceneSettings outlive a single call, so the tests first plant
// values that differ from the expected ones, or restore the settings afterwards.
class Lights : public testing::Test {
protected:
    void SetUp() override {
        openGlWindow(64, 64);
        // GL transforms a light's position and spot direction by the modelview matrix current when
        // they are set. With the identity, they read back as they were passed.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // An error pending here fails the setup and skips the test body, so it is not blamed on
        // the setter under test.
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Also catches a call that GL rejected without changing any state, which the value checks
    // could miss.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

// The length of the expected list decides how many floats are compared, so actual must hold at
// least that many. The tolerance is absolute.
void expectFloats(const float* actual, std::initializer_list<float> expected, const char* what,
                  float tolerance = 1e-5f) {
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(actual[i], e, tolerance) << what << "[" << i << "]";
        ++i;
    }
}

// Wrapping the array lets a colour be copied and chosen with ?:, which ConfigureLightsSetsAllFour
// does for the position.
struct Rgba {
    float v[4];
};

// The face must be GL_FRONT or GL_BACK, because glGetMaterialfv does not accept GL_FRONT_AND_BACK.
void expectMaterial(GLenum face, const Rgba& ambient, const Rgba& diffuse, const Rgba& specular,
                    float shininess) {
    float value[4];
    glGetMaterialfv(face, GL_AMBIENT, value);
    expectFloats(value, {ambient.v[0], ambient.v[1], ambient.v[2], ambient.v[3]}, "ambient");
    glGetMaterialfv(face, GL_DIFFUSE, value);
    expectFloats(value, {diffuse.v[0], diffuse.v[1], diffuse.v[2], diffuse.v[3]}, "diffuse");
    glGetMaterialfv(face, GL_SPECULAR, value);
    expectFloats(value, {specular.v[0], specular.v[1], specular.v[2], specular.v[3]}, "specular");
    // Shininess is a single float, so value[1] to value[3] still hold the specular colour.
    glGetMaterialfv(face, GL_SHININESS, value);
    EXPECT_FLOAT_EQ(value[0], shininess) << "shininess";
}

struct MaterialCase {
    const char* name;
    // Reflectance takes its share from the diffuse colour: in the "marker" row red is 0.4 * (1 -
    // 0.85) = 0.06. A numeric ambientScale multiplies the full colour instead: in "own ambient"
    // red is 0.2 * 0.5 = 0.1, with alpha 1 although the diffuse alpha is 0.5.
    float r, g, b, alpha, reflectance, specular, shininess, ambientScale;
    Rgba ambient, diffuse, specularColour;
    // Differs from the shininess passed in when specular is 0: 64 and 100 both come out as 0.
    float shininessOut;
};

TEST_F(Lights, SetMaterialTable) {
    // clang-format off
    const MaterialCase cases[] = {
        {"default white", 1, 1, 1, 1, 0, 0, 64, kSameAsDiffuse,
         {{1, 1, 1, 1}}, {{1, 1, 1, 1}}, {{0, 0, 0, 1}}, 0},
        {"marker", 0.4f, 1, 0.4f, 1, 0.85f, 1, 16, kSameAsDiffuse,
         {{0.06f, 0.15f, 0.06f, 1}}, {{0.06f, 0.15f, 0.06f, 1}}, {{0.541f, 1.1275f, 0.541f, 1}}, 16},
        {"own ambient", 0.2f, 0.4f, 0.6f, 0.5f, 0.5f, 2, 10, 0.5f,
         {{0.1f, 0.2f, 0.3f, 1}}, {{0.1f, 0.2f, 0.3f, 0.5f}}, {{1.3f, 1.6f, 1.9f, 1}}, 10},
        {"no specular, no ambient", 0.5f, 0.25f, 1, 0.75f, 0, 0, 100, 0,
         {{0, 0, 0, 1}}, {{0.5f, 0.25f, 1, 0.75f}}, {{0, 0, 0, 1}}, 0},
        {"reflectance 0, white highlight", 0.5f, 0.0f, 1, 1, 0, 0.5f, 32, kSameAsDiffuse,
         {{0.5f, 0, 1, 1}}, {{0.5f, 0, 1, 1}}, {{0.5f, 0.5f, 0.5f, 1}}, 32},
    };
    // clang-format on
    const float sentinel[4] = {0.3f, 0.3f, 0.3f, 0.3f};
    // Both faces start from the sentinel, whose alpha of 0.3 occurs in no expected row, so a
    // colour that setMaterial failed to write shows up.
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            SCOPED_TRACE(face == GL_FRONT ? "front" : "back");
            GLenum other = face == GL_FRONT ? GL_BACK : GL_FRONT;
            for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR})
                glMaterialfv(GL_FRONT_AND_BACK, p, sentinel);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 3);
            setMaterial(face, c.r, c.g, c.b, c.alpha, c.reflectance, c.specular, c.shininess,
                        c.ambientScale);
            expectMaterial(face, c.ambient, c.diffuse, c.specularColour, c.shininessOut);
            // The other face is left alone.
            Rgba s{{0.3f, 0.3f, 0.3f, 0.3f}};
            expectMaterial(other, s, s, s, 3);
        }
    }
}

// The spot exponent has no field because expectLight requires it to be 0; a light with another
// exponent needs its own checks, as in the point light test.
struct LightExpectation {
    Rgba position, ambient, diffuse, specular;
    float spotDirection[3];
    float attenuation[3];
    float cutoff;
};

void expectLight(GLenum light, const LightExpectation& e) {
    float v[4];
    glGetLightfv(light, GL_POSITION, v);
    expectFloats(v, {e.position.v[0], e.position.v[1], e.position.v[2], e.position.v[3]},
                 "position");
    glGetLightfv(light, GL_AMBIENT, v);
    expectFloats(v, {e.ambient.v[0], e.ambient.v[1], e.ambient.v[2], e.ambient.v[3]}, "ambient");
    glGetLightfv(light, GL_DIFFUSE, v);
    expectFloats(v, {e.diffuse.v[0], e.diffuse.v[1], e.diffuse.v[2], e.diffuse.v[3]}, "diffuse");
    glGetLightfv(light, GL_SPECULAR, v);
    expectFloats(v, {e.specular.v[0], e.specular.v[1], e.specular.v[2], e.specular.v[3]},
                 "specular");
    // Writes three floats, so v[3] is left over from the specular colour and is not compared.
    glGetLightfv(light, GL_SPOT_DIRECTION, v);
    expectFloats(v, {e.spotDirection[0], e.spotDirection[1], e.spotDirection[2]}, "spot direction");
    const GLenum attenuation[3] = {GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION,
                                   GL_QUADRATIC_ATTENUATION};
    for (int i = 0; i < 3; ++i) {
        glGetLightfv(light, attenuation[i], v);
        EXPECT_NEAR(v[0], e.attenuation[i], 1e-6f) << "attenuation " << i;
    }
    glGetLightfv(light, GL_SPOT_CUTOFF, v);
    EXPECT_FLOAT_EQ(v[0], e.cutoff);
    glGetLightfv(light, GL_SPOT_EXPONENT, v);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
}

struct DirectionalCase {
    const char* name;
    Vector3 direction;
    float colour[4];
    // An ambientScale of 0 selects 0.1: in the dimmed row red is 1 * 0.5 * 0.1 = 0.05. A
    // specularScale of 0 really gives black.
    float ambientScale, specularScale, intensity;
    LightExpectation expected;
};

// The direction is normalised, so {3, 0, -4} with length 5 becomes {0.6, 0, -0.8}, and it is
// stored as a position with w = 0, which GL treats as directional. A zero vector must not be
// divided by its length. The colour's alpha of 0.2 is replaced by 1.
TEST_F(Lights, SetDirectionalLightTable) {
    // clang-format off
    const DirectionalCase cases[] = {
        {"head light", {0, 0, 1}, {1, 1, 1, 1}, 0.1f, 1, 1,
         {{{0, 0, 1, 0}}, {{0.1f, 0.1f, 0.1f, 1}}, {{1, 1, 1, 1}}, {{1, 1, 1, 1}},
          {0, 0, 1}, {1, 0, 0}, 180}},
        {"unnormalised, default ambient, dimmed", {3, 0, -4}, {1, 0.5f, 0.25f, 0.2f}, 0, 0, 0.5f,
         {{{0.6f, 0, -0.8f, 0}}, {{0.05f, 0.025f, 0.0125f, 1}}, {{0.5f, 0.25f, 0.125f, 1}},
          {{0, 0, 0, 1}}, {0.6f, 0, -0.8f}, {1, 0, 0}, 180}},
        {"zero direction stays zero", {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1}, 2, 0.5f, 1,
         {{{0, 0, 0, 0}}, {{0.4f, 0.8f, 1.2f, 1}}, {{0.2f, 0.4f, 0.6f, 1}},
          {{0.1f, 0.2f, 0.3f, 1}}, {0, 0, 0}, {1, 0, 0}, 180}},
    };
    // clang-format on
    for (const DirectionalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Constant attenuation 1 and cutoff 180 are also GL's initial values, so without these two
        // lines the checks would pass even if the setter never touched them.
        glLightf(GL_LIGHT5, GL_CONSTANT_ATTENUATION, 4);
        glLightf(GL_LIGHT5, GL_SPOT_CUTOFF, 30);
        setDirectionalLight(GL_LIGHT5, c.direction, c.colour, c.ambientScale, c.specularScale,
                            c.intensity);
        expectLight(GL_LIGHT5, c.expected);
    }
}

TEST_F(Lights, SetPointLightKeepsTheLastSpotDirection) {
    const float position[4] = {1, 2, 3, 1};
    const float colour[4] = {0.5f, 1, 0.25f, 1};
    const float direction[4] = {0, 3, -4, 0};
    // Colours are scaled by the intensity 0.8: red gives ambient 0.5 * 0.5 * 0.8 = 0.2, diffuse
    // 0.4 and specular 0.5 * 2 * 0.8 = 0.8. Green's specular of 1.6 shows that values above 1 are
    // kept.
    setPointLight(GL_LIGHT1, position, colour, 0.5f, 2, 0.8f, 1.5f, 0.25f, 0.125f, direction, 45,
                  3);
    // The normalised direction is kept in lightRig, which is what the call with nullptr below
    // depends on.
    expectFloats(lightRig.currentSpotDirection, {0, 0.6f, -0.8f, 0}, "current spot direction");
    float v[4];
    glGetLightfv(GL_LIGHT1, GL_POSITION, v);
    expectFloats(v, {1, 2, 3, 1}, "position");
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, v);
    expectFloats(v, {0.2f, 0.4f, 0.1f, 1}, "ambient");
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, v);
    expectFloats(v, {0.4f, 0.8f, 0.2f, 1}, "diffuse");
    glGetLightfv(GL_LIGHT1, GL_SPECULAR, v);
    expectFloats(v, {0.8f, 1.6f, 0.4f, 1}, "specular");
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, v);
    EXPECT_FLOAT_EQ(v[0], 45);
    glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, v);
    EXPECT_FLOAT_EQ(v[0], 3);
    glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, v);
    EXPECT_FLOAT_EQ(v[0], 0.25f);

    // Without a direction the previous one goes to the next light.
    setPointLight(GL_LIGHT2, position, colour, 0, 0, 1, 1, 0, 0, nullptr, 180, 0);
    // GL's initial spot direction is {0, 0, -1}, so this value can only have come from the earlier
    // call for GL_LIGHT1.
    glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, v);
    expectFloats(v, {0, 0.6f, -0.8f}, "re-sent direction");
    // Unlike in setDirectionalLight, an ambient scale of 0 means black here.
    glGetLightfv(GL_LIGHT2, GL_AMBIENT, v);
    expectFloats(v, {0, 0, 0, 1}, "black ambient");
    glGetLightfv(GL_LIGHT2, GL_SPECULAR, v);
    expectFloats(v, {0, 0, 0, 1}, "no specular");
}

struct ConfigureCase {
    int spot;
    int count;
    // Falls as the count rises within either kind of light. A count of 0 is still a valid input
    // and gives 2.3.
    float intensity;  // per-light factor on the colour
};

TEST_F(Lights, ConfigureLightsSetsAllFour) {
    const ConfigureCase cases[] = {
        {1, 2, 0.7f}, {1, 0, 2.3f}, {1, 4, 0.52222222f}, {0, 2, 0.42f}, {0, 1, 0.58f}};
    for (const ConfigureCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.spot ? "spot" : "parallel") << ", " << c.count << " lights");
        sceneSettings.spotLight = c.spot;
        sceneSettings.lightCount = c.count;
        // Cleared so that the 1 expected below proves configureLights marked the maps for
        // redrawing.
        mapTargets.shadowMapsDirty = 0;
        keyActions.configureLights();
        EXPECT_EQ(mapTargets.shadowMapsDirty, 1);
        const float colours[4][3] = {
            {0.9f, 0.9f, 0.9f}, {0.9f, 0.9f, 0.9f}, {1, 0.3f, 1}, {0.3f, 1, 0.4f}};
        // Runs over four lights whatever c.count is, since those beyond the count must be
        // configured too.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "light " << i);
            const float* L = colours[i];
            float k = c.intensity;
            // Spot lights get no ambient part. For parallel lights with a count of 2, k is 0.42
            // and a is 0.042, so light 2 expects diffuse {0.42, 0.126, 0.42} and ambient {0.042,
            // 0.0126, 0.042}.
            float a = c.spot ? 0.0f : 0.1f * k;
            // A spot light sits at the origin looking down -z, while a parallel one shines from
            // +z. The cutoff is 180 for both, so GL itself applies no cone even to the spot
            // lights.
            LightExpectation e = {
                c.spot ? Rgba{{0, 0, 0, 1}} : Rgba{{0, 0, 1, 0}},
                {{a * L[0], a * L[1], a * L[2], 1}},
                {{k * L[0], k * L[1], k * L[2], 1}},
                {{0, 0, 0, 1}},
                {0, 0, c.spot ? -1.0f : 1.0f},
                {c.spot ? 1.1f : 1.0f, c.spot ? 0.02f : 0.0f, 0},
                180,
            };
            expectLight(GL_LIGHT0 + i, e);
        }
    }
    // The settings are global and would otherwise stay at the last case, one parallel light, for
    // tests that run later in this process.
    sceneSettings.spotLight = 1;
    sceneSettings.lightCount = 2;
}

}  // namespace
