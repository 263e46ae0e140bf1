// The gloss texture's alpha from the alpha image: weighting, row strides and
// images smaller than the colour image.
#include "image/Upload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Feeds small hand-written images to addAlphaFromImage and compares the four-byte pixels it leaves
// in the colour bitmap. This helper packs the bytes as three per pixel with no row padding, so the
// list must hold 3 * width * height values. The caller frees each bitmap.
Bitmap* image(int width, int height, const std::vector<unsigned char>& rgb) {
    Bitmap* bitmap = newBitmap(width, height, rgb.size());
    std::memcpy(bitmap->pixels, rgb.data(), rgb.size());
    return bitmap;
}

// Weights of 0.30, 0.59 and 0.11 fit these cases: (100, 50, 200) gives 30 + 29.5 + 22 = 81.5,
// stored as 81, where rounding would give 82.
TEST(AddAlpha, WeighsTheAlphaImageAndTruncates) {
    struct Case {
        unsigned char r, g, b;
        int alpha;
    };
    // Single-precision weights sum to just under one: grey v gives v - 1.
    // clang-format off
    const Case cases[] = {
        {0, 0, 0, 0},       {1, 1, 1, 0},       {2, 2, 2, 1},     {128, 128, 128, 127},
        {255, 255, 255, 254}, {255, 0, 0, 76},  {0, 255, 0, 150}, {0, 0, 255, 28},
        {100, 50, 200, 81},
    };
    // clang-format on
    for (const Case& c : cases) {
        Bitmap* colour = image(1, 1, {10, 20, 30});
        Bitmap* alpha = image(1, 1, {c.r, c.g, c.b});
        // The fourth byte exists only after this succeeds, hence ASSERT before pixels[3] is read.
        ASSERT_EQ(addAlphaFromImage(colour, alpha), 0);
        EXPECT_EQ(colour->pixels[0], 10);
        EXPECT_EQ(colour->pixels[1], 20);
        EXPECT_EQ(colour->pixels[2], 30);
        EXPECT_EQ(colour->pixels[3], c.alpha) << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b);
        freeBitmap(colour);
        freeBitmap(alpha);
    }
}

// The second row of the alpha image starts at pixel 3. Stepping by the colour image's width of 2
// would read the 99 there and give 98 in place of 69.
TEST(AddAlpha, UsesTheAlphaImagesOwnRowStride) {
    Bitmap* colour = image(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Wider and taller than the colour image; grey 50, 60 | 70, 80 in its top left.
    std::vector<unsigned char> grey = {50, 60, 99, 70, 80, 99, 99, 99, 99};
    std::vector<unsigned char> rgb;
    for (unsigned char v : grey) rgb.insert(rgb.end(), {v, v, v});
    Bitmap* alpha = image(3, 3, rgb);
    ASSERT_EQ(addAlphaFromImage(colour, alpha), 0);
    EXPECT_EQ(colour->width, 2);
    EXPECT_EQ(colour->height, 2);
    const unsigned char expected[] = {1, 2, 3, 49, 4, 5, 6, 59, 7, 8, 9, 69, 10, 11, 12, 79};
    EXPECT_EQ(std::vector<unsigned char>(colour->pixels, colour->pixels + 16),
              std::vector<unsigned char>(expected, expected + 16));
    freeBitmap(colour);
    freeBitmap(alpha);
}

// Only the top left pixel has an alpha counterpart. The other three must get 0, not bytes from
// past the end of the one-pixel image.
TEST(AddAlpha, GivesNoGlossBeyondASmallerAlphaImage) {
    Bitmap* colour = image(2, 2, std::vector<unsigned char>(12, 200));
    Bitmap* alpha = image(1, 1, {255, 255, 255});
    ASSERT_EQ(addAlphaFromImage(colour, alpha), 0);
    EXPECT_EQ(colour->pixels[3], 254);
    EXPECT_EQ(colour->pixels[7], 0);
    EXPECT_EQ(colour->pixels[11], 0);
    EXPECT_EQ(colour->pixels[15], 0);
    freeBitmap(colour);
    freeBitmap(alpha);
}

}  // namespace
