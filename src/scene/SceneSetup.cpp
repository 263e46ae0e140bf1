/*
 * Starts the scene off from one shared generator state: randomInt steps it, and the sign, unit and
 * angle helpers take one draw apiece. setUpScene spends the draws light by light, then object by
 * object, writing into lightRig and sceneMotion, so a seed gives the same scene as long as the
 * order of draws stays. seedRandom therefore has to run before setUpScene to have an effect on it.
 * The plane and spread functions take no draws.
 */
#include "scene/SceneSetup.h"

#include <cstdint>

#include "scene/Lights.h"
#include "scene/ObjectLists.h"

SceneMotion sceneMotion;
const Vector3 objectPlaneSSource(1.0f, 0.0f, -1.0f);
const Vector3 objectPlaneTSource(0.0f, -1.0f, 1.0f);

namespace {
// The generator's state, seeded by seedRandom and stepped by randomInt.
struct RandomGenerator {
    std::uint32_t randomState = 1;
};
RandomGenerator generator;
}  // namespace

int randomInt() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 1 the new
    // state is 2745024, and the shift makes the first draw 41.
    generator.randomState = generator.randomState * 214013u + 2531011u;
    return int((generator.randomState >> 16) & 0x7fffu);
}

void seedRandom(unsigned value) { generator.randomState = value; }

int randomSign() { return (randomInt() & 32) ? 1 : -1; }

float randomUnit() { return float(randomInt()) / float(kRandomMax); }

// The product is at most 11796120, below 2^24, so it is exact in float and the largest draw gives
// exactly 360.
float randomAngle() { return float(randomInt()) * 360.0f / float(kRandomMax); }

namespace {

// (base + spread * u) with the sign drawn before u.
float signedRate(float base, float spread) {
    // A statement of its own, because C++ leaves the order of two draws within one expression
    // open.
    float sign = float(randomSign());
    return (base + spread * randomUnit()) * sign;
}

}  // namespace

void setUpScene() {
    sceneMotion.lightSpreadTarget = 0.4f;
    sceneMotion.lightSpread = 0.04f;

    for (int i = 0; i < 4; ++i) {
        LightState& light = lightRig.lights[i];
        // Neighbouring lights orbit in opposite senses: even ones get a negative y rate and a
        // positive z rate, odd ones the reverse.
        float alternation = (i % 2 == 0) ? -1.0f : 1.0f;
        light.baseDistance = 7.0f + 0.5f * i;
        light.wobbleRate.y = signedRate(1.0f, 1.0f);
        light.wobbleRate.x = signedRate(1.0f, 1.0f);
        light.wobblePhase.x = randomAngle();
        light.wobblePhase.y = randomAngle();
        light.wobblePhase.z = 0.0f;
        light.wobbleRate.z = 0.0f;
        light.orbitRate.y = alternation * (1.0f + 2.0f * randomUnit());
        light.orbitRate.x = signedRate(0.5f, 0.5f);
        light.orbitPhase.z = randomAngle();
        light.orbitPhase.y = randomAngle();
        light.orbitPhase.x = randomAngle();
        light.orbitRate.z = -alternation * (1.0f + randomUnit());
        for (int c = 0; c < 3; ++c) {
            // Doubled and capped at 1: a component of 0.3 becomes 0.6, one of 0.7 becomes 1.
            float bright = 2.0f * lightColour[i][c];
            lightRig.lightBrightColour[i][c] = bright > 1.0f ? 1.0f : bright;
        }
        lightRig.lightBrightColour[i][3] = 1.0f;
    }

    sceneMotion.groupAngles.set(0.0f, 0.0f, 0.0f);
    sceneMotion.groupVelocity.set(0.0f, 0.0f, 1.0f);

    for (ObjectMotion& motion : sceneMotion.objectMotions) {
        // Named locals fix the order of the draws; as arguments of set they could be evaluated in
        // any order.
        float r1 = signedRate(0.5f, 1.0f);
        float r2 = signedRate(0.5f, 1.0f);
        float r3 = signedRate(0.5f, 1.0f);
        float p1 = randomAngle();
        float p2 = randomAngle();
        float p3 = randomAngle();
        motion.angles.set(p2, p1, p3);
        motion.angularVelocity.set(r3, r2, r1);
    }
}

void prepareObjectPlanes() {
    // Starts from the constant source again, so a repeated call does not shrink the plane further.
    // (1, 0, -1) ends as about (0.2357, 0, -0.2357).
    objectLists.objectPlaneS = objectPlaneSSource;
    objectLists.objectPlaneS.normalize();
    objectLists.objectPlaneS = scaled(objectLists.objectPlaneS, 0.33333334f);
    objectLists.objectPlaneT = objectPlaneTSource;
    objectLists.objectPlaneT.normalize();
    objectLists.objectPlaneT = scaled(objectLists.objectPlaneT, 0.33333334f);
}

void aimLightSpread(float target) { sceneMotion.lightSpreadTarget = target; }

void settleLightSpread() { sceneMotion.lightSpread = sceneMotion.lightSpreadTarget; }
