// A light adds colour only where its projected texture is not black: inside
// its frustum (spot) or box (parallel), since the clamped texture is black
// beyond its edge and the light pass has no ambient term. The floor's corners
// and a sphere around the objects bound that region in depth.
#include "render/eye/LightReach.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "base/Settings.h"
#include "render/Shortcuts.h"
#include "render/maps/IndexMaps.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"
#include "scene/Vector3.h"

namespace {

Vector3 difference(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float dotProduct(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The scene's own axes (floor at z = -2) turned into world space.
Vector3 sceneToWorld(const Vector3& p) { return Vector3(p.x, -p.z, p.y); }

// From the space of frame (the camera's when none) to clip space, through
// the matrices in force.
void toClipSpace(const float* frame, float toClip[16]) {
    float modelView[16], projection[16], toEye[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    if (frame) multiplyMatrices(modelView, frame, toEye);
    else std::copy(modelView, modelView + 16, toEye);
    multiplyMatrices(projection, toEye, toClip);
}

// The window rectangle around the pictures of points, in the viewport in force.
class ScreenBox {
public:
    explicit ScreenBox(const float toClip[16]) : toClip_(toClip) {
        glGetIntegerv(GL_VIEWPORT, viewport_);
    }
    // False for a point at or behind the eye, where the projection folds
    // over and gives no bound.
    bool add(const float point[3]) {
        const float column[4] = {point[0], point[1], point[2], 1.0f};
        float clip[4];
        transformColumn(toClip_, column, clip);
        if (clip[3] <= 1e-4f) return false;
        float x = viewport_[0] + (clip[0] / clip[3] + 1.0f) * 0.5f * viewport_[2];
        float y = viewport_[1] + (clip[1] / clip[3] + 1.0f) * 0.5f * viewport_[3];
        left_ = std::min(left_, x);
        right_ = std::max(right_, x);
        bottom_ = std::min(bottom_, y);
        top_ = std::max(top_, y);
        return true;
    }
    // x, y, width, height with two pixels to spare, within the viewport.
    void write(int box[4]) const {
        int x0 = std::max(viewport_[0], static_cast<int>(std::floor(left_)) - 2);
        int y0 = std::max(viewport_[1], static_cast<int>(std::floor(bottom_)) - 2);
        int x1 = std::min(viewport_[0] + viewport_[2], static_cast<int>(std::ceil(right_)) + 2);
        int y1 = std::min(viewport_[1] + viewport_[3], static_cast<int>(std::ceil(top_)) + 2);
        box[0] = x0;
        box[1] = y0;
        box[2] = std::max(0, x1 - x0);
        box[3] = std::max(0, y1 - y0);
    }

private:
    const float* toClip_;
    GLint viewport_[4];
    float left_ = 1e30f, right_ = -1e30f, bottom_ = 1e30f, top_ = -1e30f;
};

// Whether two rectangles (x, y, width, height) share a pixel or an edge.
bool boxesMeet(const int a[4], const int b[4]) {
    return a[2] > 0 && a[3] > 0 && b[2] > 0 && b[3] > 0 && a[0] <= b[0] + b[2] &&
           b[0] <= a[0] + a[2] && a[1] <= b[1] + b[3] && b[1] <= a[1] + a[3];
}

// box cut to its overlap with other, which may be empty.
void intersectBoxes(int box[4], const int other[4]) {
    int x0 = std::max(box[0], other[0]), y0 = std::max(box[1], other[1]);
    int x1 = std::min(box[0] + box[2], other[0] + other[2]);
    int y1 = std::min(box[1] + box[3], other[1] + other[3]);
    box[0] = x0;
    box[1] = y0;
    box[2] = std::max(0, x1 - x0);
    box[3] = std::max(0, y1 - y0);
}

}  // namespace

bool lightScreenBounds(int light, int box[4]) {
    const float* frame = lightRig.lights[light].frame;
    // Light-space depth of a world point: the transposed rotation applied
    // to the point less the light's position.
    auto lightZ = [frame](float x, float y, float z) {
        return frame[8] * (x - frame[12]) + frame[9] * (y - frame[13]) +
               frame[10] * (z - frame[14]);
    };
    float centreZ = lightZ(0.0f, 0.0f, 0.0f);
    float nearZ = centreZ + kObjectsRadius;
    float farZ = centreZ - kObjectsRadius;
    for (int corner = 0; corner < 4; ++corner) {
        Vector3 world = sceneToWorld(floorPoints[corner]);
        float z = lightZ(world.x, world.y, world.z);
        nearZ = std::max(nearZ, z);
        farZ = std::min(farZ, z);
    }
    // A spot light projects backwards through its apex as well.
    if (sceneSettings.spotLight && nearZ > -0.001f) return false;

    float toClip[16];
    toClipSpace(frame, toClip);
    ScreenBox screen(toClip);
    for (float z : {nearZ, farZ}) {
        float half =
            kReachMargin * sceneMotion.lightSpread * (sceneSettings.spotLight ? -z : 10.0f);
        for (int corner = 0; corner < 4; ++corner) {
            const float point[3] = {corner & 1 ? half : -half, corner & 2 ? half : -half, z};
            if (!screen.add(point)) return false;
        }
    }
    screen.write(box);
    return true;
}

LightPassReach lightPassReach(int light) {
    LightPassReach reach;
    if (shortcuts.lightPassScissorOn) {
        reach.bounded = lightScreenBounds(light, reach.box);
        reach.floorBounded = lightFloorBounds(light, reach.floorBox);
        // Both bound the floor's share; so does their overlap.
        if (reach.bounded && reach.floorBounded) intersectBoxes(reach.floorBox, reach.box);
        else if (reach.bounded) std::copy(reach.box, reach.box + 4, reach.floorBox);
        reach.floorBounded = reach.floorBounded || reach.bounded;
    }
    return reach;
}

void confineTo(bool bounded, const int box[4]) {
    if (bounded) {
        glScissor(box[0], box[1], box[2], box[3]);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

bool lightFloorBounds(int light, int box[4]) {
    const float* frame = lightRig.lights[light].frame;
    // The floor's corners in the light's space: the transposed rotation
    // applied to the corner less the light's position.
    Vector3 corners[4];
    for (int k = 0; k < 4; ++k) {
        Vector3 world = sceneToWorld(floorPoints[k]);
        float offset[3] = {world.x - frame[12], world.y - frame[13], world.z - frame[14]};
        float inLight[3];
        for (int axis = 0; axis < 3; ++axis)
            inLight[axis] = frame[4 * axis] * offset[0] + frame[4 * axis + 1] * offset[1] +
                            frame[4 * axis + 2] * offset[2];
        corners[k] = Vector3(inLight[0], inLight[1], inLight[2]);
    }
    Vector3 normal = cross(difference(corners[1], corners[0]), difference(corners[2], corners[0]));
    float planeD = dotProduct(normal, corners[0]);

    float toClip[16];
    toClipSpace(frame, toClip);
    ScreenBox screen(toClip);

    // Where the four edges of the light's frustum (or box) meet the floor's plane.
    float half = kReachMargin * sceneMotion.lightSpread * (sceneSettings.spotLight ? 1.0f : 10.0f);
    for (int edge = 0; edge < 4; ++edge) {
        float x = edge & 1 ? half : -half, y = edge & 2 ? half : -half;
        // A spot's edge runs from the apex along (x, y, -1); a parallel
        // light's through (x, y, 0) along z.
        Vector3 origin = sceneSettings.spotLight ? Vector3(0.0f, 0.0f, 0.0f) : Vector3(x, y, 0.0f);
        Vector3 direction =
            sceneSettings.spotLight ? Vector3(x, y, -1.0f) : Vector3(0.0f, 0.0f, -1.0f);
        float along = dotProduct(normal, direction);
        if (std::fabs(along) < 1e-6f) return false;
        float t = (planeD - dotProduct(normal, origin)) / along;
        // An edge that misses the floor's plane leaves the footprint unbounded.
        // When all four meet it, so does every ray between them, and none of
        // the rays a spot light projects backwards through its apex does.
        if (sceneSettings.spotLight && t <= 0.0f) return false;
        Vector3 hit = scaled(direction, t);
        hit += origin;
        const float point[3] = {hit.x, hit.y, hit.z};
        if (!screen.add(point)) return false;
    }
    screen.write(box);
    return true;
}

void lightReachBoxes(int boxes[4][4]) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < std::clamp(sceneSettings.lightCount, 0, 4); ++i) {
        int* box = boxes[i];
        if (!shortcuts.lightPassScissorOn || !lightScreenBounds(i, box))
            for (int k = 0; k < 4; ++k) box[k] = viewport[k];
    }
}

void narrowToFloor(int boxes[4][4]) {
    if (!shortcuts.lightPassScissorOn) return;
    for (int i = 0; i < std::clamp(sceneSettings.lightCount, 0, 4); ++i) {
        int* box = boxes[i];
        int floorBox[4];
        // Both bound the reach; so does their overlap.
        if (lightFloorBounds(i, floorBox)) intersectBoxes(box, floorBox);
    }
}

int lightsReachingSphere(const int boxes[4][4], float radius) {
    int count = std::clamp(sceneSettings.lightCount, 0, 4);
    int every = (1 << count) - 1;
    float toClip[16];
    toClipSpace(nullptr, toClip);
    // The corners of the cube around the sphere bound its picture.
    ScreenBox screen(toClip);
    for (int corner = 0; corner < 8; ++corner) {
        const float point[3] = {corner & 1 ? radius : -radius, corner & 2 ? radius : -radius,
                                corner & 4 ? radius : -radius};
        if (!screen.add(point)) return every;
    }
    int picture[4];
    screen.write(picture);
    int lights = 0;
    for (int i = 0; i < count; ++i)
        if (boxesMeet(picture, boxes[i])) lights |= 1 << i;
    return lights;
}

int lightReachCells(const int boxes[4][4], ReachCell cells[kMaxReachCells]) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    int xs[10] = {viewport[0], viewport[0] + viewport[2]};
    int ys[10] = {viewport[1], viewport[1] + viewport[3]};
    int edges = 2;
    int count = std::clamp(sceneSettings.lightCount, 0, 4);
    for (int i = 0; i < count; ++i) {
        const int* box = boxes[i];
        xs[edges] = box[0];
        xs[edges + 1] = box[0] + box[2];
        ys[edges] = box[1];
        ys[edges + 1] = box[1] + box[3];
        edges += 2;
    }
    // A box off the window's side may start beyond it.
    for (int k = 0; k < edges; ++k) {
        xs[k] = std::clamp(xs[k], viewport[0], viewport[0] + viewport[2]);
        ys[k] = std::clamp(ys[k], viewport[1], viewport[1] + viewport[3]);
    }
    std::sort(xs, xs + edges);
    std::sort(ys, ys + edges);
    int columns = int(std::unique(xs, xs + edges) - xs);
    int rows = int(std::unique(ys, ys + edges) - ys);
    int written = 0;
    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            int x = xs[column], y = ys[row];
            int lights = 0;
            for (int i = 0; i < count; ++i) {
                const int* box = boxes[i];
                bool inside =
                    x >= box[0] && x < box[0] + box[2] && y >= box[1] && y < box[1] + box[3];
                if (inside) lights |= 1 << i;
            }
            // The previous cell is this row's when this is not its first.
            ReachCell* last = written > 0 ? &cells[written - 1] : nullptr;
            if (column > 0 && last->lights == lights) {
                last->box[2] = xs[column + 1] - last->box[0];
                continue;
            }
            cells[written++] = {{x, y, xs[column + 1] - x, ys[row + 1] - y}, lights};
        }
    }
    return written;
}

void endLightConfinement() {
    glDisable(GL_SCISSOR_TEST);
    glScissor(0, 0, mapTargets.shadowWidth, mapTargets.shadowHeight);
}
