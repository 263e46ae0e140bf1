// The shadow textures: their size, format and filter by window and alpha
// depth, their re-creation that never touches another texture, and a
// minimised window that keeps them.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "gl/support/SceneRig.h"
#include "image/SceneTextures.h"
#include "input/Callbacks.h"
#include "render/frame/Technique.h"
#include "render/maps/IndexMaps.h"

namespace {

// The query goes through the GL_TEXTURE_2D binding, so the texture stays bound afterwards. The
// value starts at -1, which matches no size or format, so a query that writes nothing cannot pass
// a check.
GLint levelParameter(GLuint texture, GLenum name) {
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

// The same for state that belongs to the texture object as a whole, such as filters and wrap
// modes, where levelParameter asks about the image at level 0.
GLint textureParameter(GLuint texture, GLenum name) {
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

TEST(ShadowTextures, SizeScissorFilterAndFormatFollowTheWindowAndAlphaDepth) {
    startScene(256, 256);
    // Read after startScene, once the start-up has run. Rows that are not about the size limit use
    // savedMax, and both values go back at the end of each row.
    const int savedMax = caps.maxTextureSize, savedAlpha = caps.alphaBits;
    // Each map side is the largest power of two that fits the window side and the limit: 640x480
    // gives 512x256, 300x200 gives 256x128, and a limit of 128 gives 128x128. The format is the
    // smallest of the three that holds the alpha bits: 4 and 8 take GL_RGBA8, 9 and 12 take
    // GL_RGBA12, 13 and 16 take GL_RGBA16.
    const struct {
        int width, height, maxSize, alpha;
        GLenum filter, format;
        int mapWidth, mapHeight;
    } cases[] = {
        {480, 480, savedMax, 8, GL_LINEAR, GL_RGBA8, 256, 256},
        {640, 480, savedMax, 8, GL_NEAREST, GL_RGBA8, 512, 256},
        {640, 480, 128, 8, GL_LINEAR, GL_RGBA8, 128, 128},
        {300, 200, savedMax, 4, GL_LINEAR, GL_RGBA8, 256, 128},
        {256, 256, savedMax, 12, GL_LINEAR, GL_RGBA12, 256, 256},
        {256, 256, savedMax, 9, GL_NEAREST, GL_RGBA12, 256, 256},
        {256, 256, savedMax, 16, GL_LINEAR, GL_RGBA16, 256, 256},
        {256, 256, savedMax, 13, GL_LINEAR, GL_RGBA16, 256, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " limit " +
                     std::to_string(c.maxSize) + " alpha " + std::to_string(c.alpha));
        // Must come before the row's own values, because startScene puts the filter back to
        // GL_LINEAR and remakes the maps itself.
        startScene(c.width, c.height);
        caps.maxTextureSize = c.maxSize;
        caps.alphaBits = c.alpha;
        effects.shadowMapFilter = int(c.filter);
        // Cleared so that the 1 expected below can only come from remakeShadowMaps.
        mapTargets.shadowMapsDirty = 0;
        remakeShadowMaps();
        EXPECT_EQ(mapTargets.shadowMapsDirty, 1);
        EXPECT_EQ(mapTargets.shadowWidth, c.mapWidth);
        EXPECT_EQ(mapTargets.shadowHeight, c.mapHeight);
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(box[0], 0);
        EXPECT_EQ(box[1], 0);
        EXPECT_EQ(box[2], c.mapWidth);
        EXPECT_EQ(box[3], c.mapHeight);
        for (int i = 0; i < 4; ++i) {
            GLuint t = mapTargets.shadowTextures[i];
            ASSERT_TRUE(glIsTexture(t)) << i;
            // With shadows on, the projected textures are the maps themselves; the next test sees
            // the light patterns take their place.
            EXPECT_EQ(mapTargets.projectedTextures[i], t) << i;
            EXPECT_EQ(levelParameter(t, GL_TEXTURE_WIDTH), c.mapWidth) << i;
            EXPECT_EQ(levelParameter(t, GL_TEXTURE_HEIGHT), c.mapHeight) << i;
            EXPECT_EQ(levelParameter(t, GL_TEXTURE_INTERNAL_FORMAT), GLint(c.format)) << i;
            EXPECT_EQ(textureParameter(t, GL_TEXTURE_MIN_FILTER), GLint(c.filter)) << i;
            EXPECT_EQ(textureParameter(t, GL_TEXTURE_MAG_FILTER), GLint(c.filter)) << i;
            EXPECT_EQ(textureParameter(t, GL_TEXTURE_WRAP_S), GL_CLAMP) << i;
            EXPECT_EQ(textureParameter(t, GL_TEXTURE_WRAP_T), GL_CLAMP) << i;
        }
        // Four distinct maps.
        for (int i = 0; i < 4; ++i)
            for (int k = i + 1; k < 4; ++k)
                EXPECT_NE(mapTargets.shadowTextures[i], mapTargets.shadowTextures[k]);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Put back inside the loop, since the next row's startScene already remakes the maps under
        // whatever limits it finds here.
        caps.maxTextureSize = savedMax;
        caps.alphaBits = savedAlpha;
    }
}

TEST(ShadowTextures, DeletingAndRecreatingNeverTouchesAnotherTexture) {
    startScene(256, 256);
    // Light textures 2 and 3 are left out because they share the names of 0 and 1.
    const GLuint others[] = {sceneTextures.lightTextures[0],  sceneTextures.lightTextures[1],
                             sceneTextures.objectTexture,     sceneTextures.floorTexture,
                             sceneTextures.floorGlossTexture, sceneTextures.helpTexture};
    GLint otherWidths[6];
    // The width serves as a fingerprint: a name that was deleted and handed out again would still
    // be a texture, but hardly with the old image.
    for (int i = 0; i < 6; ++i) otherWidths[i] = levelParameter(others[i], GL_TEXTURE_WIDTH);

    // Shadows off frees the maps; GL may hand their names out again at once.
    shadowing.shadowsOn = 0;
    remakeShadowMaps();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mapTargets.projectedTextures[i], sceneTextures.lightTextures[i]);
    GLuint newcomers[4];
    glGenTextures(4, newcomers);
    // A generated name becomes a texture only once it is bound, so each one gets a binding and a
    // 1x1 image. The width of 1 is what marks it later.
    for (GLuint t : newcomers) {
        glBindTexture(GL_TEXTURE_2D, t);
        const unsigned char texel[4] = {1, 2, 3, 4};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    // Off again (key S twice in a row with T between, say), then on.
    remakeShadowMaps();
    shadowing.shadowsOn = 1;
    remakeShadowMaps();
    // Had the second remake with shadows off deleted the old map names again, it would have taken
    // newcomers that had been given those names.
    for (GLuint t : newcomers) {
        EXPECT_TRUE(glIsTexture(t)) << t;
        EXPECT_EQ(levelParameter(t, GL_TEXTURE_WIDTH), 1) << t;
        for (GLuint s : mapTargets.shadowTextures) EXPECT_NE(s, t);
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(glIsTexture(others[i])) << i;
        EXPECT_EQ(levelParameter(others[i], GL_TEXTURE_WIDTH), otherWidths[i]) << i;
    }
    drawSceneFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(4, newcomers);
}

TEST(ShadowTextures, AMinimisedWindowKeepsItsMapsAndTheirSize) {
    // One side of zero is enough to count as minimised, so each side is tried alone as well as
    // both together.
    const struct { int width, height; } sizes[] = {{0, 0}, {256, 0}, {0, 256}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Both sides are powers of two, so the maps have exactly the window's size and the same
        // numbers serve for both checks.
        startScene(512, 256);
        GLuint before[4];
        for (int i = 0; i < 4; ++i) before[i] = mapTargets.shadowTextures[i];
        // Called directly, so the test does not depend on a window manager to deliver the event.
        reshape(size.width, size.height);
        EXPECT_EQ(mapTargets.shadowWidth, 512);
        EXPECT_EQ(mapTargets.shadowHeight, 256);
        EXPECT_EQ(startup.windowWidth, 512);
        EXPECT_EQ(startup.windowHeight, 256);
        for (int i = 0; i < 4; ++i) {
            // The name alone would not prove much, since GL may give out a freed name again; the
            // texture must also still exist with its old width.
            EXPECT_EQ(mapTargets.shadowTextures[i], before[i]) << i;
            EXPECT_TRUE(glIsTexture(before[i])) << i;
            EXPECT_EQ(levelParameter(before[i], GL_TEXTURE_WIDTH), 512) << i;
        }
        // Restored to a real size, the maps follow it again.
        reshape(256, 256);
        EXPECT_EQ(mapTargets.shadowWidth, 256);
        EXPECT_EQ(levelParameter(mapTargets.shadowTextures[0], GL_TEXTURE_WIDTH), 256);
        drawSceneFrame();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

}  // namespace
