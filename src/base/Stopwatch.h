// The millisecond clock and the frame times it feeds.
#pragma once

class Stopwatch {
public:
    static double now();                // timeGetTime as an unsigned count
    static double measureResolution();  // mean step of now(), 0 when the clock wrapped
    static double resolution();         // measureResolution, retried once on 0
};

extern double clockResolutionMs;  // measured step of the clock, once at start-up
extern double frameTimeMs;        // clock reading at the start of the current frame
extern double prevFrameTimeMs;    // reading at the start of the previous frame
extern double frameDeltaMs;       // frameTimeMs - prevFrameTimeMs
