// The PNM reader: pixels, tokens, headers, the file search order and the
// reasons it gives when a file cannot be used.
#include "image/Pnm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Runs the reader on bytes held in memory by way of an anonymous temporary file. The caller owns
// the returned bitmap and passes it to freeBitmap. What the reader had to say about the same bytes
// stays in lastImageRead until the next read, so check it before decoding again.
Bitmap* decode(const std::string& bytes) {
    std::FILE* file = std::tmpfile();
    // The size comes from the string, not from a terminator, so zero bytes among binary samples
    // reach the file.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Going back to the start also makes the switch from writing to reading valid on this one
    // stream.
    std::rewind(file);
    Bitmap* bitmap = readPnm(file);
    std::fclose(file);
    return bitmap;
}

// Copies the pixels out as a vector, so that a mismatch prints whole. It counts three bytes a
// pixel with no padding between rows. The size_t cast comes first so that the product is not
// computed in int. The bitmap must not be null, so callers assert that beforehand.
Bytes pixelsOf(const Bitmap* bitmap) {
    return Bytes(bitmap->pixels, bitmap->pixels + size_t(bitmap->width) * bitmap->height * 3);
}

// One file that must decode. The expected pixels are three bytes each even for the grey types, so
// a P5 sample of 16 is listed as 16, 16, 16.
struct DecodeCase {
    const char* what;
    std::string file;
    int width, height;
    Bytes pixels;
};

// GoogleTest finds this overload by the argument's type and shows the case's description when it
// prints a parameter, instead of a dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class Decodes : public testing::TestWithParam<DecodeCase> {};

// Compares the size before the pixels, so a misread header shows up as a wrong width or height and
// not just as a differing array.
TEST_P(Decodes, GivesThePixels) {
    const DecodeCase& c = GetParam();
    Bitmap* bitmap = decode(c.file);
    // Has to be fatal, since the lines below dereference the bitmap.
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
    EXPECT_EQ(pixelsOf(bitmap), c.pixels);
    freeBitmap(bitmap);
}

// Samples for two colour pixels, 1 2 3 and 254 253 252. They sit near both ends of the byte range,
// so a sign error or an unwanted scaling at maxval 255 would change them.
const std::string kBinaryColour("\x01\x02\x03\xfe\xfd\xfc", 6);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pnm, Decodes,
    testing::Values(
        DecodeCase{"plain P6", "P6 2 1 255\n" + kBinaryColour, 2, 1, {1, 2, 3, 254, 253, 252}},
        DecodeCase{"comments between every token",
                   "P6\n# a comment\n2\n#another\n# and one more\n1 # after height\n255\n" +
                       kBinaryColour,
                   2, 1, {1, 2, 3, 254, 253, 252}},
        DecodeCase{"comment glued to the magic", "P6#c\n2 1 255\n" + kBinaryColour, 2, 1,
                   {1, 2, 3, 254, 253, 252}},
        DecodeCase{"binary data starting with blank and newline",
                   std::string("P6 2 1 255\n \n\t#\r\v", 17), 2, 1, {' ', '\n', '\t', '#', '\r', '\v'}},
        DecodeCase{"binary data starting with '#'", "P6\n1 1\n255\n#\n ", 1, 1, {'#', '\n', ' '}},
        DecodeCase{"P2 maxval 15", "P2 3 1 15\n15 7 8\n", 3, 1, {255, 255, 255, 119, 119, 119, 136, 136, 136}},
        DecodeCase{"P3 sample above maxval keeps the low byte", "P3 1 1 255 300 255 0", 1, 1, {44, 255, 0}},
        DecodeCase{"P3 comments among samples", "P3 1 2 255 1#x\n 2 3 # y\n4 5\n#z\n6", 1, 2,
                   {1, 2, 3, 4, 5, 6}},
        DecodeCase{"P5 expands grey", std::string("P5 3 1 255\n\x10\x80\x00", 14), 3, 1,
                   {16, 16, 16, 128, 128, 128, 0, 0, 0}},
        DecodeCase{"P5 maxval 15 scales", std::string("P5 2 1 15\n\x0f\x01", 12), 2, 1,
                   {255, 255, 255, 17, 17, 17}},
        DecodeCase{"P6 maxval 1 scales", std::string("P6 1 1 1\n\x01\x00\x01", 12), 1, 1, {255, 0, 255}},
        // Above maxval 255 binary samples take two bytes, the high one first.
        DecodeCase{"P6 maxval 1000 reads two-byte samples",
                   std::string("P6 2 1 1000\n\x03\xe8\x01\xf4\x00\x00\x00\x64\x01\xf4\x01\x00", 24),
                   2, 1, {255, 128, 0, 26, 128, 65}},
        DecodeCase{"P5 maxval 65535 reads two-byte samples",
                   std::string("P5 3 1 65535\n\xff\xff\x80\x00\x00\xff", 19), 3, 1,
                   {255, 255, 255, 128, 128, 128, 1, 1, 1}},
        DecodeCase{"P5 maxval 256 at the edge of one byte",
                   std::string("P5 2 1 256\n\x01\x00\x00\x80", 15), 2, 1,
                   {255, 255, 255, 128, 128, 128}},
        DecodeCase{"P5 maxval 255 stays one byte a sample",
                   std::string("P5 2 1 255\n\x01\x00", 13), 2, 1, {1, 1, 1, 0, 0, 0}},
        DecodeCase{"truncated two-byte P6: a lone last byte is missing",
                   std::string("P6 1 1 65535\n\xff\xff\x80", 16), 1, 1, {255, 0, 0}},
        DecodeCase{"P2 maxval 1000 rounds", "P2 2 1 1000 500 1000", 2, 1, {128, 128, 128, 255, 255, 255}},
        DecodeCase{"truncated P3 leaves black", "P3 2 2 255\n1 2 3 4 5", 2, 2,
                   {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
        DecodeCase{"truncated P2", "P2 2 2 255\n9 8", 2, 2, {9, 9, 9, 8, 8, 8, 0, 0, 0, 0, 0, 0}},
        DecodeCase{"truncated P5", std::string("P5 2 2 255\n\x07\x08\x09", 14), 2, 2,
                   {7, 7, 7, 8, 8, 8, 9, 9, 9, 0, 0, 0}},
        DecodeCase{"truncated P6 with maxval 15", std::string("P6 2 1 15\n\x0f\x01", 12), 2, 1,
                   {255, 17, 0, 0, 0, 0}},
        DecodeCase{"one sample after the header", "P6 1 2 255\n\x07", 1, 2, {7, 0, 0, 0, 0, 0}},
        DecodeCase{"sign and leading digits of the size", "P2 +2abc 1 255 1 2", 2, 1, {1, 1, 1, 2, 2, 2}},
        DecodeCase{"largest side", std::string("P5 65535 1 255\n\0", 16), 65535, 1, Bytes(65535 * 3, 0)}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return "case" + std::to_string(info.index); });
// clang-format on

class Rejects : public testing::TestWithParam<const char*> {};

// The parameter becomes a std::string at its first zero byte, so a case in this list cannot hold a
// zero sample; such a file needs a string with an explicit length, as in DecodeCase. A passing
// case returns null and leaves nothing to free.
TEST_P(Rejects, GivesNull) { EXPECT_EQ(decode(GetParam()), nullptr) << GetParam(); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pnm, Rejects,
    testing::Values("", "   \n# only a comment\n", "P1 2 2 1 0 1 1 0", "P4 8 1 \x55", "P7 1 1 255 0",
                    "P0 1 1 255 0", "p6 1 1 255 abc", "P66 1 1 255 abc", "P 1 1 255", "BM6 1 1",
                    "P6 0 1 255\nabc", "P6 1 0 255\nabc", "P6 -1 1 255\nabc", "P2 1 -5 255 1",
                    "P6 65536 1 255\nabc", "P6 1 65536 255\nabc", "P6 99999999999999999999 1 255\n",
                    "P6 1 99999999999999999999 255\n", "P2 1 1 0 5", "P2 1 1 -3 5",
                    "P3 1 1 -99999999999999999999 1 2 3", "P6 x y 255\nabc", "P5",
                    "P6 65535 65535 255\n",  // beyond the pixel budget
                    "P6 1 2 255\n", "P3 2 2 255\n"));  // a header and no samples
// clang-format on

// The pixel budget of 1 GiB is the line: a header-only file within it is
// broken, one beyond it too large, and neither costs its pixels.
TEST(PnmBudget, TheLargestHeaderOnlyImagesAreRefusedWithoutTheirPixels) {
    // The budget counts three bytes a pixel: 18918 x 18918 takes 1073672172 bytes, just under
    // 1073741824, and 18919 x 18919 takes 1073785683, just over. The P5 rows show that grey images
    // are charged the same three bytes: 65535 x 5462 is refused although its samples would fill
    // only a third of that.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"P6 18918 18918 255\n", "broken (a header for 18918 x 18918 pixels and no samples)"},
        {"P6 18919 18919 255\n", "too large (18919 x 18919 pixels)"},
        {"P5 65535 5461 255\n", "broken (a header for 65535 x 5461 pixels and no samples)"},
        {"P5 65535 5462 255\n", "too large (65535 x 5462 pixels)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.text), nullptr) << c.text;
        // Reads the report of the decode on the line above, so no other read may come between the
        // two.
        EXPECT_STREQ(lastImageRead.problem.data, c.problem);
    }
}

// Beyond a small image, the pixels may take at most 16 times the bytes
// after the header; a short file within that still loads, the rest black.
TEST(PnmBudget, MemoryIsBoundedByTheFile) {
    // 1024 x 1024 pixels take 3145728 bytes, and a sixteenth of that is 196608: with that many
    // bytes the file loads, with 196607 it is refused. The P3 row has the same limit because file
    // bytes are counted, not samples. 16384 x 16384 takes 805306368 bytes, within the pixel
    // budget, so its refusal comes from this rule alone.
    const struct {
        std::string header;
        std::size_t dataBytes;
        const char* problem;  // "" when it decodes
    } cases[] = {
        {"P6 16384 16384 255\n", 1000,
         "broken (a header for 16384 x 16384 pixels and only 1000 bytes of samples)"},
        {"P6 1024 1024 255\n", 1024 * 1024 * 3 / 16, ""},
        {"P6 1024 1024 255\n", 1024 * 1024 * 3 / 16 - 1,
         "broken (a header for 1024 x 1024 pixels and only 196607 bytes of samples)"},
        {"P3 1024 1024 255\n", 1024 * 1024 * 3 / 16, ""},
        // 512 x 512, as the scene's images: within the small image's megabyte.
        {"P6 512 512 255\n", 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header + std::to_string(c.dataBytes));
        // The filler is a digit so that the same bytes serve as binary samples and as P3 text;
        // here their number matters, not their value.
        Bitmap* bitmap = decode(c.header + std::string(c.dataBytes, '1'));
        // Ties the two results together: a null bitmap must come with a reason, and a decoded one
        // with an empty reason.
        EXPECT_EQ(bitmap == nullptr, c.problem[0] != '\0');
        EXPECT_STREQ(lastImageRead.problem.data, c.problem);
        // Refused cases come through here too, so freeBitmap has to accept null.
        freeBitmap(bitmap);
    }
}

// Comments before a token are skipped, and one glued to a token ends it, as in ab#tail. Vertical
// tab, form feed and carriage return separate tokens just as blanks do.
TEST(PnmToken, SplitsAtWhitespaceCommentsAndLength) {
    std::string longToken(300, 'x');
    // The literal is broken after \x0b because the letters e and f are hex digits and would
    // otherwise be read as part of the escape.
    std::string input =
        "  \t#c1\n#c2\n ab#tail\ncd\x0b"
        "ef\x0c"
        "gh\ri " +
        longToken;
    std::FILE* file = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), file);
    std::rewind(file);
    // Room for 255 characters and the terminator. The 300 character token therefore comes back in
    // two pieces, 255 and 45, with nothing dropped between them.
    char buffer[256];
    std::vector<std::string> tokens;
    int length;
    // A length of 0 means the end of the file, which is what stops the loop.
    while ((length = readPnmToken(file, buffer, sizeof buffer)) > 0) {
        EXPECT_EQ(length, int(std::string(buffer).size()));
        tokens.push_back(buffer);
    }
    // The call that finds no more tokens must also clear the buffer, so the last token is not left
    // in it.
    EXPECT_STREQ(buffer, "");
    std::fclose(file);
    std::vector<std::string> expected = {
        "ab", "cd", "ef", "gh", "i", std::string(255, 'x'), std::string(45, 'x')};
    EXPECT_EQ(tokens, expected);
}

// The type is the digit after the P, and 0 means that the magic was not recognised. A number that
// is absent or has no digits reads as 0; rejecting such sizes is left to the later steps of the
// reader.
TEST(PnmHeader, ReadsTypeSizeAndMaxval) {
    struct Case {
        const char* text;
        int type, width, height, maxval;
    };
    // clang-format off
    const Case cases[] = {
        {"P3 640 480 15", 3, 640, 480, 15},
        {"P4 7 9 1 2 3", 4, 7, 9, 1},     // bitmaps read no maxval
        {"P1\n3 2\n", 1, 3, 2, 1},
        {"P5 -4 abc 0", 5, -4, 0, 0},     // nothing validated here
        {"P6", 6, 0, 0, 0},
        {"Q6 1 2 3", 0, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::FILE* file = std::tmpfile();
        std::fputs(c.text, file);
        std::rewind(file);
        // Starting at -1 shows that the reader really stores the zeros expected for a bare "P6".
        int width = -1, height = -1, maxval = -1;
        EXPECT_EQ(readPnmHeader(file, width, height, maxval), c.type) << c.text;
        // For an unrecognised magic the three outputs are left unchecked, so callers should not
        // rely on them.
        if (c.type != 0) {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
            EXPECT_EQ(maxval, c.maxval) << c.text;
        }
        std::fclose(file);
    }
}

// A scratch working directory, since names are relative to it.
class ImageSearch : public testing::Test {
protected:
    // Both paths are absolute, so TearDown works from whatever folder a failed assertion left the
    // test in.
    std::string previous;
    std::string dir;

    // Remembers the old folder before leaving it. mkdtemp writes the final name into the pattern,
    // which is why that is a local array and not a pointer to a literal.
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        char pattern[] = "/tmp/pnmsearchXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    // Leaves the scratch folder before deleting it, so later tests do not run in a folder that no
    // longer exists.
    void TearDown() override {
        ASSERT_EQ(chdir(previous.c_str()), 0);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // A one-pixel grey image whose value tells which file was read.
    static void writeImage(const std::string& name, int value) {
        // With maxval 255 the value is stored unscaled and can be compared with the first pixel
        // byte. The stream is a temporary, so the file is closed and complete when the statement
        // ends.
        std::ofstream(name) << "P2 1 1 255 " << value << "\n";
    }
    // Binary mode and the string's own length keep line ends and zero bytes as given.
    static void writeText(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
};

TEST_F(ImageSearch, FollowsTheExtensionOrderAndLetterCase) {
    struct Case {
        std::vector<std::pair<std::string, int>> files;  // value -1: not an image
        const char* name;
        const char* found;  // null: nothing found
        int value;
    };
    // A bare name is tried with .ppm, .pgm and .pbm in that order, and a file that does not decode
    // lets the search go on. A name already ending in one of these, in any letter case, is tried
    // as it stands: FLOOR.PPM does not lead to FLOOR.PPM.ppm. Another ending such as .bmp counts
    // as part of the name, so logo.bmp leads to logo.bmp.pgm. The contents decide the type, as the
    // P2 data in floor.pbm shows.
    const Case cases[] = {
        {{{"floor.pgm", 2}}, "floor", "floor.pgm", 2},
        {{{"floor.pgm", 2}, {"floor.ppm", 1}, {"floor.pbm", 3}}, "floor", "floor.ppm", 1},
        {{{"floor.pbm", 3}}, "floor", "floor.pbm", 3},
        {{{"floor.ppm", -1}, {"floor.pgm", 2}}, "floor", "floor.pgm", 2},
        {{{"FLOOR.PPM", 4}}, "FLOOR.PPM", "FLOOR.PPM", 4},
        {{{"floor.ppm", 1}, {"FLOOR.PPM.ppm", 5}}, "FLOOR.PPM", nullptr, 0},
        {{{"floor.pgm", 2}}, "floor.ppm", nullptr, 0},
        {{{"Spot.PgM", 6}}, "Spot.PgM", "Spot.PgM", 6},
        {{{"logo.bmp.pgm", 7}, {"logo.bmp", 8}}, "logo.bmp", "logo.bmp.pgm", 7},
        {{{"mask.pbm", -1}}, "mask.pbm", nullptr, 0},
        {{{"mask.pbm", -1}}, "mask", nullptr, 0},
        {{}, "missing", nullptr, 0},
    };
    int round = 0;
    for (const Case& c : cases) {
        // Each round gets its own folder, so files of an earlier row cannot satisfy a later
        // search.
        std::string sub = "round" + std::to_string(round++);
        ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
        ASSERT_EQ(chdir(sub.c_str()), 0);
        for (const auto& file : c.files) {
            // A P4 bitmap is a file that exists but that the reader refuses, which tests falling
            // through to the next name.
            if (file.second < 0) writeText(file.first, "P4 8 1 \x55");
            else writeImage(file.first, file.second);
        }
        // A failed search must leave the caller's string alone; the marker makes any write to it
        // visible.
        String found = "untouched";
        Bitmap* bitmap = findImageFile(c.name, found);
        if (c.found) {
            ASSERT_NE(bitmap, nullptr) << c.name;
            EXPECT_EQ(std::string(found.data), c.found);
            EXPECT_EQ(bitmap->pixels[0], c.value) << c.name;
        } else {
            EXPECT_EQ(bitmap, nullptr) << c.name;
            EXPECT_EQ(std::string(found.data), "untouched");
        }
        freeBitmap(bitmap);
        ASSERT_EQ(chdir(".."), 0);
    }
}

// The samples are carriage return, line feed, 0x1a and zero, bytes that text mode or string
// handling could change or stop at. The first comes straight after the header's newline, so it
// also shows that just one whitespace byte is skipped there.
TEST_F(ImageSearch, LoadPnmFileReadsBinaryExactly) {
    std::string bytes("P5 4 1 255\n\r\n\x1a\x00", 15);
    writeText("raw.pgm", bytes);
    Bitmap* bitmap = loadPnmFile("raw.pgm");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{13, 13, 13, 10, 10, 10, 26, 26, 26, 0, 0, 0}));
    freeBitmap(bitmap);
    EXPECT_EQ(loadPnmFile("absent.pgm"), nullptr);
}

// What the loader's lines say: how much of a short file was missing, and
// why nothing decoded.
TEST(PnmReport, CountsMissingSamplesAndNamesTheProblem) {
    // Counts are in samples, not bytes or pixels: a 2 x 2 P6 has 12, so 5 bytes leave 7 missing.
    // At maxval 65535 a sample needs two bytes, so 15 bytes give 7 whole samples and leave 5
    // missing. The refused rows follow ones with nonzero counts, so they also check that each read
    // resets them.
    const struct {
        std::string file;
        const char* problem;  // "" when it decodes
        std::size_t samples, missing;
    } cases[] = {
        {"P6 2 2 255\n" + std::string(12, 'x'), "", 12, 0},
        {"P6 2 2 255\n" + std::string(5, 'x'), "", 12, 7},
        {"P5 3 2 255\n\x01\x02", "", 6, 4},
        {"P3 2 1 255 1 2 3 4", "", 6, 2},
        {"P2 2 2 15 1", "", 4, 3},
        {"", "not a PNM file", 0, 0},
        {"GIF89a", "not a PNM file", 0, 0},
        {"P4 8 1 \x55", "a P1 or P4 bitmap, which is not read", 0, 0},
        {"P6 0 512 255\n", "bad header (width 0, height 512, maxval 255)", 0, 0},
        {"P6 2 2 0\n", "bad header (width 2, height 2, maxval 0)", 0, 0},
        {"P6 65535 65535 255\n", "too large (65535 x 65535 pixels)", 0, 0},
        {"P6 2 2 65535\n" + std::string(15, 'x'), "", 12, 5},
        {"P5 2 2 256\n" + std::string(4, 'x'), "", 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 20));
        Bitmap* bitmap = decode(c.file);
        EXPECT_EQ(bitmap == nullptr, c.problem[0] != '\0');
        EXPECT_STREQ(lastImageRead.problem.data, c.problem);
        EXPECT_EQ(lastImageRead.samples, c.samples);
        EXPECT_EQ(lastImageRead.missingSamples, c.missing);
        freeBitmap(bitmap);
    }
}

// A file that is there but does not read is the reason given; when none is
// there, every name tried is.
TEST_F(ImageSearch, TellsWhichFilesWereTriedAndWhy) {
    String none;
    // With no candidate present, the report lists all three names in search order and gives the
    // system's own error text.
    EXPECT_EQ(findImageFile("spot", none), nullptr);
    EXPECT_STREQ(lastImageRead.files.data, "spot.ppm, spot.pgm, spot.pbm");
    EXPECT_STREQ(lastImageRead.problem.data, "No such file or directory");
    // Once one candidate exists, the report narrows to it and the absent names drop out of the
    // list.
    writeText("spot.pgm", "P6 0 0 255\n");
    String found;
    EXPECT_EQ(findImageFile("spot", found), nullptr);
    EXPECT_STREQ(lastImageRead.files.data, "spot.pgm");
    EXPECT_STREQ(lastImageRead.problem.data, "bad header (width 0, height 0, maxval 255)");
    writeText("floor.ppm", "");
    EXPECT_EQ(findImageFile("floor.ppm", found), nullptr);
    EXPECT_STREQ(lastImageRead.files.data, "floor.ppm");
    EXPECT_STREQ(lastImageRead.problem.data, "not a PNM file");
}

// What is there but is no file counts as missing, with a line of its own,
// and is never opened for reading in a way that could wait.
TEST_F(ImageSearch, FifosAndFoldersAreNoImagesAndNeverHang) {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test. The FIFO and the folder take the first two names searched, which
    // makes the search pass both to reach spot.pbm.
    ASSERT_EQ(mkfifo("spot.ppm", 0600), 0);
    ASSERT_EQ(mkdir("spot.pgm", 0700), 0);
    writeImage("spot.pbm", 9);
    String found;
    Bitmap* bitmap = findImageFile("spot", found);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_STREQ(found.data, "spot.pbm");
    // Skipped entries are reported even though the search succeeds, one line each in search order,
    // with no newline after the last.
    EXPECT_STREQ(lastImageRead.notImageFiles.data,
                 "\"spot.ppm\" is a FIFO, not an image file.\n"
                 "\"spot.pgm\" is a folder, not an image file.");
    freeBitmap(bitmap);
    // Asked for by its full name, the FIFO has no further candidate to fall back on, so it becomes
    // the problem itself and notAFile is set.
    ASSERT_EQ(mkfifo("floor.ppm", 0600), 0);
    EXPECT_EQ(findImageFile("floor.ppm", found), nullptr);
    EXPECT_TRUE(lastImageRead.notAFile);
    EXPECT_STREQ(lastImageRead.files.data, "floor.ppm");
    EXPECT_STREQ(lastImageRead.problem.data, "is a FIFO, not an image file");
}

}  // namespace
