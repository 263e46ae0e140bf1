// Four rays suffice for a rectangle. From window position to the floor point under it is a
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
#include <vector>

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

// The floor's frame and the matrices, viewport and depth range in force,
// read once for every rectangle tested.
class FloorCoverage {
public:
    FloorCoverage() {
        double modelView[16], projection[16], floorFrame[16], toEye[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        floorListFrame(floorFrame);
        multiplyMatrices(modelView, floorFrame, toEye);
        multiplyMatrices(projection, toEye, toClip_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetDoublev(GL_DEPTH_RANGE, depthRange_);
        usable_ = invert(toClip_, fromClip_) && viewport_[2] > 0 && viewport_[3] > 0;
        floorZ_ = floorPoints[0].z;
        left_ = right_ = floorPoints[0].x;
        bottom_ = top_ = floorPoints[0].y;
        for (int corner = 1; corner < 4; ++corner) {
            if (floorPoints[corner].z != floorZ_) usable_ = false;
            left_ = std::min(left_, double(floorPoints[corner].x));
            right_ = std::max(right_, double(floorPoints[corner].x));
            bottom_ = std::min(bottom_, double(floorPoints[corner].y));
            top_ = std::max(top_, double(floorPoints[corner].y));
        }
    }

    const GLint* viewport() const { return viewport_; }

    // Whether the floor certainly covers the window rectangle's texels,
    // tested kCoverageMarginTexels outside it.
    bool covers(const MapRect& rect) const {
        if (!usable_ || rect.width <= 0 || rect.height <= 0) return false;
        for (int corner = 0; corner < 4; ++corner) {
            double windowX = corner & 1 ? rect.x + rect.width + kCoverageMarginTexels
                                        : rect.x - kCoverageMarginTexels;
            double windowY = corner & 2 ? rect.y + rect.height + kCoverageMarginTexels
                                        : rect.y - kCoverageMarginTexels;
            if (!coversPoint(2.0 * (windowX - viewport_[0]) / viewport_[2] - 1.0,
                             2.0 * (windowY - viewport_[1]) / viewport_[3] - 1.0))
                return false;
        }
        return true;
    }

private:
    // Whether the ray through normalised device position (x, y) meets the
    // floor inside its rectangle, at a depth inside the range.
    bool coversPoint(double x, double y) const {
        double ends[2][3];
        for (int end = 0; end < 2; ++end) {
            const double clip[4] = {x, y, end ? 1.0 : -1.0, 1.0};
            double point[4];
            transformColumn(fromClip_, clip, point);
            if (std::fabs(point[3]) < 1e-12) return false;
            for (int i = 0; i < 3; ++i) ends[end][i] = point[i] / point[3];
        }
        double rise = ends[1][2] - ends[0][2];
        if (std::fabs(rise) < 1e-9) return false;
        double t = (floorZ_ - ends[0][2]) / rise;
        if (!(t > 0.0 && t < 1.0)) return false;
        const double hit[4] = {ends[0][0] + t * (ends[1][0] - ends[0][0]),
                               ends[0][1] + t * (ends[1][1] - ends[0][1]), floorZ_, 1.0};
        if (!(hit[0] >= left_ && hit[0] <= right_ && hit[1] >= bottom_ && hit[1] <= top_))
            return false;
        // The depth straight from the forward matrix, not from t: under a
        // perspective projection depth is not linear along the ray.
        double clip[4];
        transformColumn(toClip_, hit, clip);
        if (!(clip[3] > 0.0)) return false;
        double unit = 0.5 * (clip[2] / clip[3] + 1.0);
        double depth = depthRange_[0] + unit * (depthRange_[1] - depthRange_[0]);
        return depth >= kCoverageDepthMargin && depth <= 1.0 - kCoverageDepthMargin;
    }

    double toClip_[16], fromClip_[16];
    GLint viewport_[4];
    double depthRange_[2];
    double floorZ_, left_, right_, bottom_, top_;
    bool usable_;
};

}  // namespace

std::vector<MapRect> uncoveredMapRects() {
    FloorCoverage coverage;
    const GLint* viewport = coverage.viewport();
    const MapRect whole = {viewport[0], viewport[1], viewport[2], viewport[3]};
    std::vector<MapRect> rects;
    if (whole.width <= 0 || whole.height <= 0 || coverage.covers(whole)) return rects;
    for (int y = whole.y; y < whole.y + whole.height; y += kCoverageCellTexels) {
        int height = std::min(kCoverageCellTexels, whole.y + whole.height - y);
        std::vector<MapRect> runs;
        for (int x = whole.x; x < whole.x + whole.width; x += kCoverageCellTexels) {
            MapRect cell = {x, y, std::min(kCoverageCellTexels, whole.x + whole.width - x), height};
            if (coverage.covers(cell)) continue;
            if (!runs.empty() && runs.back().x + runs.back().width == x)
                runs.back().width += cell.width;
            else runs.push_back(cell);
        }
        // A run under which the row below had the same run grows that rectangle.
        for (const MapRect& run : runs) {
            auto below = std::find_if(rects.begin(), rects.end(), [&run](const MapRect& rect) {
                return rect.x == run.x && rect.width == run.width && rect.y + rect.height == run.y;
            });
            if (below != rects.end()) below->height += run.height;
            else rects.push_back(run);
        }
    }
    return rects;
}
