/*
 * Derives frame statistics and their text forms from a list of clock readings. Both
 * summarizeFrames and frameTimesCsv start from the differences between neighbouring readings;
 * benchLine just formats a finished summary.
 */
#include "input/Benchmark.h"

#include <algorithm>
#include <cmath>

namespace {

// One time fewer than readings: 0, 10, 30 gives 10 and 20. Starting at 1 also makes an empty list
// give no times.
std::vector<double> frameTimes(const std::vector<double>& stampsMs) {
    std::vector<double> times;
    for (size_t i = 1; i < stampsMs.size(); ++i) times.push_back(stampsMs[i] - stampsMs[i - 1]);
    return times;
}

}  // namespace

BenchSummary summarizeFrames(const std::vector<double>& stampsMs) {
    BenchSummary summary = {0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    std::vector<double> times = frameTimes(stampsMs);
    if (times.empty()) return summary;
    // Minimum, maximum, median and percentile below are picked by position and need this order.
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    summary.frames = static_cast<int>(n);
    summary.seconds = (stampsMs.back() - stampsMs.front()) / 1000.0;
    // Readings that are all equal would otherwise divide by zero.
    summary.fps = summary.seconds > 0.0 ? n / summary.seconds : 0.0;
    summary.minMs = times.front();
    summary.maxMs = times.back();
    summary.medianMs = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    // Nearest rank: the smallest time at least 95 % of the frames do not exceed.
    size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n)));
    // Ranks count from 1, indexes from 0: 30 frames give 28.5, rank 29, index 28; 10 frames give
    // rank 10, the longest.
    summary.p95Ms = times[std::max<size_t>(rank, 1) - 1];
    return summary;
}

String benchLine(const BenchSummary& s, int width, int height, double cpuSeconds) {
    String line;
    return formatString(line,
                        "bench: %d frames %dx%d in %.2f s: %.2f FPS; frame ms min %.1f median "
                        "%.1f p95 %.1f max %.1f; CPU %.1f s",
                        s.frames, width, height, s.seconds, s.fps, s.minMs, s.medianMs, s.p95Ms,
                        s.maxMs, cpuSeconds);
}

// Rows keep the order of the readings, numbered from 1: 0, 10, 30 gives "1,10.000" and "2,20.000".
String frameTimesCsv(const std::vector<double>& stampsMs) {
    String csv = "frame,ms\n";
    std::vector<double> times = frameTimes(stampsMs);
    for (size_t i = 0; i < times.size(); ++i) {
        String row;
        csv += formatString(row, "%d,%.3f\n", static_cast<int>(i + 1), times[i]);
    }
    return csv;
}
