// The PNG writer, read back through libpng's own reader.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/PngFile.h"

namespace {

// The process id keeps test runs going on at the same time from sharing a file.
std::string scratchPath(const char* name) {
    return testing::TempDir() + "pngfile_test_" + std::to_string(getpid()) + "_" + name;
}

// The file as 8-bit RGB, top row first; empty when libpng cannot read it.
std::vector<unsigned char> readRgb(const std::string& path, int& width, int& height) {
    png_image image{};
    // libpng refuses the struct unless it is zeroed and carries this version before the read
    // begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Set after the header is read, which fills in the file's own format, and before the size is
    // computed from it: 5 x 3 in RGB gives 45 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    // Written only on success, so after a failed read the caller's zeros remain and its size check
    // fails.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

TEST(PngFile, RoundTripKeepsEveryPixelWithTheTopRowFirst) {
    struct Case {
        int width, height;
    };
    // Odd widths catch a row stride padded to four bytes; 1 x 1 the smallest.
    for (Case c : {Case{5, 3}, Case{1, 1}, Case{64, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<unsigned char> bottomUp;
        // Red follows the column and green the row, so a flipped or shifted image shows. The
        // largest values, 189, 100 and 255, fit a byte.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                bottomUp.insert(bottomUp.end(), {static_cast<unsigned char>(x * 3),
                                                 static_cast<unsigned char>(y * 50),
                                                 static_cast<unsigned char>(255 - x - y)});
        std::string path = scratchPath("round.png");
        ASSERT_EQ(writePng(path.c_str(), c.width, c.height, bottomUp.data()), 0);
        int width = 0, height = 0;
        std::vector<unsigned char> topDown = readRgb(path, width, height);
        // Removed before the assertions, which may leave the test early.
        std::remove(path.c_str());
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        const size_t stride = static_cast<size_t>(c.width) * 3;
        // File row y must equal input row height - 1 - y: for 5 x 3 the stride is 15, and file row
        // 0 matches input bytes 30 to 44.
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(std::vector<unsigned char>(topDown.begin() + y * stride,
                                                 topDown.begin() + (y + 1) * stride),
                      std::vector<unsigned char>(bottomUp.begin() + (c.height - 1 - y) * stride,
                                                 bottomUp.begin() + (c.height - y) * stride))
                << "file row " << y;
    }
}

TEST(PngFile, FailuresReportAndLeaveNoFile) {
    const unsigned char pixel[3] = {1, 2, 3};
    EXPECT_NE(writePng((testing::TempDir() + "no-such-folder/x.png").c_str(), 1, 1, pixel), 0);
    std::string path = scratchPath("empty.png");
    EXPECT_NE(writePng(path.c_str(), 0, 5, pixel), 0);
    EXPECT_NE(writePng(path.c_str(), 1, 1, nullptr), 0);
    // Both rejected calls used this path, so one failed open covers the zero width and the null
    // pixels.
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

}  // namespace
