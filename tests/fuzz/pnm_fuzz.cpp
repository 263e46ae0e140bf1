// libFuzzer entry: any byte string handed to the reader as a file must give
// a Bitmap or null, never a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image/Pnm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file) return 0;
    Bitmap* bitmap = readPnm(file);
    std::fclose(file);
    if (bitmap) {
        // Touch the last byte: the buffer must really hold width x height x 3.
        std::size_t bytes = std::size_t(bitmap->width) * bitmap->height * 3;
        volatile unsigned char last = bitmap->pixels[bytes - 1];
        (void)last;
        freeBitmap(bitmap);
    }
    return 0;
}
