// Start-up cost of the images: decoding the binary and ASCII PNM forms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "image/Pnm.h"

namespace {

// The "# generated" line makes the decoder step over a header comment as well. Both dimensions are
// side, and components is 3 for P6 and 1 for P5, so the sample count agrees with the magic.
std::string binaryImage(int side, const char* magic, int components) {
    std::string file = std::string(magic) + "\n# generated\n" + std::to_string(side) + " " +
                       std::to_string(side) + "\n255\n";
    // The cast keeps the low byte, so sample 37 (259) is stored as 3.
    for (int i = 0; i < side * side * components; ++i) file += static_cast<char>(i * 7);
    return file;
}

std::string asciiImage(int side) {
    std::string file = "P3\n" + std::to_string(side) + " " + std::to_string(side) + "\n15\n";
    // Samples cycle from 0 to 15, within the declared maximum, mixing one-digit and two-digit
    // numbers.
    for (int i = 0; i < side * side * 3; ++i) file += std::to_string(i % 16) + " ";
    return file;
}

// The file is built once by the caller, outside the timed loop; opening, closing and freeing are
// timed with the decoding.
void decode(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        // The stream reads straight from the string's bytes; mode "rb" never writes, which is what
        // makes the const_cast acceptable.
        std::FILE* memory = fmemopen(const_cast<char*>(file.data()), file.size(), "rb");
        Bitmap* bitmap = readPnm(memory);
        std::fclose(memory);
        benchmark::DoNotOptimize(bitmap);
        freeBitmap(bitmap);
    }
    // Throughput counts encoded bytes, header included, not pixels.
    state.SetBytesProcessed(state.iterations() * static_cast<long>(file.size()));
}

}  // namespace

static void decodeP6(benchmark::State& state) {
    decode(state, binaryImage(static_cast<int>(state.range(0)), "P6", 3));
}
BENCHMARK(decodeP6)->Arg(256)->Arg(512);

static void decodeP5(benchmark::State& state) {
    decode(state, binaryImage(static_cast<int>(state.range(0)), "P5", 1));
}
BENCHMARK(decodeP5)->Arg(512);

static void decodeP3(benchmark::State& state) {
    decode(state, asciiImage(static_cast<int>(state.range(0))));
}
BENCHMARK(decodeP3)->Arg(256);
