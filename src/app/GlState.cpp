/*
 * Puts the fixed-function pipeline into a known starting state in one pass. Depth, culling,
 * blending and material defaults come first, then the stored view rotation, then a head light on
 * GL_LIGHT7. Factors and modes are set here without enabling the features that use them.
 */
#include "app/GlState.h"

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "render/frame/Animation.h"
#include "render/maps/IndexMaps.h"
#include "render/maps/IndexTestProbe.h"
#include "render/stage/Views.h"
#include "scene/Lights.h"
#include "scene/Vector3.h"

#include <GL/gl.h>

void setInitialGlState() {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClearColor(animation.clearColor[0], animation.clearColor[1], animation.clearColor[2],
                 animation.clearColor[3]);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The start rotation is built on a pushed copy of the identity, so popping it after
    // storeViewRotation leaves no tilt behind for later calls.
    glPushMatrix();
    glRotatef(-150.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-12.0f, 0.0f, 1.0f, 0.0f);
    storeViewRotation();
    glPopMatrix();

    setMaterial(GL_FRONT_AND_BACK, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 64.0f, kSameAsDiffuse);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    // Negative values pull polygons towards the viewer in depth, once a pass enables the offset.
    glPolygonOffset(-0.5f, -1.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    // A head light: set under the identity so it stays fixed to the eye.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    setDirectionalLight(GL_LIGHT7, Vector3(0.0f, 0.0f, 1.0f), white, 0.1f, 1.0f, 1.0f);
    glPopMatrix();

    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glEnable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);
    applyAlphaBias();
}
