/*
 * Programs the texture environment of whichever unit is selected, so both set-ups select a unit
 * first, then share the colour modulation and add their own alpha arithmetic.
 */
#include "render/eye/Combiners.h"

#include <GL/gl.h>

#include "glcaps/Multitexture.h"

namespace {

void env(GLenum parameter, GLint value) { glTexEnvi(GL_TEXTURE_ENV, parameter, value); }

// colour = previous x texture, the common RGB part of both set-ups.
void modulateColour() {
    env(GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
    env(GL_COMBINE_RGB_EXT, GL_MODULATE);
    env(GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT);
    env(GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
    env(GL_SOURCE1_RGB_EXT, GL_TEXTURE);
    env(GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
}

}  // namespace

void setupShadowCombiner() {
    selectTextureUnit(textureUnits.primaryTextureUnit);
    modulateColour();
    env(GL_COMBINE_ALPHA_EXT, GL_REPLACE);
    env(GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT);
    env(GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);

    selectTextureUnit(textureUnits.projectionTextureUnit);
    modulateColour();
    // Signed add takes 0.5 off the sum, and the inverted texel alpha turns that into a difference:
    // equal alphas of 0.3 give 0.3 + 0.7 - 0.5 = 0.5, while 0.3 against a texel of 0.5 gives 0.3.
    env(GL_COMBINE_ALPHA_EXT, GL_ADD_SIGNED_EXT);
    env(GL_SOURCE0_ALPHA_EXT, GL_PRIMARY_COLOR_EXT);
    env(GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
    env(GL_SOURCE1_ALPHA_EXT, GL_TEXTURE);
    env(GL_OPERAND1_ALPHA_EXT, GL_ONE_MINUS_SRC_ALPHA);
}

void setupGlossCombiner() {
    selectTextureUnit(textureUnits.primaryTextureUnit);
    modulateColour();
    // The sum is clamped to 0..1: texel 0.75 with primary 0.5 gives 0.75, but 0.2 with 0.1 gives
    // 0.
    env(GL_COMBINE_ALPHA_EXT, GL_ADD_SIGNED_EXT);
    env(GL_SOURCE1_ALPHA_EXT, GL_PRIMARY_COLOR_EXT);
    env(GL_OPERAND1_ALPHA_EXT, GL_SRC_ALPHA);
    env(GL_SOURCE0_ALPHA_EXT, GL_TEXTURE);
    env(GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
}
