/*
 * Sends materials and the four lights to fixed-function OpenGL. configureLights derives a
 * brightness from the light count and passes each light to setPointLight or setDirectionalLight,
 * which share the helpers for colours and for falloff and cone. GL transforms positions and spot
 * directions by the model-view matrix in force at the call, so that matrix must be loaded first.
 * The last spot direction stays in lightRig for later calls.
 */
#include "scene/Lights.h"

#include "base/Settings.h"

LightRig lightRig;
const Vector3 lightAimPoint[4] = {
    {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

const float lightColour[4][4] = {
    {0.9f, 0.9f, 0.9f, 1.0f},
    {0.9f, 0.9f, 0.9f, 1.0f},
    {1.0f, 0.3f, 1.0f, 1.0f},
    {0.3f, 1.0f, 0.4f, 1.0f},
};
const float markerColour[4][4] = {
    {0.4f, 1.0f, 0.4f, 1.0f},
    {1.0f, 0.4f, 1.0f, 1.0f},
    {1.0f, 0.9f, 0.1f, 1.0f},
    {0.4f, 0.4f, 1.0f, 1.0f},
};
// The fourth component decides the kind: 1 makes a point in the light's own frame, 0 a direction
// towards a light infinitely far away.
const float spotLightPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float parallelLightPosition[4] = {0.0f, 0.0f, 1.0f, 0.0f};
const float spotLightDirection[4] = {0.0f, 0.0f, -1.0f, 0.0f};

void setMaterial(GLenum face, float r, float g, float b, float alpha, float reflectance,
                 float specular, float shininess, float ambientScale) {
    float d = 1.0f - reflectance;
    float diffuse[4] = {d * r, d * g, d * b, alpha};
    float colour[3] = {r, g, b};
    float specularColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int c = 0; c < 3; ++c)
        specularColour[c] = specular * (colour[c] + d * (1.0f - d * colour[c]));
    // A black specular makes the exponent irrelevant, so 0 is sent whatever was passed.
    if (specular == 0.0f) shininess = 0.0f;
    if (ambientScale == kSameAsDiffuse) {
        glMaterialfv(face, GL_AMBIENT_AND_DIFFUSE, diffuse);
    } else {
        float ambient[4] = {ambientScale * r, ambientScale * g, ambientScale * b, 1.0f};
        glMaterialfv(face, GL_DIFFUSE, diffuse);
        glMaterialfv(face, GL_AMBIENT, ambient);
    }
    glMaterialfv(face, GL_SPECULAR, specularColour);
    glMaterialf(face, GL_SHININESS, shininess);
}

namespace {

// Ambient = ambientFactor x colour and diffuse = colour, both x intensity;
// specular = specularScale x diffuse, black when the scale is 0.
void sendLightColours(GLenum light, const float colour[4], float ambientFactor, float specularScale,
                      float intensity) {
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int c = 0; c < 3; ++c) {
        ambient[c] = ambientFactor * colour[c] * intensity;
        diffuse[c] = colour[c] * intensity;
        if (specularScale != 0.0f) specular[c] = specularScale * diffuse[c];
    }
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
}

void sendAttenuationAndSpot(GLenum light, float constant, float linear, float quadratic,
                            const float direction[4], float cutoff, float exponent) {
    glLightf(light, GL_CONSTANT_ATTENUATION, constant);
    glLightf(light, GL_LINEAR_ATTENUATION, linear);
    glLightf(light, GL_QUADRATIC_ATTENUATION, quadratic);
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    glLightf(light, GL_SPOT_CUTOFF, cutoff);
    glLightf(light, GL_SPOT_EXPONENT, exponent);
}

}  // namespace

// The vector points towards the light and need not be unit length. An ambientScale of 0 selects
// 0.1 here, whereas setPointLight takes 0 as no ambient.
void setDirectionalLight(GLenum light, const Vector3& direction, const float colour[4],
                         float ambientScale, float specularScale, float intensity) {
    Vector3 unit = normalized(direction);
    const float lightVector[4] = {unit.x, unit.y, unit.z, 0.0f};
    glLightfv(light, GL_POSITION, lightVector);
    sendLightColours(light, colour, ambientScale != 0.0f ? ambientScale : 0.1f, specularScale,
                     intensity);
    sendAttenuationAndSpot(light, 1.0f, 0.0f, 0.0f, lightVector, 180.0f, 0.0f);
}

void setPointLight(GLenum light, const float position[4], const float colour[4], float ambientScale,
                   float specularScale, float intensity, float constantAttenuation,
                   float linearAttenuation, float quadraticAttenuation, const float* spotDirection,
                   float spotCutoff, float spotExponent) {
    // Without a direction the light gets the one stored by an earlier call, even if that was for
    // another light. It must be stored before sendAttenuationAndSpot reads it below.
    if (spotDirection) {
        Vector3 unit = normalized(Vector3(spotDirection[0], spotDirection[1], spotDirection[2]));
        lightRig.currentSpotDirection[0] = unit.x;
        lightRig.currentSpotDirection[1] = unit.y;
        lightRig.currentSpotDirection[2] = unit.z;
        lightRig.currentSpotDirection[3] = spotDirection[3];
    }
    glLightfv(light, GL_POSITION, position);
    sendLightColours(light, colour, ambientScale, specularScale, intensity);
    sendAttenuationAndSpot(light, constantAttenuation, linearAttenuation, quadraticAttenuation,
                           lightRig.currentSpotDirection, spotCutoff, spotExponent);
}

// More lights make each one dimmer: one gives 1 / 1.5 + 0.3 = 0.967, four give 0.522. All four are
// set up whatever the count, and none is enabled here.
void configureLights() {
    float intensity = 1.0f / (sceneSettings.lightCount + 0.5f) + 0.3f;
    for (int i = 0; i < 4; ++i) {
        GLenum light = GL_LIGHT0 + i;
        if (sceneSettings.spotLight) {
            // A cutoff of 180 is no GL cone: the visible cone is the projected texture.
            setPointLight(light, spotLightPosition, lightColour[i], 0.0f, 0.0f, intensity, 1.1f,
                          0.02f, 0.0f, spotLightDirection, 180.0f, 0.0f);
        } else {
            // Parallel light has no falloff with distance; its intensity is 0.58 for one light.
            setDirectionalLight(light, Vector3(0.0f, 0.0f, 1.0f), lightColour[i], 0.0f, 0.0f,
                                intensity * 0.6f);
        }
    }
}
