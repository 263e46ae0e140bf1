// Frame cost on the machine's GL (llvmpipe without a GPU): the whole start-up
// runs once in a real window, then whole frames (shadow maps, reflection and
// both sets of passes, since the animation marks the maps dirty every frame)
// and single animation steps are timed.
// Needs an X display; run from anywhere, it finds the generated images itself.
#include <benchmark/benchmark.h>

#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/Settings.h"
#include "app/Startup.h"
#include "core/CommandLine.h"
#include "input/Callbacks.h"
#include "render/Animation.h"
#include "render/FrameLoop.h"
#include "scene/Lights.h"

namespace {

bool startProgram() {
    static bool started = false;
    static bool ok = false;
    if (started) return ok;
    started = true;
    if (!std::getenv("DISPLAY") || chdir(TARNWICK_DATA_DIR) != 0) return false;
    static char name[] = "frame_bench";
    static char* argv[] = {name, nullptr};
    static CommandLine commandLine(1, argv);
    ok = initialize(commandLine, argv) == 0;
    return ok;
}

// The window at width x height with count lights, as the keys and a
// resize would leave it.
void setUpFrame(int width, int height, int count) {
    glutReshapeWindow(width, height);
    for (int i = 0; i < 3; ++i) glutMainLoopEvent();
    reshape(width, height);
    lightCount = count;
    configureLights();
}

void timeFrames(benchmark::State& state, int width, int height, int count) {
    if (!startProgram()) {
        state.SkipWithError("needs an X display and the generated images");
        return;
    }
    setUpFrame(width, height, count);
    for (auto _ : state) {
        onDisplay();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

}  // namespace

// The default scene: two spot lights, every effect on.
static void defaultFrame480(benchmark::State& state) { timeFrames(state, 480, 480, 2); }
BENCHMARK(defaultFrame480)->Unit(benchmark::kMillisecond)->UseRealTime();

// Four spot lights, every effect on, a larger window.
static void fourLightFrame1024x768(benchmark::State& state) { timeFrames(state, 1024, 768, 4); }
BENCHMARK(fourLightFrame1024x768)->Unit(benchmark::kMillisecond)->UseRealTime();

static void animationStep(benchmark::State& state) {
    if (!startProgram()) {
        state.SkipWithError("needs an X display and the generated images");
        return;
    }
    for (auto _ : state) advanceAnimation(true);
}
BENCHMARK(animationStep)->Unit(benchmark::kMicrosecond);
