// How the capacity rule pays off: appends, formatting and the option scan.
#include <benchmark/benchmark.h>

#include "core/CommandLine.h"
#include "core/String.h"

static void appendBytes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A fresh String each iteration, so growing from empty is timed every time and not just
        // once.
        String s;
        for (int i = 0; i < n; ++i) s += 'x';
        benchmark::DoNotOptimize(s.data);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(appendBytes)->Arg(63)->Arg(4096)->Arg(65536);

static void formatFrameRate(benchmark::State& state) {
    // Kept outside the loop: from the second iteration on, formatting goes into a String that
    // already holds a result.
    String out;
    float fps = 59.94f;
    for (auto _ : state) {
        formatString(out, "%7.2f FPS", fps);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(formatFrameRate);

static void readOptions(benchmark::State& state) {
    char a0[] = "tarnwick", a1[] = "-w", a2[] = "640", a3[] = "-LL", a4[] = "-FPS", a5[] = "-t",
         a6[] = "Demo", a7[] = "-geometry", a8[] = "10x10";
    char* argv[] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, nullptr};
    for (auto _ : state) {
        // Rebuilt each iteration because taking an option uses up its words. The count of 9 leaves
        // out the closing nullptr; -LL and -geometry match none of the three calls.
        CommandLine line(9, argv);
        int width = line.takeInt("-width", 480, 2);
        int fps = line.takeFlag("-FPS", 2);
        String title = line.takeString("-title", "base", 2);
        // The sum uses all three results, so no lookup can be dropped as dead code.
        benchmark::DoNotOptimize(width + fps + title.length);
    }
}
BENCHMARK(readOptions);
