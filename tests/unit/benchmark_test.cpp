// The benchmark's statistics and its one line, from clock readings a fake
// clock hands out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/Benchmark.h"

namespace {

// Readings of a clock that starts at startMs and then moves by each frame time.
std::vector<double> fakeClock(double startMs, const std::vector<double>& frameMs) {
    std::vector<double> stamps{startMs};
    for (double ms : frameMs) stamps.push_back(stamps.back() + ms);
    return stamps;
}

TEST(BenchSummary, StatisticsOfTheFrameTimes) {
    struct Case {
        const char* what;
        std::vector<double> frameMs;
        BenchSummary expected;
    };
    const Case cases[] = {
        // Order does not matter; the middle of an odd count is one frame.
        {"odd", {30, 10, 20}, {3, 0.06, 50.0, 10, 20, 30, 30}},
        // Even count: the mean of the two middle frames.
        {"even", {40, 10, 20, 30}, {4, 0.1, 40.0, 10, 25, 40, 40}},
        // 20 frames: rank 19 of 20 is the 95th percentile, not the maximum.
        {"p95 rank",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 100},
         {20, 0.29, 20 / 0.29, 1, 10.5, 19, 100}},
        // One long frame among many: min and median stay put.
        {"one stall",
         {16, 16, 16, 16, 16, 16, 16, 16, 16, 200},
         {10, 0.344, 10 / 0.344, 16, 16, 200, 200}},
        {"single", {12.5}, {1, 0.0125, 80.0, 12.5, 12.5, 12.5, 12.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A clock far from zero, as a monotonic clock is: only differences count.
        BenchSummary s = summarizeFrames(fakeClock(9.87654321e8, c.frameMs));
        EXPECT_EQ(s.frames, c.expected.frames);
        EXPECT_NEAR(s.seconds, c.expected.seconds, 1e-9);
        EXPECT_NEAR(s.fps, c.expected.fps, 1e-6);
        EXPECT_NEAR(s.minMs, c.expected.minMs, 1e-6);
        EXPECT_NEAR(s.medianMs, c.expected.medianMs, 1e-6);
        EXPECT_NEAR(s.p95Ms, c.expected.p95Ms, 1e-6);
        EXPECT_NEAR(s.maxMs, c.expected.maxMs, 1e-6);
    }
}

TEST(BenchSummary, NoFrameGivesZerosNotADivisionByZero) {
    for (const std::vector<double>& stamps : {std::vector<double>{}, std::vector<double>{5.0}}) {
        BenchSummary s = summarizeFrames(stamps);
        EXPECT_EQ(s.frames, 0);
        EXPECT_EQ(s.fps, 0.0);
        EXPECT_EQ(s.maxMs, 0.0);
    }
    // Frames that took no measurable time: no infinite rate.
    EXPECT_EQ(summarizeFrames({3.0, 3.0, 3.0}).fps, 0.0);
}

TEST(BenchLine, FieldsInTheirOrderAndPrecision) {
    // 600 frames in 12.41 s as the documented example.
    BenchSummary s = {600, 12.41, 600 / 12.41, 18.24, 20.36, 23.94, 41.0};
    String line = benchLine(s, 1024, 768, 23.06);
    EXPECT_STREQ(line.data,
                 "bench: 600 frames 1024x768 in 12.41 s: 48.35 FPS; frame ms min 18.2 median "
                 "20.4 p95 23.9 max 41.0; CPU 23.1 s");
    // From a fake clock all the way to the line.
    String fromClock =
        benchLine(summarizeFrames(fakeClock(100.0, {20, 20, 30, 10})), 320, 200, 0.5);
    EXPECT_STREQ(fromClock.data,
                 "bench: 4 frames 320x200 in 0.08 s: 50.00 FPS; frame ms min 10.0 median 20.0 "
                 "p95 30.0 max 30.0; CPU 0.5 s");
}

TEST(BenchCsv, OneRowPerFrameWithItsTime) {
    String csv = frameTimesCsv(fakeClock(1000.0, {16.5, 17.25}));
    EXPECT_STREQ(csv.data, "frame,ms\n1,16.500\n2,17.250\n");
    EXPECT_STREQ(frameTimesCsv({}).data, "frame,ms\n");
}

}  // namespace
