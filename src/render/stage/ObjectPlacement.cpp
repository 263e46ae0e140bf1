/*
 * Places objects by multiplying onto the current matrix, so the group's turn goes on before an
 * object's.
 */
#include "render/stage/ObjectPlacement.h"

#include <GL/gl.h>

#include "base/Settings.h"
#include "scene/SceneSetup.h"

void applyGroupRotation() {
    glRotatef(8.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneMotion.groupAngles.z, 0.0f, 0.0f, 1.0f);
    glRotatef(8.0f, 0.0f, 1.0f, 0.0f);
}

void placeObject(int object) {
    // Object 0 stays at the centre; the others stand evenly on a circle.
    if (object != 0 && sceneSettings.objectCount > 1) {
        // The guard keeps the divisor at least 1; with four objects, 1 to 3 stand at 120, 240 and
        // 360 degrees.
        glRotatef(object * 360.0f / (sceneSettings.objectCount - 1), 0.0f, 0.0f, 1.0f);
        glTranslatef(3.0f, 0.0f, 0.0f);
    }
    const Vector3& angles = sceneMotion.objectMotions[object].angles;
    // Rotations do not commute, so equal angles tumble even and odd objects differently.
    if (object % 2 == 0) {
        glRotatef(angles.x, 1.0f, 0.0f, 0.0f);
        glRotatef(angles.y, 0.0f, 1.0f, 0.0f);
        glRotatef(angles.z, 0.0f, 0.0f, 1.0f);
    } else {
        glRotatef(angles.y, 0.0f, 1.0f, 0.0f);
        glRotatef(angles.z, 0.0f, 0.0f, 1.0f);
        glRotatef(angles.x, 1.0f, 0.0f, 0.0f);
    }
}
