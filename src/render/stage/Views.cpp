#include "render/stage/Views.h"

#include <GL/glu.h>

#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "scene/Lights.h"
#include "scene/SceneSetup.h"

EyeCamera eyeCamera;

void placeEyeAtTarget() { eyeCamera.eyeDistance = eyeCamera.eyeDistanceTarget; }

void storeViewRotation() { glGetFloatv(GL_MODELVIEW_MATRIX, eyeCamera.viewRotation); }

float viewAnisotropy() {
    if (!rendererQuirks.anisotropyUnbounded || sceneSettings.viewLight < 0)
        return caps.anisotropyLevel;
    int longSide =
        startup.windowWidth > startup.windowHeight ? startup.windowWidth : startup.windowHeight;
    int shortSide =
        startup.windowWidth > startup.windowHeight ? startup.windowHeight : startup.windowWidth;
    bool stretched = longSide > kMaxAnisotropicLightViewStretch * shortSide;
    return stretched ? 1.0f : caps.anisotropyLevel;
}

void setLightProjection(int light) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double s = sceneMotion.lightSpread;
    if (sceneSettings.spotLight) {
        glFrustum(-s, s, -s, s, kLightNear, kLightFar);
    } else {
        double half = kOrthoFactor * s;
        glOrtho(-half, half, -half, half, kLightNear, kLightFar);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setLightView(light);
}

void setLightView(int light) {
    // The light's own view turned 180 degrees about its axis: the shadow
    // camera's x and y are the negated x and y of the light's frame, which
    // the projected texture coordinates rely on. The frame comes from the
    // light's own view built in animateLights (render/frame/Animation.cpp); a GL
    // test pins the relation between the two constructions.
    const LightState& state = lightRig.lights[light];
    glRotatef(state.orbitPhase.y, 0.0f, 0.0f, 1.0f);
    glRotatef(state.tilt, -1.0f, 0.0f, 0.0f);
    gluLookAt(state.position.x, state.position.y, state.position.z, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0);
}

void setViewProjection(int view) {
    if (view != -1) {
        setLightProjection(view);
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double zNear = eyeCamera.eyeDistance - kEyeDepthHalf;
    double zFar = eyeCamera.eyeDistance + kEyeDepthHalf;
    if (zNear <= kEyeMinNear) zNear = kEyeMinNear;
    gluPerspective(eyeCamera.fovY, eyeCamera.aspect, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, 0.0);
    glTranslatef(0.0f, 0.0f, -eyeCamera.eyeDistance);
    glMultMatrixf(eyeCamera.viewRotation);
}
