// The help picture with its ghosting fade and the frame-rate text in its
// display list.
#include "render/frame/Overlays.h"

#include "base/Settings.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "platform/Window.h"
#include "render/PassState.h"
#include "scene/DisplayLists.h"
#include "scene/ListCalls.h"

OverlayText overlays;

namespace {

// The help picture added in screen fashion over the scene's colour, its
// alpha kept.
constexpr PassState kHelpState = [] {
    PassState state = kOpaqueUnlit;
    state.depthTest = false;
    state.blend = true;
    state.blendDestination = GL_ONE_MINUS_SRC_COLOR;
    state.colourMask = kStoredAlphaKept;
    state.cullFace = false;
    state.primary = kUnitModulated;
    return state;
}();
// The text over the scene, untextured and untested.
constexpr PassState kTextState = [] {
    PassState state = kOpaqueUnlit;
    state.depthTest = false;
    state.colourMask = kStoredAlphaKept;
    state.cullFace = false;
    return state;
}();

}  // namespace

void drawHelpOverlay(float opacity) {
    if (opacity <= kHelpHiddenOpacity) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    applyPassState(kHelpState);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    selectTextureUnit(textureUnits.projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glBindTexture(GL_TEXTURE_2D, sceneTextures.helpTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);

    // Screen fashion: picture + scene * (1 - picture); black leaves the scene.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_BLEND);

    if (opacity >= kHelpSolidOpacity) {
        glColor3f(opacity, opacity, opacity);
        callSceneList(sceneLists.helpQuadList);
    } else {
        // The copies converge as the picture fades in and spread as it fades out.
        float spread = (1.0f - opacity) * kHelpGhostSpread;
        float intensity = kHelpGhostIntensity * opacity;
        for (int i = 0; i < kHelpGhostCopies; ++i) {
            glPushMatrix();
            glTranslatef((i - 1.5f) * spread, 0.0f, 0.0f);
            glColor3f(intensity, intensity, intensity);
            callSceneList(sceneLists.helpQuadList);
            glPopMatrix();
        }
    }
    glPopAttrib();
}

void compileTextList(GLenum mode) {
    // The name stays allocated; only its contents are replaced.
    if (sceneLists.fpsList != 0) glDeleteLists(sceneLists.fpsList, 1);
    overlays.overlayText = overlays.fpsText;
    glNewList(sceneLists.fpsList, mode);
    drawOverlayText();
    glEndList();
}

void drawOverlayText() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    applyPassState(kTextState);
    glDisable(GL_LIGHTING);
    selectTextureUnit(textureUnits.projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();

    // The shadow copy one pixel to the right: two device units per window
    // width, at the width in force when the list is compiled.
    glColor3f(0.7f, 0.7f, 0.5f);
    drawBitmapText(overlays.overlayText, overlays.messagePos[0] + 2.0f / startup.windowWidth,
                   overlays.messagePos[1], overlays.messagePos[2], GLUT_BITMAP_8_BY_13);
    glColor3f(0.9f, 0.9f, 0.7f);
    drawBitmapText(overlays.overlayText, overlays.messagePos[0], overlays.messagePos[1],
                   overlays.messagePos[2], GLUT_BITMAP_8_BY_13);

    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void drawBitmapText(const String& text, float x, float y, float z, void* font) {
    glRasterPos3f(x, y, z);
    for (int position = 1; position <= text.length; ++position)
        drawFontCharacter(font, static_cast<unsigned char>(text.charAt(position)));
}
