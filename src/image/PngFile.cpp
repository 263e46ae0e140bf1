#include "image/PngFile.h"

#include <GL/gl.h>
#include <png.h>

#include <csetjmp>

#include "base/Settings.h"
#include "platform/WholeFile.h"

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

// The whole file in memory first, so that the disk sees one short write.
// libpng reports through longjmp; everything it needs lives outside that frame.
bool encodeRows(std::vector<unsigned char>& bytes, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int writePng(const char* path, int width, int height, const unsigned char* bottomUpRgb) {
    String problem;
    return writePng(path, width, height, bottomUpRgb, problem);
}

int writePng(const char* path, int width, int height, const unsigned char* bottomUpRgb,
             String& problem) {
    if (width < 1 || height < 1 || !bottomUpRgb) {
        problem = "no picture";
        return 1;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    const size_t stride = static_cast<size_t>(width) * 3;
    // PNG stores the top row first.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(bottomUpRgb + static_cast<size_t>(height - 1 - y) * stride);
    std::vector<unsigned char> bytes;
    if (!encodeRows(bytes, width, height, rows.data())) {
        problem = "libpng could not encode it";
        return 1;
    }
    problem = writeWholeFile(path, bytes.data(), bytes.size()).c_str();
    return problem.length == 0 ? 0 : 1;
}

std::vector<unsigned char> readFramePixels(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    // Leaves the read buffer and the pack alignment as they were.
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // The buffer the frame went to: a double-buffered window's back, a single
    // one's front, the off-screen surface's only one.
    GLint drawn = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawn);
    glReadBuffer(static_cast<GLenum>(drawn));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();
    glPopAttrib();
    return pixels;
}

int saveFramePng(const char* path, int width, int height, String& problem) {
    if (width < 1 || height < 1) {
        problem = "no picture";
        return 1;
    }
    std::vector<unsigned char> pixels = readFramePixels(width, height);
    return writePng(path, width, height, pixels.data(), problem);
}
