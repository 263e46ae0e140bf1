// Frame cost on the machine's GL (llvmpipe without a GPU): the whole start-up
// runs once in a real window, then single frames and animation steps are timed.
// Needs an X display; run from anywhere, it finds the generated images itself.
#include <benchmark/benchmark.h>

#include <GL/glut.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/Startup.h"
#include "core/CommandLine.h"
#include "input/Callbacks.h"
#include "render/Animation.h"
#include "render/FrameLoop.h"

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
    if (ok) reshape(480, 480);
    return ok;
}

}  // namespace

static void drawFrame(benchmark::State& state) {
    if (!startProgram()) {
        state.SkipWithError("needs an X display and the generated images");
        return;
    }
    for (auto _ : state) {
        onDisplay();
        glFinish();
    }
}
BENCHMARK(drawFrame)->Unit(benchmark::kMillisecond);

static void animationStep(benchmark::State& state) {
    if (!startProgram()) {
        state.SkipWithError("needs an X display and the generated images");
        return;
    }
    for (auto _ : state) advanceAnimation(true);
}
BENCHMARK(animationStep)->Unit(benchmark::kMicrosecond);
