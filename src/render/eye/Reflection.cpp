// The mirror floor: Fresnel terms for the current view, the scene reflected
// in the floor plane and confined to the floor by the depth buffer, and the
// normal scene blended over it.
#include "render/eye/Reflection.h"

#include <GL/gl.h>

#include <cmath>

#include "base/Settings.h"
#include "glcaps/Multitexture.h"
#include "render/PassState.h"
#include "render/eye/FloorSample.h"
#include "render/stage/Views.h"
#include "scene/DisplayLists.h"
#include "scene/ListCalls.h"
#include "scene/Vector3.h"

FloorView floorView;

double fresnel(double mu) {
    if (mu <= 0.0) mu = kGrazingCosine;
    // Rounding in the view vector can give a cosine a hair above 1.
    if (mu > 1.0) mu = 1.0;
    double incident = std::acos(mu);
    double refracted = std::asin(kRefractionRatio * std::sin(incident));
    double d = incident - refracted;
    double s = incident + refracted;
    if (std::sin(s) == 0.0) {
        // Perpendicular view: both ratios are 0 / 0. The same reflectance in
        // its cosine form has no such point and gives the limit, 1/9.
        double n = 1.0 / kRefractionRatio;
        double ci = std::cos(incident);
        double ct = std::cos(refracted);
        double rs = (ci - n * ct) / (ci + n * ct);
        double rp = (n * ci - ct) / (n * ci + ct);
        return 0.5 * (rs * rs + rp * rp);
    }
    double sinD = std::sin(d);
    double rs = (sinD == 0.0 ? 0.0 : integerPower(sinD, 2)) / integerPower(std::sin(s), 2);
    double rp = integerPower(std::tan(d), 2) / integerPower(std::tan(s), 2);
    return 0.5 * (rs + rp);
}

namespace {

constexpr PassState kFloorMaskState = [] {
    PassState state = kOpaqueUnlit;
    state.depthFunc = GL_ALWAYS;
    state.colourMask = kNoChannels;
    return state;
}();

void computeFresnelTerms() {
    float sceneToEye[16];
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, sceneToEye);
    glPopMatrix();
    for (int i = startup.vertexFresnel ? 0 : 4; i <= 4; ++i) {
        Vector3 point = floorPoints[i];
        point.transformPoint(sceneToEye);
        Vector3 above = floorPoints[i];
        above.z += 1.0f;
        above.transformPoint(sceneToEye);
        Vector3 normal(above.x - point.x, above.y - point.y, above.z - point.z);
        Vector3 toEye = normalized(Vector3(-point.x, -point.y, -point.z));
        float mu = toEye.x * normal.x + toEye.y * normal.y + toEye.z * normal.z;
        floorView.floorViewCosine = mu < 0.0f ? 0.0f : mu;
        // In per-corner mode the centre only gives floorView.floorViewCosine.
        if (startup.vertexFresnel && i == 4) continue;
        floorView.fresnelTerms[i] =
            effects.fresnelOn ? static_cast<float>(fresnel(mu)) : kPlainReflectance;
    }
}

// Clears every channel, whatever the colour mask: a partly masked clear
// costs a software rasteriser a pass over the window, and nothing reads the
// window's alpha before the floor writes it. Leaves the colour mask as it was.
void clearEyeView() {
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

}  // namespace

void renderEyeViewWith(ViewPasses drawPasses) {
    beginEyeView();
    renderReflectionAndSceneWith(drawPasses);
}

void renderReflectionAndSceneWith(ViewPasses drawPasses) {
    if (!effects.reflectionOn) {
        clearPlainEyeView();
        drawPasses(false);
        return;
    }
    openMirror();
    drawPasses(true);
    closeMirror();
    drawPasses(false);
}

void beginEyeView() {
    fillAskedFloorSample();
    glViewport(0, 0, startup.windowWidth, startup.windowHeight);
    setViewProjection(sceneSettings.viewLight);
    if (effects.reflectionOn) computeFresnelTerms();
    else floorView.floorViewCosine = 0.0f;
}

void clearPlainEyeView() { clearEyeView(); }

void openMirror() {
    // With masking, depth 0 everywhere except under the floor stops every
    // reflected fragment outside it.
    glClearDepth(effects.maskingReflectionOn ? 0.0 : 1.0);
    glDepthMask(GL_TRUE);
    clearEyeView();

    // The floor's depth only, unlit and untextured: the mask the reflected
    // passes draw against.
    applyPassState(kFloorMaskState);
    glDepthRange(1.0, 1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    selectTextureUnit(textureUnits.projectionTextureUnit);
    glDisable(GL_TEXTURE_2D);
    selectTextureUnit(textureUnits.primaryTextureUnit);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    callSceneList(sceneLists.floorMaskList);

    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glPushMatrix();
    callSceneList(sceneLists.mirrorList);
    glFrontFace(GL_CW);  // the mirror turns the winding over
}

void closeMirror() {
    glFrontFace(GL_CCW);
    glPopMatrix();
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
}
