// The millisecond clock and the frame times it feeds.
#pragma once

class Stopwatch {
public:
    static double now();                // timeGetTime as an unsigned count
    static double measureResolution();  // mean step of now(), 0 when the clock wrapped
    static double resolution();         // measureResolution, retried once on 0
};

// The clock as the frames read it: started by the start-up (app), stepped
// by the frame loop (render).
struct FrameClock {
    // Measured step of the clock, once at start-up.
    double clockResolutionMs = 0.0;
    // Clock reading at the start of the current frame.
    double frameTimeMs = 0.0;
    // Reading at the start of the previous frame.
    double prevFrameTimeMs = 0.0;
    // frameTimeMs - prevFrameTimeMs.
    double frameDeltaMs = 0.0;
};
extern FrameClock frameClock;
