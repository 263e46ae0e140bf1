/*
 * Writes a PassState value into GL: first the per-fragment, culling and lighting state, then the
 * texture units one by one. Switches are set both on and off, so a pass does not inherit them from
 * its predecessor. The primary unit comes last because selecting a unit is itself state that
 * outlives the call.
 */
#include "render/PassState.h"

#include "base/Settings.h"
#include "glcaps/Multitexture.h"
#include "render/maps/DepthMaps.h"
#include "render/maps/IndexTestProbe.h"

namespace {

void setEnabled(GLenum capability, bool on) {
    if (on) glEnable(capability);
    else glDisable(capability);
}

// The unit is selected first because the enables, environment and coordinate generation below act
// on the selected unit.
void applyUnitState(int unit, const UnitState& state) {
    selectTextureUnit(unit);
    setEnabled(GL_TEXTURE_2D, state.textured);
    if (state.environment != kEnvironmentOfShadowTextures)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(state.environment));
    bool generated = state.generation != Generation::none;
    setEnabled(GL_TEXTURE_GEN_S, generated);
    setEnabled(GL_TEXTURE_GEN_T, generated);
    // Only a spot light needs q, for the perspective division; a parallel light's projection has
    // none.
    setEnabled(GL_TEXTURE_GEN_Q, generated && sceneSettings.spotLight);
    setEnabled(GL_TEXTURE_GEN_R, state.generation == Generation::projectedDepth);
}

}  // namespace

void applyPassState(const PassState& state) {
    setEnabled(GL_DEPTH_TEST, state.depthTest);
    glDepthFunc(state.depthFunc);
    glDepthMask(state.depthWrites ? GL_TRUE : GL_FALSE);
    setEnabled(GL_BLEND, state.blend);
    glBlendFunc(state.blendSource, state.blendDestination);
    setEnabled(GL_ALPHA_TEST, state.indexTest);
    // The test's function and reference matter only while it is enabled, so they are left alone
    // otherwise.
    if (state.indexTest) applyAlphaBias();
    const ColourMask& mask = state.colourMask;
    glColorMask(mask.red, mask.green, mask.blue, mask.alpha);
    setEnabled(GL_STENCIL_TEST, state.stencilTest);
    setEnabled(GL_SCISSOR_TEST, state.scissorTest);
    setEnabled(GL_CULL_FACE, state.cullFace);
    setEnabled(GL_LIGHTING, state.lighting);
    if (textureUnits.textureUnitCount > kComparisonTextureUnit)
        applyUnitState(kComparisonTextureUnit, state.comparison);
    applyUnitState(textureUnits.projectionTextureUnit, state.projection);
    applyUnitState(textureUnits.primaryTextureUnit, state.primary);
}
