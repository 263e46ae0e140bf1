// Draws the program's six texture images into the directory given as the
// only argument. Everything is integer-seeded and procedural, so every
// build writes the same bytes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/Glyphs.h"

namespace {

// Computes pictures pixel by pixel in memory and saves them as PNM files. Each draw function fills
// an Image, row by row with the channels side by side, through set(), which takes colours from 0
// to 1; main hands the result to writePnm. Noise is a pure function of position and seed, so the
// order of drawing does not change it. The floor's colour and gloss pictures share their size and
// the isGrout test, which keeps their tile edges aligned. The help picture is built from glyph
// patterns by drawText.
struct Image {
    int width;
    int height;
    int channels;  // 1 grey, 3 RGB
    std::vector<unsigned char> data;

    // The size_t cast comes first so that the whole product is computed in that type. The zero
    // fill makes a new image black, which drawHelp relies on for its background.
    Image(int w, int h, int c) : width(w), height(h), channels(c), data(size_t(w) * h * c, 0) {}
    // There is no bounds check, so callers stay inside the image; drawText clips for this reason.
    unsigned char* at(int x, int y) { return &data[(size_t(y) * width + x) * channels]; }
    void set(int x, int y, double r, double g, double b) {
        unsigned char* p = at(x, y);
        p[0] = toByte(r);
        // A grey image keeps r alone, so its callers pass the same value three times.
        if (channels == 3) {
            p[1] = toByte(g);
            p[2] = toByte(b);
        }
    }
    static unsigned char toByte(double v) {
        if (v <= 0.0) return 0;
        if (v >= 1.0) return 255;
        // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The tests above keep
        // the value in range, since converting an out-of-range double is undefined.
        return static_cast<unsigned char>(v * 255.0 + 0.5);
    }
};

// Binary PNM; bottomUp writes the last row first, for pictures whose first
// file row lands at the bottom of a quad. Written beside the target and
// renamed over it, so a test copying the data while the build redraws it
// never sees a half-written file.
bool writePnm(const std::string& path, const Image& image, bool bottomUp) {
    // In the same folder as the target, so the rename stays within one file system.
    std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P%d\n# Tarnwick texture\n%d %d\n255\n", image.channels == 3 ? 6 : 5,
                 image.width, image.height);
    size_t rowBytes = size_t(image.width) * image.channels;
    for (int row = 0; row < image.height; ++row) {
        // With 512 rows and bottomUp, file row 0 takes image row 511.
        int y = bottomUp ? image.height - 1 - row : row;
        std::fwrite(&image.data[size_t(y) * rowBytes], 1, rowBytes, file);
    }
    bool written = !std::ferror(file);
    // fclose stands first so that it runs even after an earlier error. It also flushes the last
    // buffered bytes, so a full disk may show up only here. ferror has to be read before it, while
    // the stream still exists.
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(partial.c_str(), path.c_str()) == 0) return true;
    // Reached after a failed write or a failed rename; the old target is left as it was.
    std::remove(partial.c_str());
    return false;
}

// Goes from 0 at edge0 to 1 at edge1, level at both ends. For edges 0.9 and 1.0, x = 0.925 gives t
// = 0.25 and a result of about 0.156. The edges must differ, or the division is by zero.
double smoothstep(double edge0, double edge1, double x) {
    double t = (x - edge0) / (edge1 - edge0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

// Lattice value in [0, 1) from integer coordinates.
double hash(int x, int y, unsigned seed) {
    // Unsigned arithmetic wraps by definition, so overflow here is harmless and repeatable. The
    // shifts below carry high bits into the low ones, which are the ones kept.
    unsigned h = seed * 0x9E3779B9u ^ unsigned(x) * 0x85EBCA6Bu ^ unsigned(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps 24 bits and divides by 2 to the 24th, so the largest result stays just below 1.
    return (h & 0xFFFFFF) / double(0x1000000);
}

// Smooth noise with cells of size cell, repeating every period pixels.
double valueNoise(double x, double y, int cell, int period, unsigned seed) {
    // period must be a multiple of cell for the pattern to close without a seam, and at least one
    // cell long, or the remainders below divide by zero.
    int cells = period / cell;
    double fx = x / cell, fy = y / cell;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    double tx = smoothstep(0, 1, fx - x0), ty = smoothstep(0, 1, fy - y0);
    auto corner = [&](int cx, int cy) {
        // Wraps the lattice: with 16 cells, corner 16 becomes 0, so the right edge blends into the
        // left. The added cells handle negative input, since -1 % 16 is -1 in C++ and becomes 15.
        return hash(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    double top = corner(x0, y0) * (1 - tx) + corner(x0 + 1, y0) * tx;
    double bottom = corner(x0, y0 + 1) * (1 - tx) + corner(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// The weights add up to 1, so the result keeps the noise's range of 0 to 1. It uses seed to seed +
// 2, so callers wanting unrelated patterns need seeds at least three apart, as 11 and 23 are.
// period must be a multiple of 32.
double turbulence(double x, double y, int period, unsigned seed) {
    return 0.5 * valueNoise(x, y, 32, period, seed) + 0.3 * valueNoise(x, y, 16, period, seed + 1) +
           0.2 * valueNoise(x, y, 8, period, seed + 2);
}

// Whole turns are dropped first, so hue 1 equals hue 0. Each channel is a clipped triangle over
// six sectors: hue 0 gives pure red, and hue 1/3 gives h = 2, pure green.
void hueToRgb(double hue, double& r, double& g, double& b) {
    double h = (hue - std::floor(hue)) * 6.0;
    r = std::fabs(h - 3.0) - 1.0;
    g = 2.0 - std::fabs(h - 2.0);
    b = 2.0 - std::fabs(h - 4.0);
    r = r < 0 ? 0 : (r > 1 ? 1 : r);
    g = g < 0 ? 0 : (g > 1 ? 1 : g);
    b = b < 0 ? 0 : (b > 1 ? 1 : b);
}

// Distance from the image centre in units of the given radius.
double radius(const Image& image, int x, int y, double pixels) {
    // Measures from pixel centres: in a 256-wide image, columns 127 and 128 lie at -0.5 and +0.5,
    // which keeps the shapes symmetrical.
    double dx = x + 0.5 - image.width / 2.0, dy = y + 0.5 - image.height / 2.0;
    return std::sqrt(dx * dx + dy * dy) / pixels;
}

// A soft warm disc, black from the rim outwards.
Image drawSpot() {
    Image image(256, 256, 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double r = radius(image, x, y, 118.0);
            // The test for r >= 1 also keeps pow away from a negative base, which gives NaN with a
            // fractional exponent. Halfway out, 0.75 to the power 1.5 gives about 0.65.
            double i = r >= 1.0 ? 0.0 : std::pow(1.0 - r * r, 1.5);
            image.set(x, y, i, 0.96 * i, 0.86 * i);
        }
    return image;
}

// A round window: a ring and four by four panes behind black bars.
Image drawSpot2() {
    Image image(256, 256, 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double r = radius(image, x, y, 118.0);
            double rim = 1.0 - smoothstep(0.9, 1.0, r);
            // For x this marks 66 to 71, 130 to 135 and 194 to 199. It also marks 0 to 7, as the
            // remainders of -2 and -1 are negative, but that strip lies outside the disc.
            bool bar = (x - 2) % 64 < 6 || (y - 2) % 64 < 6;  // bars at 0, 64, 128, 192
            bool ring = r > 0.76 && r < 0.82;
            double i = (bar || ring) ? 0.0 : rim * (1.0 - 0.35 * r * r);
            image.set(x, y, 0.78 * i, 0.88 * i, i);
        }
    return image;
}

// Diagonal rainbow bands over an eight by eight checker, repeating seamlessly.
Image drawObject() {
    Image image(256, 256, 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The hue period equals the image size, so column 255 is followed by the hue of column
            // 0 when the picture repeats.
            double hue = ((x + y) % 256) / 256.0;
            double r, g, b;
            hueToRgb(hue, r, g, b);
            bool light = ((x / 32) + (y / 32)) % 2 == 0;
            double value = light ? 1.0 : 0.62;
            double saturation = light ? 0.75 : 1.0;
            bool line = x % 32 == 0 || y % 32 == 0;
            double cx = x % 32 - 15.5, cy = y % 32 - 15.5;
            bool dot = cx * cx + cy * cy < 36.0;
            if (line) value = 0.15;
            if (dot && !line) saturation = 0.2;
            // Lower saturation mixes in white before value darkens the result: a channel at 0 with
            // saturation 0.75 and value 1 becomes 0.25.
            r = value * (1 - saturation + saturation * r);
            g = value * (1 - saturation + saturation * g);
            b = value * (1 - saturation + saturation * b);
            image.set(x, y, r, g, b);
        }
    return image;
}

// The size is a multiple of two tiles, so the checker continues across the edges, and of every
// noise cell used with it.
constexpr int kFloorSize = 512;
constexpr int kTileSize = 64;
constexpr int kGroutHalf = 2;

bool isGrout(int x, int y) {
    // Each tile gives up two pixels on every side: remainders 0, 1, 62 and 63 are grout, which
    // makes lines four pixels wide between neighbours.
    int tx = x % kTileSize, ty = y % kTileSize;
    return tx < kGroutHalf || tx >= kTileSize - kGroutHalf || ty < kGroutHalf ||
           ty >= kTileSize - kGroutHalf;
}

// Marble and slate tiles in a checker, joined by grey grout.
Image drawFloor() {
    Image image(kFloorSize, kFloorSize, 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (isGrout(x, y)) {
                double n = 0.05 * valueNoise(x, y, 4, kFloorSize, 7);
                image.set(x, y, 0.33 + n, 0.32 + n, 0.30 + n);
                continue;
            }
            double t = turbulence(x, y, kFloorSize, 11);
            // Slanted sine stripes, bent by the turbulence added to their phase. fabs folds them
            // into 0 to 1, as pow below needs a base that is not negative.
            double vein = std::fabs(std::sin((x + 0.6 * y) * 0.045 + 9.0 * t));
            bool marble = ((x / kTileSize) + (y / kTileSize)) % 2 == 0;
            if (marble) {
                // The small exponent lifts all but the lowest values, 0.1 becoming about 0.5, so
                // dark veins stay thin. The slate's exponent of 4 does the opposite, 0.5 becoming
                // about 0.06, and leaves narrow bright veins.
                double v = 0.78 + 0.14 * std::pow(vein, 0.3) - 0.1 * t;
                image.set(x, y, v, 0.95 * v, 0.86 * v);
            } else {
                double v = 0.22 + 0.12 * std::pow(vein, 4.0) + 0.08 * t;
                image.set(x, y, 0.85 * v, 0.92 * v, v);
            }
        }
    return image;
}

// The floor's gloss map: glossy tiles with a faint mottle, dull grout.
Image drawFloorGloss() {
    Image image(kFloorSize, kFloorSize, 1);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Tiles range from 0.82 to just under 0.98. The seed differs from drawFloor's, so the
            // mottle does not trace the veins.
            double g = isGrout(x, y) ? 0.06 : 0.82 + 0.16 * turbulence(x, y, kFloorSize, 23);
            image.set(x, y, g, g, g);
        }
    return image;
}

struct HelpLine {
    const char* key;          // left column; a heading when description is null
    const char* description;  // right column
};

// An empty key continues the line above it, while a null description makes a heading. Nothing
// checks that the table fits: drawText drops pixels below the image, so surplus lines would vanish
// without an error.
const HelpLine kHelpLines[] = {
    {"Keys", nullptr},
    {"H", "Show / hide this help"},
    {"Esc", "Quit"},
    {"Space", "Pause and step one frame"},
    {"P", "Pause / resume"},
    {"0 - 4", "Lights: 0 (ambient) to 4"},
    {"5 - 8", "Objects: 1 to 4"},
    {"S", "Shadow mapping on / off"},
    {"T / K", "Map filter / depth maps"},
    // The picture is full: D shares R's line, for x's.
    {"R / D", "Reflection / its masking"},
    {"F", "Fresnel effect on / off"},
    {"G", "Gloss mapping on / off"},
    {"L", "Spot / parallel light"},
    {"V", "Atmospheric effect on / off"},
    {"e / E", "Next / previous light view"},
    {"a / A", "Alpha / depth bias up / down"},
    {"u / U", "Anisotropy up / down"},
    {"O / M", "Frame rate text / index maps"},
    // The picture is full: J shares W's line.
    {"W / J", "Save picture / shader passes"},
    {"x / X", "Frame step by step / back"},
    {"Mouse", nullptr},
    {"Left drag", "Rotate the scene"},
    {"Right drag", "Across: light cone"},
    {"", "Up / down: eye distance"},
};

constexpr int kScale = 2;
// The extra column, like the extra row in the line height, is the gap between glyphs, scaled with
// them.
constexpr int kCellWidth = (kGlyphWidth + 1) * kScale;
constexpr int kLineHeight = (kGlyphHeight + 1) * kScale;

void drawText(Image& image, int left, int top, const char* text, const double colour[3]) {
    for (int column = 0; text[column]; ++column) {
        const char* const* rows = glyphRows(text[column]);
        // An unknown character is drawn as a question mark. If that has no glyph either, its cell
        // stays blank and the following text keeps its place.
        if (!rows) rows = glyphRows('?');
        if (!rows) continue;
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
            if (!rows[gy]) continue;
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
                if (rows[gy][gx] != '#') continue;
                for (int sy = 0; sy < kScale; ++sy)
                    for (int sx = 0; sx < kScale; ++sx) {
                        // Each '#' becomes a square of kScale by kScale pixels.
                        int x = left + column * kCellWidth + gx * kScale + sx;
                        int y = top + gy * kScale + sy;
                        if (x >= 0 && x < image.width && y >= 0 && y < image.height)
                            image.set(x, y, colour[0], colour[1], colour[2]);
                    }
            }
        }
    }
}

// The key and mouse reference, light text on black, drawn top row first.
Image drawHelp() {
    Image image(512, 512, 3);
    const double title[3] = {1.0, 0.9, 0.45};
    const double heading[3] = {0.95, 0.75, 0.35};
    const double key[3] = {0.55, 0.9, 1.0};
    const double text[3] = {0.92, 0.92, 0.92};
    const char* const titleText = "Tarnwick - Help";
    // The cast to int keeps the subtraction signed, so a title wider than the image would start
    // left of it and be clipped.
    int titleLeft = (image.width - int(std::strlen(titleText)) * kCellWidth) / 2;
    drawText(image, titleLeft, 8, titleText, title);
    int top = 8 + kLineHeight + 6;
    // Keys start one cell in and descriptions at cell 12, which leaves 11 cells for a key. "Right
    // drag" takes 10, so one stays empty before its description.
    const int left = 16, descriptionLeft = left + 12 * kCellWidth;
    for (const HelpLine& line : kHelpLines) {
        if (!line.description) {
            drawText(image, left, top, line.key, heading);
        } else {
            drawText(image, left + kCellWidth, top, line.key, key);
            drawText(image, descriptionLeft, top, line.description, text);
        }
        top += kLineHeight;
    }
    return image;
}

}  // namespace

// Returns 2 for a wrong call and 1 for a failed write, so a build step can stop on either.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeImages <output directory>\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/";
    // The && chain ends at the first failure: later pictures are neither drawn nor written, while
    // those already renamed into place stay.
    bool ok = writePnm(dir + "spot.ppm", drawSpot(), false) &&
              writePnm(dir + "spot2.ppm", drawSpot2(), false) &&
              writePnm(dir + "object.ppm", drawObject(), false) &&
              writePnm(dir + "floor.ppm", drawFloor(), false) &&
              writePnm(dir + "floor.pgm", drawFloorGloss(), false) &&
              writePnm(dir + "help.ppm", drawHelp(), true);
    if (!ok) {
        std::fprintf(stderr, "makeImages: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
