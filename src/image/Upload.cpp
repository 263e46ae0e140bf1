/*
 * Turns Bitmaps into mipmapped GL textures and merges a second image in as alpha. uploadMipmaps
 * works on a private copy, shrinks it to the GL's size limit, halves it down to 1 x 1 with GLU,
 * and uploads once the whole chain exists. The component count is passed along with each Bitmap
 * and has to match its pixels. Pixel-store settings are changed just for the duration of the calls
 * that need them.
 */
#include "image/Upload.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <cstring>

namespace {

// Enough for the largest Bitmap: a side of 65535 halves through 32767, 16383 and so on to 1 in
// exactly 16 levels.
constexpr int kMaxLevels = 16;

// A 5 x 3 RGB image gets (5 + 4) x 3 x 3 = 81 bytes where its packed pixels take 45.
std::size_t roomyBytes(int width, int height, int components) {
    return (std::size_t(width) + 4) * std::size_t(height) * std::size_t(components);
}

// Bitmap rows are packed, so GL and GLU must not expect rows padded to four
// bytes (a 2-pixel RGB row would otherwise be read skewed). Saved and
// restored around every call that reads or writes pixels.
struct PackedRows {
    PackedRows() {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        // Pack governs what gluScaleImage writes, unpack what it and glTexImage2D read, so both
        // are needed.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~PackedRows() { glPopClientAttrib(); }
};

}  // namespace

unsigned pixelFormatFor(int components) {
    if (components == 1) return GL_ALPHA;
    if (components == 2) return GL_LUMINANCE_ALPHA;
    if (components == 3) return GL_RGB;
    return GL_RGBA;
}

Bitmap* copyBitmap(const Bitmap* bitmap, int components) {
    Bitmap* copy = newBitmap(bitmap->width, bitmap->height,
                             roomyBytes(bitmap->width, bitmap->height, components));
    if (!copy) return nullptr;
    // Rows stay packed at the front of the buffer; the extra room lies after the last one.
    std::memcpy(copy->pixels, bitmap->pixels,
                std::size_t(bitmap->width) * bitmap->height * components);
    return copy;
}

// Takes over the Bitmap in slot and frees it on success. On failure slot is untouched and still
// valid, which uploadMipmaps relies on.
int scaleBitmap(Bitmap*& slot, int newWidth, int newHeight, int components) {
    Bitmap* scaled = newBitmap(newWidth, newHeight, roomyBytes(newWidth, newHeight, components));
    if (!scaled) return -1;
    GLint result;
    {
        PackedRows packed;
        result =
            gluScaleImage(pixelFormatFor(components), slot->width, slot->height, GL_UNSIGNED_BYTE,
                          slot->pixels, newWidth, newHeight, GL_UNSIGNED_BYTE, scaled->pixels);
    }
    if (result != 0) {
        freeBitmap(scaled);
        return result;
    }
    freeBitmap(slot);
    slot = scaled;
    return 0;
}

int uploadMipmaps(const Bitmap* bitmap, int internalFormat, int components) {
    Bitmap* levels[kMaxLevels] = {};
    levels[0] = copyBitmap(bitmap, components);
    if (!levels[0]) return GLU_OUT_OF_MEMORY;

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Each side is limited on its own, so proportions can change: with a limit of 2048, 4096 x
    // 1024 becomes 2048 x 1024. If the query leaves maxSize at 0, no limit applies.
    if (maxSize > 0 && (levels[0]->width > maxSize || levels[0]->height > maxSize)) {
        int width = levels[0]->width > maxSize ? maxSize : levels[0]->width;
        int height = levels[0]->height > maxSize ? maxSize : levels[0]->height;
        scaleBitmap(levels[0], width, height, components);  // unscaled copy stays on failure
    }

    PackedRows packed;
    GLenum format = pixelFormatFor(components);
    int result = 0;
    int count = 1;
    // Each level is made from the one before, and a side that reaches 1 stays there: 5 x 2, 2 x 1,
    // 1 x 1.
    while (count < kMaxLevels && (levels[count - 1]->width > 1 || levels[count - 1]->height > 1)) {
        const Bitmap* from = levels[count - 1];
        int width = from->width / 2 > 1 ? from->width / 2 : 1;
        int height = from->height / 2 > 1 ? from->height / 2 : 1;
        Bitmap* next = newBitmap(width, height, roomyBytes(width, height, components));
        if (!next) {
            result = GLU_OUT_OF_MEMORY;
            break;
        }
        // Entered in the array before scaling, so the cleanup loop frees it even when
        // gluScaleImage fails.
        levels[count++] = next;
        result = gluScaleImage(format, from->width, from->height, GL_UNSIGNED_BYTE, from->pixels,
                               width, height, GL_UNSIGNED_BYTE, next->pixels);
        if (result != 0) break;
    }
    // Nothing is uploaded after an error, so the bound texture never gets part of a chain.
    if (result == 0)
        for (int level = 0; level < count; ++level)
            glTexImage2D(GL_TEXTURE_2D, level, internalFormat, levels[level]->width,
                         levels[level]->height, 0, format, GL_UNSIGNED_BYTE, levels[level]->pixels);
    for (int level = 0; level < count; ++level) freeBitmap(levels[level]);
    return result;
}

// Expects 3 components in both images. Width and height stay the same while the buffer grows to 4
// bytes per pixel, so the caller must use 4 from here on; on failure colour is unchanged.
int addAlphaFromImage(Bitmap* colour, const Bitmap* alpha) {
    int width = colour->width;
    int height = colour->height;
    unsigned char* rgba =
        static_cast<unsigned char*>(std::malloc(std::size_t(width) * height * 4 + 1));
    if (!rgba) return -1;
    const float kBlue = 0.11f, kGreen = 0.59f, kRed = 0.3f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* in = colour->pixels + (std::size_t(y) * width + x) * 3;
            unsigned char* out = rgba + (std::size_t(y) * width + x) * 4;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0;  // beyond a smaller alpha image: no gloss
            if (x < alpha->width && y < alpha->height) {
                // Indexed by the alpha image's own width, as the two are aligned at the first
                // pixel and not scaled to each other. Pixel (1, 1) is at byte 9 in a 2-pixel-wide
                // alpha but at byte 15 in a 4-pixel-wide colour image.
                const unsigned char* a = alpha->pixels + (std::size_t(y) * alpha->width + x) * 3;
                double sum = double(a[2]) * double(kBlue) + double(a[1]) * double(kGreen) +
                             double(a[0]) * double(kRed);
                // Cut, not rounded: the float weights add up to slightly under 1, so white (255)
                // gives 254.
                out[3] = static_cast<unsigned char>(static_cast<int>(sum));
            }
        }
    }
    // Freed after the loop, which reads from the old buffer up to its last pixel.
    std::free(colour->pixels);
    colour->pixels = rgba;
    return 0;
}
