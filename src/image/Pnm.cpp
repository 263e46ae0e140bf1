/*
 * Reads PNM files into 8-bit RGB bitmaps on the heap. loadPnmFile opens the path and turns away
 * what is not a regular file, then readPnm parses the header, checks the declared size against
 * fixed limits and the bytes left in the file, allocates a zeroed buffer and hands over to the
 * ASCII or binary sample reader. Both loading functions replace the shared lastImageRead as a
 * whole, on success and on failure, so a caller must use or copy it before the next read. A
 * returned bitmap belongs to the caller, who releases it with freeBitmap.
 */
#include "image/Pnm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/WholeFile.h"

// The braces fill the fields in the order of their declaration, here and in each later assignment;
// a field added in the middle would shift the values.
ImageReadReport lastImageRead = {String(), String(), 0, 0, false, String()};

namespace {

constexpr int kTokenSize = 256;
// The largest side that Bitmap's 16-bit fields can hold.
constexpr int kMaxSide = 65535;

bool isPnmSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skipLine(std::FILE* file) {
    int c;
    do {
        c = std::fgetc(file);
    } while (c != '\n' && c != EOF);
}

// Decimal like atoi, but saturating: a header of 40 digits must not overflow.
int decimalValue(const char* text) {
    while (isPnmSpace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Stopping one past INT_MAX keeps value small however many digits follow: "9999999999"
        // stops at 2147483648 and returns 2147483647. Text without digits gives 0.
        if (value > INT_MAX) {
            value = static_cast<long long>(INT_MAX) + 1;
            break;
        }
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

// Low eight bits of the scaled sample; the product stays far inside 64 bits
// for any int sample, so nothing here is undefined.
unsigned char scaleSample(int value, int maxval) {
    if (maxval == 255) return static_cast<unsigned char>(value);
    // Adding 0.5 rounds to nearest: with maxval 15, a sample of 7 becomes 119; with maxval 65535,
    // 32768 becomes 128.
    double scaled = value * (255.0 / maxval) + 0.5;
    return static_cast<unsigned char>(static_cast<long long>(scaled));
}

// Each reader returns how many samples it read.
std::size_t readAsciiSamples(std::FILE* file, Bitmap* bitmap, int maxval, bool grey) {
    char token[kTokenSize];
    std::size_t pixelCount = std::size_t(bitmap->width) * bitmap->height;
    unsigned char* out = bitmap->pixels;
    std::size_t read = 0;
    for (std::size_t i = 0; i < pixelCount; ++i, out += 3) {
        for (int channel = 0; channel < (grey ? 1 : 3); ++channel) {
            // At the end of the file the remaining pixels keep the zeros newBitmap gave them.
            if (readPnmToken(file, token, kTokenSize) == 0) return read;
            ++read;
            unsigned char sample = scaleSample(decimalValue(token), maxval);
            if (grey) out[0] = out[1] = out[2] = sample;
            else out[channel] = sample;
        }
    }
    return read;
}

// P5 and P6: one byte a sample up to maxval 255, two bytes (the high one
// first) above it, as the format defines them.
std::size_t readBinarySamples(std::FILE* file, Bitmap* bitmap, int maxval, bool grey) {
    const std::size_t sampleBytes = maxval > 255 ? 2 : 1;
    const std::size_t rowSamples = std::size_t(bitmap->width) * (grey ? 1 : 3);
    std::vector<unsigned char> row(rowSamples * sampleBytes);
    unsigned char* out = bitmap->pixels;
    std::size_t read = 0;
    for (int y = 0; y < bitmap->height; ++y) {
        // Dividing drops half a sample at the end of the file: 5 bytes of two-byte samples count
        // as 2.
        std::size_t got = std::fread(row.data(), 1, row.size(), file) / sampleBytes;
        for (std::size_t s = 0; s < got; ++s) {
            // Bytes 1 and 2 make 1 * 256 + 2 = 258, whatever the machine's byte order.
            int value = sampleBytes == 2 ? row[2 * s] << 8 | row[2 * s + 1] : row[s];
            unsigned char sample = scaleSample(value, maxval);
            if (grey) {
                out[0] = out[1] = out[2] = sample;
                out += 3;
            } else {
                *out++ = sample;
            }
        }
        read += got;
        if (got < rowSamples) break;  // the rest stays 0
    }
    return read;
}

// Bytes from here to the end of the file, or -1 when that cannot be told.
long bytesLeft(std::FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return -1;
    // Also covers a failed second ftell, whose -1 is below here. On success the file stands where
    // it stood before.
    return end < here ? -1 : end - here;
}

// Nothing decoded, and why.
Bitmap* unreadable(const String& why) {
    // Returns null so that a caller can report and leave in one statement.
    lastImageRead = {why, String(), 0, 0, false, String()};
    return nullptr;
}

}  // namespace

int readPnmToken(std::FILE* file, char* buffer, int size) {
    if (size < 2) {
        if (size == 1) buffer[0] = '\0';
        return 0;
    }
    int c;
    for (;;) {
        c = std::fgetc(file);
        if (c == EOF) {
            buffer[0] = '\0';
            return 0;
        }
        // A comment before the token is skipped to its line's end, and the search goes on with the
        // next line.
        if (c == '#') skipLine(file);
        else if (!isPnmSpace(c)) break;
    }
    int length = 0;
    for (;;) {
        buffer[length++] = static_cast<char>(c);
        // Leaves before reading another character, so the rest of an overlong token stays in the
        // file and comes back as the next token.
        if (length >= size - 1) break;
        c = std::fgetc(file);
        // Exactly one blank after the token is consumed. Binary samples rely on this: they start
        // right after the blank that ends maxval, and may themselves look like blanks.
        if (c == EOF || isPnmSpace(c)) break;
        if (c == '#') {
            skipLine(file);
            break;
        }
    }
    buffer[length] = '\0';
    return length;
}

int readPnmHeader(std::FILE* file, int& width, int& height, int& maxval) {
    char token[kTokenSize];
    width = height = maxval = 0;
    if (readPnmToken(file, token, kTokenSize) != 2 || token[0] != 'P' || token[1] < '1' ||
        token[1] > '6')
        return 0;
    int type = token[1] - '0';
    // Results are not checked here: at the end of the file the token is empty and its value 0,
    // which readPnm refuses.
    readPnmToken(file, token, kTokenSize);
    width = decimalValue(token);
    readPnmToken(file, token, kTokenSize);
    height = decimalValue(token);
    // P1 and P4 headers have no maxval field; reading one would swallow the first samples.
    if (type == 1 || type == 4) {
        maxval = 1;
    } else {
        readPnmToken(file, token, kTokenSize);
        maxval = decimalValue(token);
    }
    return type;
}

Bitmap* newBitmap(int width, int height, std::size_t bytes) {
    Bitmap* bitmap = static_cast<Bitmap*>(std::malloc(sizeof(Bitmap)));
    if (!bitmap) return nullptr;
    // The casts would cut off larger values, so the caller has to keep both sides within 65535.
    bitmap->width = static_cast<std::uint16_t>(width);
    bitmap->height = static_cast<std::uint16_t>(height);
    // calloc may return null for zero bytes, which would look like a failure, so at least one byte
    // is asked for.
    bitmap->pixels = static_cast<unsigned char*>(std::calloc(bytes ? bytes : 1, 1));
    if (!bitmap->pixels) {
        std::free(bitmap);
        return nullptr;
    }
    return bitmap;
}

void freeBitmap(Bitmap* bitmap) {
    if (!bitmap) return;
    std::free(bitmap->pixels);
    std::free(bitmap);
}

Bitmap* readPnm(std::FILE* file) {
    int width, height, maxval;
    int type = readPnmHeader(file, width, height, maxval);
    if (type == 0) return unreadable("not a PNM file");
    if (type == 1 || type == 4) return unreadable("a P1 or P4 bitmap, which is not read");
    // Sizes must fit the 16-bit fields and a maxval of 0 cannot scale.
    String header;
    formatString(header, "bad header (width %d, height %d, maxval %d)", width, height, maxval);
    if (width <= 0 || width > kMaxSide || height <= 0 || height > kMaxSide || maxval <= 0)
        return unreadable(header);
    // Computed in size_t because 65535 x 65535 alone overflows an int.
    std::size_t bytes = std::size_t(width) * std::size_t(height) * 3;
    if (bytes > kMaxPixelBytes) {
        String size;
        return unreadable(formatString(size, "too large (%d x %d pixels)", width, height));
    }
    // A file holding far less than its header promises is broken, not an
    // image to spend memory on; a short one with some of its samples still
    // loads, the rest black.
    long left = bytesLeft(file);
    if (left == 0) {
        String broken;
        return unreadable(formatString(
            broken, "broken (a header for %d x %d pixels and no samples)", width, height));
    }
    // A picture of 1000 x 1000 needs 3000000 bytes, above kSmallImageBytes, and 3000000 / 16 =
    // 187500, so fewer than 187500 bytes left refuse it. An unknown length (-1) skips this check.
    if (left > 0 && bytes > kSmallImageBytes && bytes / kMostBytesPerFileByte > std::size_t(left)) {
        String broken;
        return unreadable(formatString(
            broken, "broken (a header for %d x %d pixels and only %ld bytes of samples)", width,
            height, left));
    }
    Bitmap* bitmap = newBitmap(width, height, bytes);
    if (!bitmap) return unreadable("out of memory");
    bool grey = type == 2 || type == 5;
    // A grey file declares one sample a pixel although the bitmap stores three bytes for it.
    std::size_t samples = grey ? bytes / 3 : bytes;
    std::size_t read = 0;
    switch (type) {
    case 2: read = readAsciiSamples(file, bitmap, maxval, true); break;
    case 3: read = readAsciiSamples(file, bitmap, maxval, false); break;
    case 5: read = readBinarySamples(file, bitmap, maxval, true); break;
    default: read = readBinarySamples(file, bitmap, maxval, false); break;
    }
    // A short file still counts as read; only missingSamples tells it from a full one.
    lastImageRead = {String(), String(), samples, samples - read, false, String()};
    return bitmap;
}

Bitmap* loadPnmFile(const char* path) {
    // Opening a FIFO without O_NONBLOCK would wait for a writer for ever.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unreadable(std::strerror(errno));
    struct stat status;
    // Asks about the open descriptor, not the path, so the check and the read concern the same
    // file even if the path changes meanwhile.
    if (fstat(fd, &status) != 0) {
        // close may change errno, so it is saved first.
        int error = errno;
        close(fd);
        return unreadable(std::strerror(error));
    }
    if (const char* kind = specialFileKind(status.st_mode)) {
        close(fd);
        lastImageRead = {
            String("is ") + kind + ", not an image file", String(), 0, 0, true, String()};
        return nullptr;
    }
    // The flag was needed for opening only; the reads go through an ordinary blocking descriptor.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    // Until fdopen succeeds the descriptor is closed by hand; afterwards fclose closes it with the
    // stream.
    if (!file) {
        int error = errno;
        close(fd);
        return unreadable(std::strerror(error));
    }
    Bitmap* bitmap = readPnm(file);
    std::fclose(file);
    return bitmap;
}
