// The seeded scene: the random generator, the fields each draw lands in, the
// bright colours and the objects' texture planes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/Settings.h"
#include "scene/Lights.h"
#include "scene/ObjectLists.h"
#include "scene/SceneSetup.h"

namespace {

// Light state as raw bytes, so two scenes can be compared field for field.
std::vector<unsigned char> snapshot() {
    // Lights first, then object motions, copied out because the next setUpScene overwrites these
    // globals. Comparing bytes needs no list of fields, so one added to either struct is covered
    // as well; the rest of sceneMotion is not.
    std::vector<unsigned char> bytes(sizeof lightRig.lights + sizeof sceneMotion.objectMotions);
    std::memcpy(bytes.data(), lightRig.lights, sizeof lightRig.lights);
    std::memcpy(bytes.data() + sizeof lightRig.lights, sceneMotion.objectMotions,
                sizeof sceneMotion.objectMotions);
    return bytes;
}

TEST(RandomInt, MatchesTheClassicGenerator) {
    // The well-known first values of the classic C library generator.
    seedRandom(1);
    const int fromOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int expected : fromOne) EXPECT_EQ(randomInt(), expected);
    // Seed 0 has a sequence of its own and is not treated as 1: it starts with 38 where seed 1
    // starts with 41.
    seedRandom(0);
    EXPECT_EQ(randomInt(), 38);
    EXPECT_EQ(randomInt(), 7719);
}

TEST(RandomInt, StaysInRangeAndHelpersScale) {
    seedRandom(12345);
    for (int i = 0; i < 5000; ++i) {
        int value = randomInt();
        // ASSERT ends the test at the first value out of range instead of reporting up to 5000 of
        // them.
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandomMax);
    }
    // Seeding again before each helper restarts the sequence, so each one works from the same raw
    // value and can be compared with it. The last seed does not fit a signed 32-bit int.
    for (unsigned seed : {7u, 99u, 4000000000u}) {
        seedRandom(seed);
        int raw = randomInt();
        seedRandom(seed);
        // The sign comes from the bit worth 32, not from the size of the value: 41 is 32 + 8 + 1
        // and gives 1, while 26500 leaves 4 when divided by 64 and gives -1.
        EXPECT_EQ(randomSign(), (raw & 32) ? 1 : -1);
        seedRandom(seed);
        // The divisor is the largest value itself, so the unit range includes 1 and the angle
        // range includes 360.
        EXPECT_FLOAT_EQ(randomUnit(), raw / 32767.0f);
        seedRandom(seed);
        EXPECT_FLOAT_EQ(randomAngle(), raw * 360.0f / 32767.0f);
    }
}

TEST(SetUpScene, SameSeedSameSceneAndDifferentSeedDifferentScene) {
    seedRandom(2024);
    setUpScene();
    std::vector<unsigned char> first = snapshot();
    seedRandom(2024);
    setUpScene();
    EXPECT_EQ(snapshot(), first);
    seedRandom(2025);
    setUpScene();
    EXPECT_NE(snapshot(), first);
}

// Replays the generator to see which draw lands in which field.
struct Draws {
    std::vector<int> values;
    // Records the first count values for the seed. This moves the shared generator on, so the seed
    // has to be set again before the scene is built.
    explicit Draws(unsigned seed, int count) {
        seedRandom(seed);
        for (int i = 0; i < count; ++i) values.push_back(randomInt());
    }
    // The three conversions repeat the helpers' arithmetic on recorded values without drawing
    // again. The index must be below the count given to the constructor.
    float sign(int i) const { return (values[i] & 32) ? 1.0f : -1.0f; }
    float unit(int i) const { return values[i] / 32767.0f; }
    float angle(int i) const { return values[i] * 360.0f / 32767.0f; }
};

TEST(SetUpScene, EachDrawLandsInItsField) {
    const unsigned seed = 31337;
    const int perLight = 13, perObject = 9;
    // Four lights with 13 draws and five objects with 9 make 97; the extra one, the 98th, is kept
    // for the check at the end that nothing more was drawn.
    Draws d(seed, 4 * perLight + 5 * perObject + 1);
    seedRandom(seed);
    setUpScene();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "light " << i);
        const LightState& l = lightRig.lights[i];
        // Index of the light's first draw, so light 2 starts at 26. Adding, removing or reordering
        // a draw in the set-up shifts all that follow it.
        int b = i * perLight;
        float a = (i % 2 == 0) ? -1.0f : 1.0f;
        // Each signed rate uses two draws, the sign before the size, and the y rate is drawn
        // before the x rate.
        EXPECT_FLOAT_EQ(l.wobbleRate.y, (1 + d.unit(b + 1)) * d.sign(b + 0));
        EXPECT_FLOAT_EQ(l.wobbleRate.x, (1 + d.unit(b + 3)) * d.sign(b + 2));
        EXPECT_FLOAT_EQ(l.wobblePhase.x, d.angle(b + 4));
        EXPECT_FLOAT_EQ(l.wobblePhase.y, d.angle(b + 5));
        // The direction comes from the light's index and not from a draw, so this rate uses a
        // single value.
        EXPECT_FLOAT_EQ(l.orbitRate.y, a * (1 + 2 * d.unit(b + 6)));
        EXPECT_FLOAT_EQ(l.orbitRate.x, (0.5f + 0.5f * d.unit(b + 8)) * d.sign(b + 7));
        EXPECT_FLOAT_EQ(l.orbitPhase.z, d.angle(b + 9));
        EXPECT_FLOAT_EQ(l.orbitPhase.y, d.angle(b + 10));
        EXPECT_FLOAT_EQ(l.orbitPhase.x, d.angle(b + 11));
        // Drawn last, after the three phases, and given the opposite sign of the y rate.
        EXPECT_FLOAT_EQ(l.orbitRate.z, -a * (1 + d.unit(b + 12)));
    }
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(testing::Message() << "object " << k);
        const ObjectMotion& m = sceneMotion.objectMotions[k];
        // The objects' draws start after the 52 used by the lights, so object 2 begins at 70.
        int b = 4 * perLight + k * perObject;
        float r1 = (0.5f + d.unit(b + 1)) * d.sign(b + 0);
        float r2 = (0.5f + d.unit(b + 3)) * d.sign(b + 2);
        float r3 = (0.5f + d.unit(b + 5)) * d.sign(b + 4);
        // The rates are drawn in the order z, y, x, so the first pair lands in z and the third in
        // x. The angles below have yet another order: y, x, z.
        EXPECT_FLOAT_EQ(m.angularVelocity.x, r3);
        EXPECT_FLOAT_EQ(m.angularVelocity.y, r2);
        EXPECT_FLOAT_EQ(m.angularVelocity.z, r1);
        EXPECT_FLOAT_EQ(m.angles.x, d.angle(b + 7));
        EXPECT_FLOAT_EQ(m.angles.y, d.angle(b + 6));
        EXPECT_FLOAT_EQ(m.angles.z, d.angle(b + 8));
    }
    // Nothing more was drawn.
    EXPECT_EQ(randomInt(), d.values.back());
}

TEST(SetUpScene, SeedIndependentFieldsAndRanges) {
    // Small seeds, one the size of a clock time and the largest 32-bit value: the ranges must hold
    // whatever the seed.
    for (unsigned seed : {1u, 2u, 77u, 1700000000u, 4294967295u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        seedRandom(seed);
        setUpScene();
        EXPECT_FLOAT_EQ(sceneMotion.lightSpread, 0.04f);
        EXPECT_FLOAT_EQ(sceneMotion.lightSpreadTarget, 0.4f);
        EXPECT_FLOAT_EQ(sceneMotion.groupVelocity.z, 1.0f);
        EXPECT_FLOAT_EQ(sceneMotion.groupVelocity.x + sceneMotion.groupVelocity.y, 0.0f);
        EXPECT_FLOAT_EQ(
            sceneMotion.groupAngles.x + sceneMotion.groupAngles.y + sceneMotion.groupAngles.z,
            0.0f);
        for (int i = 0; i < 4; ++i) {
            const LightState& l = lightRig.lights[i];
            // The distances grow with the index and involve no draw: 7, 7.5, 8 and 8.5.
            EXPECT_FLOAT_EQ(l.baseDistance, 7.0f + 0.5f * i);
            EXPECT_EQ(l.wobbleRate.z, 0.0f);
            EXPECT_EQ(l.wobblePhase.z, 0.0f);
            // Even lights spin one way, odd ones the other; azimuth opposes spin.
            if (i % 2 == 0) EXPECT_LT(l.orbitRate.y, 0.0f);
            else EXPECT_GT(l.orbitRate.y, 0.0f);
            // A negative product means opposite signs, whichever way this light spins.
            EXPECT_LT(l.orbitRate.y * l.orbitRate.z, 0.0f);
            EXPECT_GE(std::abs(l.orbitRate.y), 1.0f);
            // The size is 1 + 2 * unit, and as unit runs from 0 to 1 with both ends included, the
            // limits are inclusive too.
            EXPECT_LE(std::abs(l.orbitRate.y), 3.0f);
            EXPECT_GE(std::abs(l.orbitRate.z), 1.0f);
            EXPECT_LE(std::abs(l.orbitRate.z), 2.0f);
            EXPECT_GE(std::abs(l.orbitRate.x), 0.5f);
            EXPECT_LE(std::abs(l.orbitRate.x), 1.0f);
            for (float rate : {l.wobbleRate.x, l.wobbleRate.y}) {
                EXPECT_GE(std::abs(rate), 1.0f);
                EXPECT_LE(std::abs(rate), 2.0f);
            }
            for (float phase : {l.orbitPhase.x, l.orbitPhase.y, l.orbitPhase.z, l.wobblePhase.x,
                                l.wobblePhase.y}) {
                EXPECT_GE(phase, 0.0f);
                EXPECT_LE(phase, 360.0f);
            }
        }
        for (const ObjectMotion& m : sceneMotion.objectMotions) {
            for (float rate : {m.angularVelocity.x, m.angularVelocity.y, m.angularVelocity.z}) {
                // The size is 0.5 + unit, hence 0.5 to 1.5: an object never gets a rate near zero
                // on any axis.
                EXPECT_GE(std::abs(rate), 0.5f);
                EXPECT_LE(std::abs(rate), 1.5f);
            }
        }
    }
}

TEST(SetUpScene, BrightColoursDoubleAndCap) {
    seedRandom(5);
    setUpScene();
    // Only the entries below 1 show the factor: 0.6 and 0.8 are twice 0.3 and 0.4. A channel of
    // 0.5 or more ends at 1.
    const float expected[4][4] = {
        {1.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 0.6f, 1.0f, 1.0f},
        {0.6f, 1.0f, 0.8f, 1.0f},
    };
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "light " << i << " channel " << c);
            EXPECT_FLOAT_EQ(lightRig.lightBrightColour[i][c], expected[i][c]);
        }
}

TEST(SetUpScene, ObjectPlanesAreTheSourcesNormalisedToAThird) {
    // Values that no correct plane contains, so a component that prepareObjectPlanes fails to
    // write is noticed.
    objectLists.objectPlaneS.set(9, 9, 9);
    objectLists.objectPlaneT.set(9, 9, 9);
    prepareObjectPlanes();
    // s = (x - z) / (3 sqrt 2), t = (z - y) / (3 sqrt 2).
    const float k = 1.0f / (3.0f * std::sqrt(2.0f));
    const float expected[2][3] = {{k, 0, -k}, {0, -k, k}};
    const Vector3* planes[2] = {&objectLists.objectPlaneS, &objectLists.objectPlaneT};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p == 0 ? "S" : "T");
        // An absolute tolerance, because some expected components are 0 and EXPECT_FLOAT_EQ would
        // allow almost no rounding error there.
        EXPECT_NEAR(planes[p]->x, expected[p][0], 1e-6f);
        EXPECT_NEAR(planes[p]->y, expected[p][1], 1e-6f);
        EXPECT_NEAR(planes[p]->z, expected[p][2], 1e-6f);
    }
    // Preparing again gives the same planes: the sources are left alone.
    prepareObjectPlanes();
    EXPECT_NEAR(objectLists.objectPlaneS.x, k, 1e-6f);
    EXPECT_NEAR(objectLists.objectPlaneT.z, k, 1e-6f);
}

}  // namespace
