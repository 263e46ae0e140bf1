/*
 * Draws the lit scene in one pass: the clear and the camera first, then the lights, the fixed
 * state, the floor and the objects. The lights must follow setViewProjection, because GL
 * transforms a light's position and direction by the model-view matrix in force at the call.
 */
#include "render/EyeView.h"

#include <GL/gl.h>

#include "app/Settings.h"
#include "glcaps/Multitexture.h"
#include "image/SceneTextures.h"
#include "render/ObjectPlacement.h"
#include "render/Views.h"
#include "scene/DisplayLists.h"
#include "scene/Lights.h"

void drawEyeView() {
    // Sets viewport, lights, depth test, culling and textures. Leaves the
    // eye camera on the model-view matrix (selected), lighting and depth
    // test on, unit 0 selected and texturing (modulate), unit 1 untextured.
    glViewport(0, 0, windowWidth, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setViewProjection(viewLight);

    // Visits four lights whatever lightCount is, so one left on earlier goes dark: with a count of
    // 2, GL_LIGHT2 and GL_LIGHT3 are disabled.
    for (int i = 0; i < 4; ++i) {
        GLenum light = GL_LIGHT0 + i;
        if (i >= lightCount) {
            glDisable(light);
            continue;
        }
        glEnable(light);
        glPushMatrix();
        glMultMatrixf(lights[i].frame);
        if (spotLight) {
            glLightfv(light, GL_POSITION, spotLightPosition);
            glLightfv(light, GL_SPOT_DIRECTION, spotLightDirection);
        } else {
            glLightfv(light, GL_POSITION, parallelLightPosition);
        }
        glPopMatrix();
    }

    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    selectTextureUnit(projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(primaryTextureUnit);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, floorTexture);
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glDisable(GL_CULL_FACE);
    glCallList(floorList);
    glEnable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, objectTexture);
    // Comes after the floor's list so that only the objects turn with the group; the final pop
    // removes this rotation and the 90 degree turn together.
    applyGroupRotation();
    for (int i = 0; i < objectCount; ++i) {
        glPushMatrix();
        placeObject(i);
        glCallList(objectList[i]);
        glPopMatrix();
    }
    glPopMatrix();
}
