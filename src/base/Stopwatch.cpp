/*
 * Spins on now() until the reading changes and averages the steps seen, which gives the clock's
 * real granularity in milliseconds.
 */
#include "base/Stopwatch.h"

#include "platform/Platform.h"

FrameClock frameClock;

namespace {
constexpr int kMaxSteps = 20;
constexpr double kMaxMeasureMs = 5000.0;
}  // namespace

double Stopwatch::now() { return static_cast<double>(timeGetTime()); }

// Twenty steps of 16 ms sum to 320 and give 16. A very coarse clock ends the loop earlier, once
// 5000 ms have passed.
double Stopwatch::measureResolution() {
    double start = now();
    double current = start;
    int steps = 0;
    double sum = 0.0;
    while (start <= current && steps < kMaxSteps) {
        double previous = current;
        ++steps;
        do {
            current = now();
        } while (current == previous);
        sum += current - previous;
        if (current - start >= kMaxMeasureMs) break;
    }
    // A count that went backwards wrapped around: the mean means nothing.
    return start < current ? sum / steps : 0.0;
}

double Stopwatch::resolution() {
    double result = measureResolution();
    // The 32-bit millisecond count wraps about every 49.7 days, so a second run is not expected to
    // meet another wrap.
    if (result == 0.0) result = measureResolution();
    return result;
}
