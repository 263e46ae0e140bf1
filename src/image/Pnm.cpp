/*
 * Turns a PNM stream into a heap Bitmap of 3-component pixels, whatever the colour type. readPnm
 * parses the header through readPnmToken, checks the sizes, allocates a zeroed buffer and hands it
 * to one of three sample readers. These carry on from the file position the header parse left, so
 * nothing may read from the file in between. The outcome goes into the shared lastImageRead, which
 * the next read overwrites, so a caller has to look at it first.
 */
#include "image/Pnm.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

ImageReadReport lastImageRead = {String(), String(), 0, 0};

namespace {

// Counts the terminating zero, so a token holds at most 255 characters.
constexpr int kTokenSize = 256;
constexpr int kMaxSide = 65535;

// Takes an int so that EOF can be passed in; it matches none of these and counts as no space.
bool isPnmSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Consumes the newline as well, so the next read starts on the following line.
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
    // Stops at the first character that is no digit: "12ab" gives 12. Text without digits gives 0,
    // which is how a header value lost to the end of the file reads.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX) {
            // One past INT_MAX, so that negating it gives exactly INT_MIN; a positive value is cut
            // back to INT_MAX below.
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
    // Adding 0.5 rounds positive values to the nearest: 1 of maxval 2 is 127.5 + 0.5 = 128. A
    // sample above maxval wraps: 20 of 15 scales to 340 and is stored as 84.
    double scaled = value * (255.0 / maxval) + 0.5;
    return static_cast<unsigned char>(static_cast<long long>(scaled));
}

// Each reader returns how many samples it read.
std::size_t readAsciiSamples(std::FILE* file, Bitmap* bitmap, int maxval, bool grey) {
    char token[kTokenSize];
    std::size_t pixelCount = std::size_t(bitmap->width) * bitmap->height;
    unsigned char* out = bitmap->pixels;
    std::size_t read = 0;
    // One token per channel, or one per pixel for grey, copied to all three bytes. Returning early
    // at the end of the file leaves the zeros from newBitmap in place.
    for (std::size_t i = 0; i < pixelCount; ++i, out += 3) {
        for (int channel = 0; channel < (grey ? 1 : 3); ++channel) {
            if (readPnmToken(file, token, kTokenSize) == 0) return read;
            ++read;
            unsigned char sample = scaleSample(decimalValue(token), maxval);
            if (grey) out[0] = out[1] = out[2] = sample;
            else out[channel] = sample;
        }
    }
    return read;
}

// Reads a row of single bytes into a scratch buffer and widens each to three equal ones, because
// the file holds a third of what the Bitmap needs.
std::size_t readBinaryGrey(std::FILE* file, Bitmap* bitmap, int maxval) {
    int width = bitmap->width;
    unsigned char* row = static_cast<unsigned char*>(std::malloc(width));
    if (!row) return 0;
    unsigned char* out = bitmap->pixels;
    std::size_t read = 0;
    for (int y = 0; y < bitmap->height; ++y) {
        std::size_t got = std::fread(row, 1, width, file);
        read += got;
        for (std::size_t x = 0; x < got; ++x, out += 3)
            out[0] = out[1] = out[2] = scaleSample(row[x], maxval);
        if (got < std::size_t(width)) break;  // the rest stays 0
    }
    std::free(row);
    return read;
}

std::size_t readBinaryColour(std::FILE* file, Bitmap* bitmap, int maxval) {
    std::size_t rowBytes = std::size_t(bitmap->width) * 3;
    std::size_t total = 0;
    for (int y = 0; y < bitmap->height; ++y) {
        // The total read so far is also the write offset, which works because rows lie without
        // gaps and a short row ends the loop.
        std::size_t got = std::fread(bitmap->pixels + total, 1, rowBytes, file);
        total += got;
        if (got < rowBytes) break;
    }
    // Only the bytes read need scaling: a missing 0 would scale to 0 anyway.
    if (maxval != 255)
        for (std::size_t i = 0; i < total; ++i)
            bitmap->pixels[i] = scaleSample(bitmap->pixels[i], maxval);
    return total;
}

// Nothing decoded, and why.
Bitmap* unreadable(const String& why) {
    lastImageRead = {why, String(), 0, 0};
    return nullptr;
}

}  // namespace

// Consumes the one character that ends a token, or the whole comment if that is '#'. After the
// maxval of a binary file this leaves the position on the first sample byte; skipping further
// whitespace here would swallow samples that happen to have such values.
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
        if (c == '#') skipLine(file);
        else if (!isPnmSpace(c)) break;
    }
    int length = 0;
    for (;;) {
        buffer[length++] = static_cast<char>(c);
        // A full buffer ends the token without reading on, so the rest becomes the next token:
        // with size 4, "12345" comes back as "123" and then "45".
        if (length >= size - 1) break;
        c = std::fgetc(file);
        if (c == EOF || isPnmSpace(c)) break;
        if (c == '#') {
            skipLine(file);
            break;
        }
    }
    buffer[length] = '\0';
    return length;
}

// "P6 4 2 255" gives type 6, width 4, height 2, maxval 255. The numbers are not checked here: a
// missing one arrives as 0 and readPnm rejects it.
int readPnmHeader(std::FILE* file, int& width, int& height, int& maxval) {
    char token[kTokenSize];
    width = height = maxval = 0;
    // The length is tested first, so "P61" fails here instead of passing as P6.
    if (readPnmToken(file, token, kTokenSize) != 2 || token[0] != 'P' || token[1] < '1' ||
        token[1] > '6')
        return 0;
    int type = token[1] - '0';
    readPnmToken(file, token, kTokenSize);
    width = decimalValue(token);
    readPnmToken(file, token, kTokenSize);
    height = decimalValue(token);
    // These two types carry no maxval in their header, so no further token is read.
    if (type == 1 || type == 4) {
        maxval = 1;
    } else {
        readPnmToken(file, token, kTokenSize);
        maxval = decimalValue(token);
    }
    return type;
}

// The caller must keep both sides within 16 bits, as the casts would silently cut larger ones.
Bitmap* newBitmap(int width, int height, std::size_t bytes) {
    Bitmap* bitmap = static_cast<Bitmap*>(std::malloc(sizeof(Bitmap)));
    if (!bitmap) return nullptr;
    bitmap->width = static_cast<std::uint16_t>(width);
    bitmap->height = static_cast<std::uint16_t>(height);
    // calloc may return null for zero bytes, which would look like a lack of memory, hence at
    // least one.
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
    // Computed in size_t, since 65535 x 65535 x 3 is far beyond int. A 20000 x 20000 image needs
    // 1.2 billion bytes and is refused below.
    std::size_t bytes = std::size_t(width) * std::size_t(height) * 3;
    if (bytes > kMaxPixelBytes) {
        String size;
        return unreadable(formatString(size, "too large (%d x %d pixels)", width, height));
    }
    Bitmap* bitmap = newBitmap(width, height, bytes);
    if (!bitmap) return unreadable("out of memory");
    bool grey = type == 2 || type == 5;
    // Grey files hold one sample per pixel: a 4 x 2 P5 has 24 buffer bytes but 8 samples, and if 5
    // are read, 3 are reported missing.
    std::size_t samples = grey ? bytes / 3 : bytes;
    std::size_t read = 0;
    switch (type) {
    case 2: read = readAsciiSamples(file, bitmap, maxval, true); break;
    case 3: read = readAsciiSamples(file, bitmap, maxval, false); break;
    case 5: read = readBinaryGrey(file, bitmap, maxval); break;
    default: read = readBinaryColour(file, bitmap, maxval); break;
    }
    // A short file still counts as decoded: the problem stays empty and the gap shows in the last
    // field alone.
    lastImageRead = {String(), String(), samples, samples - read};
    return bitmap;
}

Bitmap* loadPnmFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return unreadable(std::strerror(errno));
    Bitmap* bitmap = readPnm(file);
    std::fclose(file);
    return bitmap;
}
