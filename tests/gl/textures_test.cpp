// The scene textures in a real context: uploads and their chains, scaling,
// filters, the texture table, anisotropy and the gloss texture.
#include "image/SceneTextures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "gl/support/GlWindow.h"
#include "image/Upload.h"

namespace {

// Tests put this into caps.anisotropyFilterName to stand for a present extension; null stands for
// a missing one.
const char* const kAnisotropic = "GL_EXT_texture_filter_anisotropic";

// An RGB image with no padding between rows. The values wrap at 256: byte 0 is 11, byte 6 is 233
// and byte 7 is 270 - 256 = 14. As 37 is odd, 256 bytes in a row all differ, so shifted or swapped
// texels show. The caller frees the bitmap.
Bitmap* pattern(int width, int height) {
    Bitmap* bitmap = newBitmap(width, height, size_t(width) * height * 3);
    for (size_t i = 0; i < size_t(width) * height * 3; ++i)
        bitmap->pixels[i] = static_cast<unsigned char>(i * 37 + 11);
    return bitmap;
}

// Collects the sizes of the chain from level 0 up to the first level without an image, so a
// texture that was never loaded gives an empty list. The texture stays bound.
std::vector<std::pair<int, int>> levelSizes(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<std::pair<int, int>> sizes;
    GLint maxSize = 1;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Stops at the last level the size limit allows: with 16384 that is level 14. Asking for
    // levels far beyond it would raise a GL error, which TearDown would count against the test.
    for (int level = 0; (1 << level) <= maxSize; ++level) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width == 0) break;
        sizes.push_back({width, height});
    }
    return sizes;
}

// The new texture is left bound, because uploadMipmaps, setTextureFilter and loadTexture take no
// name and work on the binding. The caller deletes it.
GLuint freshTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    return texture;
}

// Binds the texture as a side effect, so uploads and filter calls that follow go to it as well.
GLint parameter(GLuint texture, GLenum name) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// A texture whose level was never set reports 1, GL's initial value, which is how the tests
// recognise one that was left alone.
GLfloat anisotropyOf(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLfloat value = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
    return value;
}

class Textures : public testing::Test {
protected:
    // A window, a multitexture choice and an empty error state are what each test starts from; the
    // window is shared by the whole program.
    void SetUp() override {
        openGlWindow(64, 64);
        ASSERT_NE(chooseMultitexture(), nullptr);
        // GL can hold more than one error flag and gives back one per call, so the loop runs until
        // none is left. What TearDown finds then belongs to this test.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

TEST_F(Textures, UploadBuildsTheFullChain) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_LE(maxSize * 2, 65535);
    // The sizes are the complete chain down to 1x1. Each side halves on its own and stays at 1
    // once it gets there, so 256 x 64 passes through 4 x 1 and 2 x 1.
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    std::vector<std::pair<int, int>> clamped;
    // The chain expected for the image twice as wide as the limit. With a limit of 16384 it runs
    // 16384 x 2, 8192 x 1, 4096 x 1 and so on to 1 x 1; the height is 2 at the first level only.
    for (int side = maxSize; side >= 1; side /= 2)
        clamped.push_back({side, side == maxSize ? 2 : 1});
    // clang-format off
    const Case cases[] = {
        {256, 64, {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {1, 1, {{1, 1}}},
        {1, 8, {{1, 8}, {1, 4}, {1, 2}, {1, 1}}},
        {maxSize * 2, 2, clamped},  // the side above the limit shrinks to it, the other stays
    };
    // clang-format on
    for (const Case& c : cases) {
        GLuint texture = freshTexture();
        Bitmap* bitmap = pattern(c.width, c.height);
        // A copy from before the upload, to show that the caller's pixels stay as they were, also
        // where the image has to be scaled first.
        Bitmap* before = copyBitmap(bitmap, 3);
        ASSERT_EQ(uploadMipmaps(bitmap, GL_RGB, 3), 0);
        // The upload went to the texture that freshTexture left bound.
        EXPECT_EQ(levelSizes(texture), c.sizes) << c.width << " x " << c.height;
        EXPECT_EQ(0, std::memcmp(before->pixels, bitmap->pixels, size_t(c.width) * c.height * 3));
        freeBitmap(before);
        freeBitmap(bitmap);
        glDeleteTextures(1, &texture);
    }
}

// A row of one RGB texel has 3 bytes, which is no multiple of 4. Read with an unpack alignment of
// 4, each such row would take 4 bytes and the rows after the first would shift. Widths 1 to 4 with
// 3 and 4 components cover rows of 3 to 16 bytes, with and without that remainder.
TEST_F(Textures, NarrowImagesKeepTheirTexelsAndPixelStore) {
    for (int components : {3, 4}) {
        for (int width : {1, 2, 3, 4}) {
            GLuint texture = freshTexture();
            int height = 4;
            Bitmap* bitmap = newBitmap(width, height, size_t(width) * height * components);
            // The largest image has 4 * 4 * 4 = 64 bytes, and as 13 is odd these all differ even
            // after wrapping at 256.
            for (int i = 0; i < width * height * components; ++i)
                bitmap->pixels[i] = static_cast<unsigned char>(i * 13 + 1);
            ASSERT_EQ(uploadMipmaps(bitmap, components == 3 ? GL_RGB8 : GL_RGBA8, components), 0);
            // The 16 bytes beyond the image are spare room; the comparison covers the image alone.
            std::vector<unsigned char> read(size_t(width) * height * components + 16, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, pixelFormatFor(components), GL_UNSIGNED_BYTE,
                          read.data());
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            EXPECT_EQ(0,
                      std::memcmp(read.data(), bitmap->pixels, size_t(width) * height * components))
                << width << " wide, " << components << " components";
            // This test does not set the unpack alignment itself, so the 4 expected here, GL's
            // initial value, shows what the upload leaves behind.
            GLint unpack = 0, pack = 0;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
            glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
            EXPECT_EQ(unpack, 4);
            EXPECT_EQ(pack, 4);
            freeBitmap(bitmap);
            glDeleteTextures(1, &texture);
        }
    }
}

// scaleBitmap takes the caller's pointer by reference and puts the scaled bitmap into it, so
// bitmap is a different object after the call. The old address is kept for the comparison alone
// and must not be read through.
TEST_F(Textures, ScaleBitmapReplacesTheSlot) {
    Bitmap* bitmap = pattern(8, 4);
    Bitmap* original = bitmap;
    ASSERT_EQ(scaleBitmap(bitmap, 2, 2, 3), 0);
    EXPECT_NE(bitmap, original);
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 2);
    freeBitmap(bitmap);
}

TEST_F(Textures, FilterValueSetsBothFilters) {
    // Each row holds the value passed in, then the expected magnification and minification
    // filters. GL accepts only GL_NEAREST and GL_LINEAR for magnification, so the mipmap values
    // must be reduced to the filter used within a level: GL_LINEAR_MIPMAP_NEAREST becomes
    // GL_LINEAR.
    const GLenum cases[][3] = {
        {GL_NEAREST, GL_NEAREST, GL_NEAREST},
        {GL_LINEAR, GL_LINEAR, GL_LINEAR},
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const auto& c : cases) {
        GLuint texture = freshTexture();
        setTextureFilter(c[0]);
        EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GLint(c[1])) << c[0];
        EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GLint(c[2])) << c[0];
        glDeleteTextures(1, &texture);
    }
}

TEST_F(Textures, EmptyNameOnlySetsWrapAndFilters) {
    // A new texture starts with GL_REPEAT and linear magnification, so the GL_CLAMP and GL_NEAREST
    // read below can only come from the call.
    GLuint texture = freshTexture();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    loadTexture("", GL_CLAMP, GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_TRUE(levelSizes(texture).empty());
    glDeleteTextures(1, &texture);
}

// The six images, small, in a scratch working directory.
class SceneTextureSet : public Textures {
protected:
    // The working directory to go back to, and the scratch one that TearDown removes.
    std::string previous, dir;

    // The scene's images are opened by bare file names, so changing the working directory is
    // enough to put these small ones in their place.
    void SetUp() override {
        Textures::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        // A writable array, not a pointer to a literal, because mkdtemp writes the name it chose
        // over the X characters.
        char pattern[] = "/tmp/scenetexXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // The header promises 4 x 4 samples, but the 64 characters after it are blanks except for
        // the first three, which read 100.
        std::ofstream("spot.pgm") << "P2 4 4 255\n"
                                  << std::string(16 * 4, ' ').replace(0, 3, "100");
        std::ofstream("spot2.ppm") << "P3 2 2 255 1 2 3 4 5 6 7 8 9 10 11 12\n";
        std::ofstream("object.ppm") << "P3 2 2 255 9 9 9 9 9 9 9 9 9 9 9 9\n";
        std::ofstream("floor.ppm", std::ios::binary) << "P6 2 2 255\n" << std::string(12, 'x');
        // The length is given because the second byte is zero; without it the string would end
        // after the first. The four greys are 255, 0, 128 and 1.
        std::ofstream("floor.pgm", std::ios::binary) << "P5 2 2 255\n"
                                                     << std::string("\xff\x00\x80\x01", 4);
        std::ofstream("help.ppm") << "P3 1 1 255 200 200 200\n";
        // Cleared so that names from an earlier test cannot pass for freshly loaded ones.
        sceneTextures.lightTextures[0] = sceneTextures.lightTextures[1] =
            sceneTextures.lightTextures[2] = sceneTextures.lightTextures[3] = 0;
    }
    // Leaves the scratch directory before removing it, and runs the GL error check of the base
    // class last.
    void TearDown() override {
        ASSERT_EQ(chdir(previous.c_str()), 0);
        std::system(("rm -rf '" + dir + "'").c_str());
        Textures::TearDown();
    }
};

TEST_F(SceneTextureSet, LoadsEachTextureAsTheTableSays) {
    // One filter without mipmaps and one with them, so that a texture which follows the setting
    // can be told from one with a fixed filter.
    for (int filter : {GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR}) {
        startup.textureFilter = filter;
        caps.anisotropyFilterName = kAnisotropic;
        caps.anisotropyLevel = 4.0f;
        selectTextureUnit(textureUnits.projectionTextureUnit);
        // All four coordinates start from GL_OBJECT_LINEAR, so the check at the end of the loop
        // shows which ones the loading switches to GL_EYE_LINEAR: S, T and Q, while R stays.
        for (GLenum coordinate : {GL_S, GL_T, GL_R, GL_Q})
            glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        selectTextureUnit(textureUnits.primaryTextureUnit);

        testing::internal::CaptureStdout();
        loadSceneTextures();
        // The name floor.ppm appears twice because the gloss texture reads it again for its
        // colours before it takes its alpha from floor.pgm.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  // The fixture's spot.pgm holds one sample of its 16.
                  "Loading ... \"spot.pgm\".\n"
                  "\"spot.pgm\" is short: 15 of its 16 samples are missing and read as black.\n"
                  "Loading ... \"spot2.ppm\".\n"
                  "Loading ... \"object.ppm\".\nLoading ... \"floor.ppm\".\n"
                  "Loading ... \"floor.ppm\".\nLoading ... \"floor.pgm\".\n"
                  "Loading ... \"help.ppm\".\n");
        // The help texture is loaded last and stays bound, with unit 0 active.
        GLint active = 0, bound = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(active, GL_TEXTURE0);
        EXPECT_EQ(GLuint(bound), sceneTextures.helpTexture);

        // The light patterns keep GL_LINEAR and GL_CLAMP whatever the setting is. The object
        // texture is the one expected to stay at anisotropy 1.
        struct Row {
            GLuint texture;
            GLint wrap, filter;
            float anisotropy;
        };
        // clang-format off
        const Row rows[] = {
            {sceneTextures.lightTextures[0], GL_CLAMP, GL_LINEAR, 4.0f},  {sceneTextures.lightTextures[1], GL_CLAMP, GL_LINEAR, 4.0f},
            {sceneTextures.objectTexture, GL_REPEAT, filter, 1.0f},       {sceneTextures.floorTexture, GL_REPEAT, filter, 4.0f},
            {sceneTextures.floorGlossTexture, GL_REPEAT, filter, 4.0f},   {sceneTextures.helpTexture, GL_CLAMP, filter, 4.0f},
        };
        // clang-format on
        std::vector<GLuint> names;
        for (const Row& row : rows) {
            ASSERT_NE(row.texture, 0u);
            names.push_back(row.texture);
            EXPECT_EQ(parameter(row.texture, GL_TEXTURE_WRAP_S), row.wrap) << row.texture;
            EXPECT_EQ(parameter(row.texture, GL_TEXTURE_WRAP_T), row.wrap) << row.texture;
            EXPECT_EQ(parameter(row.texture, GL_TEXTURE_MIN_FILTER), row.filter) << row.texture;
            // GL_NEAREST stays as it is; the other two values that occur here, GL_LINEAR and
            // GL_LINEAR_MIPMAP_LINEAR, both magnify with GL_LINEAR.
            EXPECT_EQ(parameter(row.texture, GL_TEXTURE_MAG_FILTER),
                      row.filter == GL_NEAREST ? GL_NEAREST : GL_LINEAR)
                << row.texture;
            EXPECT_FLOAT_EQ(anisotropyOf(row.texture), row.anisotropy) << row.texture;
            EXPECT_FALSE(levelSizes(row.texture).empty()) << row.texture;
        }
        // std::unique compares neighbours only, so the names have to be sorted first. It returns
        // the end when all six differ.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
        EXPECT_EQ(sceneTextures.lightTextures[2], sceneTextures.lightTextures[0]);
        EXPECT_EQ(sceneTextures.lightTextures[3], sceneTextures.lightTextures[1]);

        // The grey spot.pgm came in as RGB; the gloss alpha is the grey value less one.
        std::vector<unsigned char> texels(64, 0);
        glBindTexture(GL_TEXTURE_2D, sceneTextures.lightTextures[0]);
        // The 4 x 4 RGB image takes 48 of the 64 bytes. Its rows are 12 bytes long, so a pack
        // alignment of 4 adds no padding.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(std::vector<unsigned char>(texels.begin(), texels.begin() + 3),
                  (std::vector<unsigned char>{100, 100, 100}));
        glBindTexture(GL_TEXTURE_2D, sceneTextures.floorGlossTexture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(texels[0], 'x');
        // Alpha is byte 3 of each texel, so the four values are at 3, 7, 11 and 15. The greys 255,
        // 0, 128 and 1 become 254, 0, 127 and 0: zero stays zero and does not wrap to 255.
        EXPECT_EQ(texels[3], 254);
        EXPECT_EQ(texels[7], 0);
        EXPECT_EQ(texels[11], 127);
        EXPECT_EQ(texels[15], 0);

        // Texture coordinate generation belongs to a texture unit, so the projection unit must be
        // active for the query. The primary unit is selected again afterwards for the next round.
        selectTextureUnit(textureUnits.projectionTextureUnit);
        // clang-format off
        const std::pair<GLenum, GLint> modes[] = {
            {GL_S, GL_EYE_LINEAR}, {GL_T, GL_EYE_LINEAR}, {GL_R, GL_OBJECT_LINEAR}, {GL_Q, GL_EYE_LINEAR}};
        // clang-format on
        for (const auto& mode : modes) {
            GLint value = 0;
            glGetTexGeniv(mode.first, GL_TEXTURE_GEN_MODE, &value);
            EXPECT_EQ(value, mode.second) << mode.first;
        }
        selectTextureUnit(textureUnits.primaryTextureUnit);
    }
}

TEST_F(SceneTextureSet, ApplyAnisotropyTouchesItsSevenAndEndsOnHelp) {
    startup.textureFilter = GL_LINEAR;
    caps.anisotropyFilterName = kAnisotropic;
    // Loading at 2 makes the 8 asked for below visible as a change.
    caps.anisotropyLevel = 2.0f;
    testing::internal::CaptureStdout();
    loadSceneTextures();
    // Ends the capture and drops the text; the loading messages are checked in the test above.
    testing::internal::GetCapturedStdout();

    applyAnisotropy(8.0f);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), sceneTextures.helpTexture);
    // Light textures 2 and 3 need no check of their own, as they are the same textures as 0 and 1.
    for (GLuint texture :
         {sceneTextures.lightTextures[0], sceneTextures.lightTextures[1],
          sceneTextures.floorTexture, sceneTextures.floorGlossTexture, sceneTextures.helpTexture})
        EXPECT_FLOAT_EQ(anisotropyOf(texture), 8.0f) << texture;
    EXPECT_FLOAT_EQ(anisotropyOf(sceneTextures.objectTexture), 1.0f);

    // Where projecting an anisotropic texture stalls, the two light patterns
    // (the projected ones) stay isotropic and the rest take the level.
    rendererQuirks.anisotropyUnbounded = true;
    applyAnisotropy(4.0f);
    // The flag is global, so it is cleared right after the one call that needs it, before a check
    // can fail.
    rendererQuirks.anisotropyUnbounded = false;
    for (GLuint texture : {sceneTextures.lightTextures[0], sceneTextures.lightTextures[1]})
        EXPECT_FLOAT_EQ(anisotropyOf(texture), 1.0f) << texture;
    for (GLuint texture :
         {sceneTextures.floorTexture, sceneTextures.floorGlossTexture, sceneTextures.helpTexture})
        EXPECT_FLOAT_EQ(anisotropyOf(texture), 4.0f) << texture;
    // Puts the level back to 8 on all of them, which gives the last part a known value to find
    // unchanged.
    applyAnisotropy(8.0f);

    // Without the extension nothing is set, but the help texture still ends bound.
    caps.anisotropyFilterName = nullptr;
    // Another texture is bound first, so the help texture found afterwards must have been bound by
    // the call.
    glBindTexture(GL_TEXTURE_2D, sceneTextures.objectTexture);
    applyAnisotropy(16.0f);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), sceneTextures.helpTexture);
    // Still 8, not the 16 just asked for.
    EXPECT_FLOAT_EQ(anisotropyOf(sceneTextures.floorTexture), 8.0f);
    EXPECT_FLOAT_EQ(anisotropyOf(sceneTextures.helpTexture), 8.0f);
}

}  // namespace

// The shader passes take the gloss floor's colour from the gloss texture
// alone, so its colours must be the floor texture's at every level, also
// for an image GLU scales to a power of two first.
TEST_F(SceneTextureSet, GlossTextureKeepsTheFloorColoursAtEveryLevel) {
    // Neither side is a power of two, and a row of 37 RGB texels has 111 bytes, which is no
    // multiple of 4 either.
    const int width = 37, height = 23;
    std::string colours(size_t(width) * height * 3, '\0');
    std::string greys(size_t(width) * height, '\0');
    // The colours run 7, 138, 18 and so on: 2 * 131 + 7 = 269, less 251. Neighbouring texels
    // differ clearly, so the smaller levels depend on how they are averaged.
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = char((i * 131 + 7) % 251);
    // The greys take all 256 values over the 851 texels, zero included. If alpha had an influence
    // on the colours, it would show as a difference.
    for (size_t i = 0; i < greys.size(); ++i) greys[i] = char((i * 29 + 3) % 256);
    // Written over the fixture's 2 x 2 floor images, which must happen before loadSceneTextures
    // reads them.
    std::ofstream("floor.ppm", std::ios::binary) << "P6 " << width << ' ' << height << " 255\n"
                                                 << colours;
    std::ofstream("floor.pgm", std::ios::binary) << "P5 " << width << ' ' << height << " 255\n"
                                                 << greys;
    startup.textureFilter = GL_LINEAR_MIPMAP_LINEAR;
    testing::internal::CaptureStdout();
    loadSceneTextures();
    testing::internal::GetCapturedStdout();

    std::vector<std::pair<int, int>> sizes = levelSizes(sceneTextures.floorTexture);
    // Makes sure the comparison reaches several reduced levels and not just the first image.
    ASSERT_GT(sizes.size(), 3u);
    // Must hold before the loop, which uses one texel count per level for both textures.
    ASSERT_EQ(levelSizes(sceneTextures.floorGlossTexture), sizes);
    // Counted over all levels and checked once, so a mismatch gives one message instead of
    // thousands.
    int differing = 0;
    for (size_t level = 0; level < sizes.size(); ++level) {
        size_t texels = size_t(sizes[level].first) * sizes[level].second;
        // Both are read as RGBA, though the floor image has no alpha of its own, so one index fits
        // both buffers and the rows need no padding at an alignment of 4. The inner loop leaves
        // alpha out.
        std::vector<unsigned char> plain(texels * 4), gloss(texels * 4);
        glBindTexture(GL_TEXTURE_2D, sceneTextures.floorTexture);
        glGetTexImage(GL_TEXTURE_2D, GLint(level), GL_RGBA, GL_UNSIGNED_BYTE, plain.data());
        glBindTexture(GL_TEXTURE_2D, sceneTextures.floorGlossTexture);
        glGetTexImage(GL_TEXTURE_2D, GLint(level), GL_RGBA, GL_UNSIGNED_BYTE, gloss.data());
        for (size_t t = 0; t < texels; ++t)
            for (int c = 0; c < 3; ++c) differing += plain[t * 4 + c] != gloss[t * 4 + c];
    }
    EXPECT_EQ(differing, 0);
}
