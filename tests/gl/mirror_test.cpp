// The mirror floor in the picture: the reflection stays on the floor while
// masked, shows with the Fresnel weight of the view, and the gloss floor
// keeps its opacity in the frame buffer's alpha.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GlState.h"
#include "base/Settings.h"
#include "gl/support/SceneRig.h"
#include "image/SceneTextures.h"
#include "render/frame/FrameLoop.h"
#include "render/eye/Reflection.h"
#include "render/maps/IndexMaps.h"
#include "render/stage/Views.h"
#include "scene/Vector3.h"

namespace {

Vector3 sub(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
float dotOf(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The eye's world position from the model-view matrix in force (a rotation
// and a translation): -R^T t.
Vector3 eyePosition() {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    return Vector3(-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]),
                   -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]),
                   -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]));
}

// A view rotation that puts the eye at distance along the world direction toward.
void placeEye(Vector3 toward, float distance) {
    Vector3 z = normalized(toward);
    // The floor's up (world -y) as the screen's up where possible.
    Vector3 helper = std::fabs(z.y) < 0.9f ? Vector3(0, -1, 0) : Vector3(1, 0, 0);
    Vector3 x = normalized(Vector3(helper.y * z.z - helper.z * z.y, helper.z * z.x - helper.x * z.z,
                                   helper.x * z.y - helper.y * z.x));
    Vector3 y(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
    const Vector3 rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        eyeCamera.viewRotation[r] = rows[r].x;
        eyeCamera.viewRotation[4 + r] = rows[r].y;
        eyeCamera.viewRotation[8 + r] = rows[r].z;
        eyeCamera.viewRotation[12 + r] = 0.0f;
    }
    eyeCamera.viewRotation[3] = eyeCamera.viewRotation[7] = eyeCamera.viewRotation[11] = 0.0f;
    eyeCamera.viewRotation[15] = 1.0f;
    eyeCamera.eyeDistance = distance;
}

// The floor's normal in world space (the scene's z axis turned by 90 degrees).
const Vector3 kFloorUp = sceneToWorld(Vector3(0, 0, 1));

// Cosine between the floor normal and the direction from a floor point to the eye.
float viewCosine(const Vector3& scenePoint, const Vector3& eye) {
    Vector3 world = sceneToWorld(scenePoint);
    return dotOf(normalized(sub(eye, world)), kFloorUp);
}

// A floor point as the eye sees it, and whether nothing stands in front of it.
struct FloorSample {
    Vector3 scene;
    int x = 0, y = 0;
    bool visible = false;
};

// Floor points on a grid, with their window pixels under the eye camera left
// by the last frame; visible where the window depth is the floor's own.
std::vector<FloorSample> sampleFloor(float inset, int steps) {
    std::vector<float> depth = readDepth(0, 0, startup.windowWidth, startup.windowHeight);
    std::vector<FloorSample> samples;
    for (int i = 0; i <= steps; ++i)
        for (int k = 0; k <= steps; ++k) {
            FloorSample s;
            float span = 10.0f - 2.0f * inset;
            s.scene =
                Vector3(-5.0f + inset + span * i / steps, -5.0f + inset + span * k / steps, -2.0f);
            Vector3 w = toWindow(sceneToWorld(s.scene));
            s.x = int(w.x);
            s.y = int(w.y);
            if (s.x < 0 || s.y < 0 || s.x >= startup.windowWidth || s.y >= startup.windowHeight)
                continue;
            s.visible = std::fabs(depth[size_t(s.y) * startup.windowWidth + s.x] - w.z) < 1e-3f;
            samples.push_back(s);
        }
    return samples;
}

// The reflection's weight made visible: two frames that differ only in the
// colour the reflection pass clears to. Where no reflected object lies behind
// the floor they differ by the weight times 255.
struct WeightFrames {
    Pixels white, black;
    int weight(int x, int y) const { return int(white.at(x, y)[0]) - int(black.at(x, y)[0]); }
};

WeightFrames drawWeightFrames() {
    WeightFrames f;
    glClearColor(1, 1, 1, 1);
    drawSceneFrame();
    f.white = readWindow();
    glClearColor(0, 0, 0, 0);
    drawSceneFrame();
    f.black = readWindow();
    return f;
}

// No lights (so no lamps or volumes) and no gloss: the floor is its texture
// under ambient light, blended over the reflection.
void plainMirror() {
    setLightCount(0);
    effects.atmosphereOn = 0;
    effects.glossOn = 0;
}

TEST(Mirror, ReflectionWeightFollowsTheFresnelTermAtTheCentre) {
    const struct {
        const char* name;
        Vector3 toward;
        float distance;
        int fresnel;
    } cases[] = {
        {"steep", {0.2f, -1.0f, 0.3f}, 12.0f, 1},
        {"oblique", {1.0f, -0.45f, 0.6f}, 11.0f, 1},
        {"grazing", {1.0f, -0.2f, 0.1f}, 14.0f, 1},
        {"fresnel off", {1.0f, -0.45f, 0.6f}, 11.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startScene(256, 256);
        plainMirror();
        startup.vertexFresnel = 0;
        effects.fresnelOn = c.fresnel;
        placeEye(c.toward, c.distance);
        WeightFrames f = drawWeightFrames();
        savePicture(f.white, (std::string("weight-") + c.name).c_str());
        Vector3 eye = eyePosition();
        float mu = viewCosine(Vector3(0, 0, -2), eye);
        EXPECT_NEAR(floorView.floorViewCosine, mu, 1e-4);
        double expected = (c.fresnel ? fresnel(mu) : 0.25) * 255.0;
        int matching = 0, visible = 0, above = 0;
        for (const FloorSample& s : sampleFloor(0.3f, 30)) {
            if (!s.visible) continue;
            ++visible;
            int w = f.weight(s.x, s.y);
            if (std::abs(w - expected) <= 2.0) ++matching;
            // A reflected object behind the floor can only lower the weight.
            if (w > expected + 2.0) ++above;
        }
        std::printf("%s: mu %.3f, weight %.1f expected, %d of %d floor points match\n", c.name, mu,
                    expected, matching, visible);
        EXPECT_GT(visible, 200);
        EXPECT_EQ(above, 0);
        EXPECT_GE(matching, visible * 8 / 10);
    }
}

TEST(Mirror, PerCornerWeightsDifferAcrossTheFloorNearACorner) {
    for (int fresnelMode : {1, 0}) {
        SCOPED_TRACE(fresnelMode ? "fresnel on" : "fresnel off");
        startScene(256, 256);
        plainMirror();
        startup.vertexFresnel = 1;
        effects.fresnelOn = fresnelMode;
        // Low beyond the corner at scene (5, 5): that corner is seen at about
        // 55 degrees from the floor's normal, the far one at about 75.
        Vector3 eyeAt = sceneToWorld(Vector3(11, 11, 4));
        placeEye(eyeAt, std::sqrt(dotOf(eyeAt, eyeAt)));
        WeightFrames f = drawWeightFrames();
        savePicture(f.white, fresnelMode ? "corner-weight" : "corner-weight-off");
        Vector3 eye = eyePosition();
        const float corners[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
        std::vector<float> measured;
        for (const auto& corner : corners) {
            // A point just inside the corner: the interpolation is nearly the corner's own.
            Vector3 point(corner[0] * 0.97f, corner[1] * 0.97f, -2.0f);
            double expected = (fresnelMode ? fresnel(viewCosine(point, eye)) : 0.25) * 255.0;
            Vector3 w = toWindow(sceneToWorld(point));
            int x = int(w.x), y = int(w.y);
            if (x < 0 || y < 0 || x >= startup.windowWidth || y >= startup.windowHeight) continue;
            // Not where an object stands in front of the corner.
            // (The depth changes fast near the eye: a pixel's worth of slack.)
            if (std::fabs(readDepth(x, y, 1, 1)[0] - w.z) > 5e-3f) continue;
            measured.push_back(float(f.weight(x, y)));
            std::printf("corner (%g, %g): weight %d, expected %.1f\n", corner[0], corner[1],
                        f.weight(x, y), expected);
            EXPECT_NEAR(f.weight(x, y), expected, 6.0) << corner[0] << ", " << corner[1];
        }
        ASSERT_GE(measured.size(), 3u);
        auto range = std::minmax_element(measured.begin(), measured.end());
        if (fresnelMode) EXPECT_GT(*range.second - *range.first, 20.0f);
        else EXPECT_LE(*range.second - *range.first, 2.0f);
    }
}

TEST(Mirror, FromBelowTheFloorIsOpaqueWhileTheReflectionStillRuns) {
    for (int corner : {0, 1}) {
        startScene(256, 256);
        plainMirror();
        startup.vertexFresnel = corner;
        placeEye(Vector3(0.3f, 1.0f, 0.4f), 11.0f);
        WeightFrames f = drawWeightFrames();
        EXPECT_EQ(floorView.floorViewCosine, 0.0f);
        int visible = 0, seeThrough = 0, drawn = 0;
        for (const FloorSample& s : sampleFloor(0.3f, 20)) {
            if (!s.visible) continue;
            ++visible;
            if (f.weight(s.x, s.y) != 0) ++seeThrough;
            if (f.black.at(s.x, s.y)[0] + f.black.at(s.x, s.y)[1] > 20) ++drawn;
        }
        EXPECT_GT(visible, 100);
        EXPECT_EQ(seeThrough, 0);
        EXPECT_EQ(drawn, visible);
    }
}

// Whether a window pixel lies inside the convex floor polygon by margin pixels.
bool insideFloor(const Vector3 corners[4], float x, float y, float margin) {
    float sign = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = corners[i];
        const Vector3& b = corners[(i + 1) % 4];
        float ex = b.x - a.x, ey = b.y - a.y;
        float side = (ex * (y - a.y) - ey * (x - a.x)) / std::sqrt(ex * ex + ey * ey);
        if (sign == 0.0f) sign = side < 0 ? -1.0f : 1.0f;
        if (side * sign < margin) return false;
    }
    return true;
}

TEST(Mirror, MaskingKeepsTheReflectionOnTheFloor) {
    for (int masking : {1, 0}) {
        SCOPED_TRACE(masking ? "masking on" : "masking off");
        startScene(320, 320);
        effects.maskingReflectionOn = masking;
        // Low over the floor: the mirrored scene reaches past its far edge.
        placeEye(sceneToWorld(Vector3(12, 3, 2.5f)), 12.6f);
        effects.reflectionOn = 0;
        drawSceneFrame();
        Pixels plain = readWindow();
        effects.reflectionOn = 1;
        drawSceneFrame();
        Pixels mirrored = readWindow();
        savePicture(mirrored, masking ? "masking-on" : "masking-off");
        Vector3 corners[4];
        const float c[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
        for (int i = 0; i < 4; ++i)
            corners[i] = toWindow(sceneToWorld(Vector3(c[i][0], c[i][1], -2)));
        // Inside the floor the mirror shows the objects: with one weight for
        // the whole floor, where the clear colour does not come through it
        // something reflected stands in front.
        effects.glossOn = 0;
        effects.fresnelOn = 0;
        startup.vertexFresnel = 0;
        WeightFrames f = drawWeightFrames();
        int floorPoints = 0, reflected = 0;
        for (const FloorSample& s : sampleFloor(0.3f, 60)) {
            if (!s.visible) continue;
            ++floorPoints;
            if (pixelDifference(f.white.at(s.x, s.y), f.black.at(s.x, s.y)) <= kRoundingSteps)
                ++reflected;
        }
        std::printf("masking %d: %d of %d floor points show a reflected object\n", masking,
                    reflected, floorPoints);
        EXPECT_GT(floorPoints, 1000);
        EXPECT_GT(reflected, floorPoints / 20);
        EXPECT_LT(reflected, floorPoints * 9 / 10) << "the clear colour shows nowhere";
        int outside = 0, changed = 0;
        for (int y = 0; y < startup.windowHeight; ++y)
            for (int x = 0; x < startup.windowWidth; ++x) {
                // Outside the floor by a margin for its rasterised edge.
                if (insideFloor(corners, x + 0.5f, y + 0.5f, -3.0f)) continue;
                ++outside;
                if (pixelDifference(plain.at(x, y), mirrored.at(x, y)) > kRoundingSteps) ++changed;
            }
        std::printf("masking %d: %d of %d pixels outside the floor changed\n", masking, changed,
                    outside);
        EXPECT_GT(outside, 10000);
        if (masking) EXPECT_EQ(changed, 0);
        else EXPECT_GT(changed, 200);
    }
}

TEST(Mirror, GlossFloorStoresItsOpacityAndKeepsItForTheFrame) {
    startScene(256, 256);
    plainMirror();
    effects.glossOn = 1;
    startup.vertexFresnel = 0;
    // Grazing enough that few texels reach full opacity.
    placeEye(Vector3(1.0f, -0.2f, 0.1f), 14.0f);
    WeightFrames f = drawWeightFrames();
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[3]) << "alpha writes are on again after the gloss floor";
    EXPECT_TRUE(mask[0] && mask[1] && mask[2]);
    std::vector<FloorSample> samples = sampleFloor(0.3f, 40);

    // The same view with lights, lamps and volumes: their passes must not
    // write alpha on the floor.
    setLightCount(2);
    effects.atmosphereOn = 1;
    glClearColor(0, 0, 0, 0);
    drawSceneFrame();
    Pixels lit = readWindow();

    int visible = 0, consistent = 0, kept = 0, lowest = 255, highest = 0;
    for (const FloorSample& s : samples) {
        if (!s.visible) continue;
        int stored = f.black.at(s.x, s.y)[3];
        ++visible;
        lowest = std::min(lowest, stored);
        highest = std::max(highest, stored);
        // Opacity a over the reflection: the weight the frames show is 1 - a.
        if (std::abs(stored - (255 - f.weight(s.x, s.y))) <= 2) ++consistent;
        if (pixelDifference(lit.at(s.x, s.y), f.black.at(s.x, s.y), Channels::kAlpha) <= 1) ++kept;
    }
    std::printf("F %.3f: opacity %d to %d; %d of %d consistent, %d kept\n",
                floorView.fresnelTerms[4], lowest, highest, consistent, visible, kept);
    EXPECT_GT(visible, 200);
    EXPECT_GE(consistent, visible * 8 / 10);
    EXPECT_EQ(kept, visible);
    // gloss + (1 - F) - 0.5 with gloss in [0, 1]: never below 0.5 - F, and
    // varying with the gloss map (a plain floor would be 1 - F everywhere).
    EXPECT_GE(lowest, int(std::floor((0.5 - floorView.fresnelTerms[4]) * 255)) - 2);
    EXPECT_GT(highest - lowest, 30);
}

// Each light's share of the gloss floor is its share on the plain floor
// scaled by the opacity stored there, so the gloss pattern shows in the pools.
TEST(Mirror, GlossFloorScalesEachLightByItsStoredOpacity) {
    // No objects and parallel lights: nothing but the clear colour in the
    // mirror, no lamps and no volumes, so the lights change the floor alone.
    auto frame = [](int reflection, int lights) {
        startScene(256, 256);
        sceneSettings.objectCount = 0;
        sceneSettings.spotLight = 0;
        resetTexGenPlanes();
        effects.glossOn = 1;
        startup.vertexFresnel = 0;
        effects.reflectionOn = reflection;
        setLightCount(lights);
        placeEye(Vector3(1.0f, -0.2f, 0.1f), 14.0f);
        glClearColor(0, 0, 0, 0);
        drawSceneFrame();
        return readWindow();
    };
    Pixels glossDark = frame(1, 0), plainDark = frame(0, 0), plainLit = frame(0, 2);
    Pixels glossLit = frame(1, 2);
    std::vector<FloorSample> samples = sampleFloor(0.3f, 80);
    // Telling: points where the scaled share and the unscaled one differ plainly.
    int lit = 0, scaled = 0, telling = 0;
    for (const FloorSample& s : samples) {
        if (!s.visible) continue;
        const unsigned char* gloss = glossLit.at(s.x, s.y);
        const unsigned char* plain = plainLit.at(s.x, s.y);
        if (pixelDifference(plain, plainDark.at(s.x, s.y)) <= kVisibleChange) continue;
        // Saturated channels hide the scale.
        if (std::max({gloss[0], gloss[1], gloss[2], plain[0], plain[1], plain[2]}) >= 250) continue;
        ++lit;
        int opacity = gloss[3];
        unsigned char expected[4] = {}, unscaled[4] = {}, share[4] = {};
        for (int c = 0; c < 3; ++c) {
            int plainShare = plain[c] - plainDark.at(s.x, s.y)[c];
            unscaled[c] = static_cast<unsigned char>(plainShare);
            expected[c] = static_cast<unsigned char>(std::lround(plainShare * opacity / 255.0));
            share[c] = static_cast<unsigned char>(gloss[c] - glossDark.at(s.x, s.y)[c]);
        }
        if (pixelDifference(share, expected) <= kRoundingSteps) ++scaled;
        if (pixelDifference(unscaled, expected) > kVisibleLight) ++telling;
    }
    std::printf("%d lit floor points, %d scaled by the opacity, %d telling\n", lit, scaled,
                telling);
    EXPECT_GT(lit, 200);
    EXPECT_GT(telling, 100);
    EXPECT_GE(scaled, lit * 99 / 100);
}

}  // namespace
