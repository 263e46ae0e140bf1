// The benchmark's figures: frame-time statistics from clock readings and the
// one line -bench prints. Pure functions; the clock is the caller's.
#pragma once

#include <vector>

#include "core/String.h"

struct BenchSummary {
    int frames;       // frames measured
    double seconds;   // from before the first frame to after the last
    double fps;       // frames / seconds
    double minMs;     // shortest frame
    double medianMs;  // middle frame; the mean of the two middle ones for an even count
    double p95Ms;     // the frame 95 % of the frames are no longer than (nearest rank)
    double maxMs;     // longest frame
};

// stampsMs[0] is read before the first frame, stampsMs[i] after frame i;
// fewer than two readings give a summary of zeros.
BenchSummary summarizeFrames(const std::vector<double>& stampsMs);
// "bench: 600 frames 1024x768 in 12.41 s: 48.35 FPS; frame ms min 18.2 median
// 20.4 p95 23.9 max 41.0; CPU 23.1 s"
String benchLine(const BenchSummary& summary, int width, int height, double cpuSeconds);
// "frame,ms" and one line per frame with its time in milliseconds.
String frameTimesCsv(const std::vector<double>& stampsMs);
