// The ARB multitexture entry points of the real driver reach their units.
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "gl/support/GlWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// The real driver through the real entry-point lookups.
TEST(RealMultitexture, ArbEntriesReachTheirUnits) {
    openGlWindow(32, 32);
    EXPECT_GE(openGlVersion(), 1.1f);
    // Fatal checks: the coordinates below say nothing about the ARB entries unless this pair was
    // chosen, so the test stops here otherwise.
    ASSERT_STREQ(chooseMultitexture(), "GL_ARB_multitexture");
    ASSERT_NE(textureUnits.selectTextureUnitProc, nullptr);
    ASSERT_NE(textureUnits.multiTexCoordProc, nullptr);
    EXPECT_EQ(textureUnits.textureUnitBase, GL_TEXTURE0_ARB);
    EXPECT_GE(textureUnits.textureUnitCount, 2);

    // The two units get different coordinates, so a call landing on the wrong unit shows in the
    // reads below. All four values are exact in binary, hence the exact comparisons.
    texCoordForUnit(0.25f, 0.75f, 0);
    texCoordForUnit(0.5f, -2.0f, textureUnits.projectionTextureUnit);
    selectTextureUnit(textureUnits.projectionTextureUnit);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    float coords[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
    EXPECT_EQ(coords[0], 0.5f);
    EXPECT_EQ(coords[1], -2.0f);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    // GL answers this query for the active unit, so the unit has to be selected before each read.
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
    EXPECT_EQ(coords[0], 0.25f);
    EXPECT_EQ(coords[1], 0.75f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
