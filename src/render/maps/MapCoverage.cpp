// Four rays suffice. From window position to the floor point under it is a
// projective map (affine for a parallel light), and 1/w over a plane is
// affine in window position: when it is positive at the four corners it is
// positive over the whole rectangle, which then maps onto the convex hull of
// the corners' images, inside the convex floor when they are. The window
// depth over a plane is affine in window position as well, so it takes its
// extremes at the corners.
#include "render/maps/MapCoverage.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "render/Shortcuts.h"
#include "scene/DisplayLists.h"
#include "scene/Vector3.h"

namespace {

// Gauss-Jordan with partial pivoting; false for a (nearly) singular m.
bool invert(const double m[16], double out[16]) {
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            a[row][column] = m[column * 4 + row];
            a[row][column + 4] = row == column ? 1.0 : 0.0;
        }
    double largest = 0.0;
    for (int i = 0; i < 16; ++i) largest = std::max(largest, std::fabs(m[i]));
    if (largest == 0.0) return false;
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
        if (std::fabs(a[pivot][column]) <= 1e-12 * largest) return false;
        std::swap(a[pivot], a[column]);
        double scale = 1.0 / a[column][column];
        for (double& value : a[column]) value *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column) continue;
            double factor = a[row][column];
            for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[column][k];
        }
    }
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) out[column * 4 + row] = a[row][column + 4];
    return true;
}

// The index pass's turn of 90 degrees about x, (x, y, z) -> (x, -z, y),
// times floorIndexList's enlargement: from the floor's own coordinates.
void floorListFrame(double out[16]) {
    const double frame[16] = {
        kFloorIndexScaleX, 0, 0, 0, 0, 0, kFloorIndexScaleY, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    std::copy(frame, frame + 16, out);
}

}  // namespace

bool floorCoversMap() {
    double modelView[16], projection[16], floorFrame[16], toEye[16], toClip[16], fromClip[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    floorListFrame(floorFrame);
    multiplyMatrices(modelView, floorFrame, toEye);
    multiplyMatrices(projection, toEye, toClip);
    if (!invert(toClip, fromClip)) return false;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    double depthRange[2];
    glGetDoublev(GL_DEPTH_RANGE, depthRange);

    const double floorZ = floorPoints[0].z;
    double left = floorPoints[0].x, right = left, bottom = floorPoints[0].y, top = bottom;
    for (int corner = 1; corner < 4; ++corner) {
        if (floorPoints[corner].z != floorZ) return false;
        left = std::min(left, double(floorPoints[corner].x));
        right = std::max(right, double(floorPoints[corner].x));
        bottom = std::min(bottom, double(floorPoints[corner].y));
        top = std::max(top, double(floorPoints[corner].y));
    }

    for (int corner = 0; corner < 4; ++corner) {
        // The corner in normalised device coordinates, kCoverageMarginTexels outside.
        double marginX = 2.0 * kCoverageMarginTexels / viewport[2];
        double marginY = 2.0 * kCoverageMarginTexels / viewport[3];
        double x = corner & 1 ? 1.0 + marginX : -1.0 - marginX;
        double y = corner & 2 ? 1.0 + marginY : -1.0 - marginY;
        double ends[2][3];
        for (int end = 0; end < 2; ++end) {
            const double clip[4] = {x, y, end ? 1.0 : -1.0, 1.0};
            double point[4];
            transformColumn(fromClip, clip, point);
            if (std::fabs(point[3]) < 1e-12) return false;
            for (int i = 0; i < 3; ++i) ends[end][i] = point[i] / point[3];
        }
        double rise = ends[1][2] - ends[0][2];
        if (std::fabs(rise) < 1e-9) return false;
        double t = (floorZ - ends[0][2]) / rise;
        if (!(t > 0.0 && t < 1.0)) return false;
        const double hit[4] = {ends[0][0] + t * (ends[1][0] - ends[0][0]),
                               ends[0][1] + t * (ends[1][1] - ends[0][1]), floorZ, 1.0};
        if (!(hit[0] >= left && hit[0] <= right && hit[1] >= bottom && hit[1] <= top)) return false;
        // The depth straight from the forward matrix, not from t: under a
        // perspective projection depth is not linear along the ray.
        double clip[4];
        transformColumn(toClip, hit, clip);
        if (!(clip[3] > 0.0)) return false;
        double unit = 0.5 * (clip[2] / clip[3] + 1.0);
        double depth = depthRange[0] + unit * (depthRange[1] - depthRange[0]);
        if (!(depth >= kCoverageDepthMargin && depth <= 1.0 - kCoverageDepthMargin)) return false;
    }
    return true;
}
