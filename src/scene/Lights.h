// The four scene lights: their animated state, colour tables and the
// helpers that turn colours and factors into GL material and light state.
#pragma once

#include <GL/gl.h>

#include "scene/Vector3.h"

// One light's animated state, 34 floats. In its own frame a light sits at the
// origin and shines along -z.
struct LightState {
    Vector3 position;     // world position, recomputed by every animation step
    float frame[16];      // light-local to world, column-major
    float distance;       // current distance from the aim point
    float baseDistance;   // 7 + 0.5 * light index
    float tilt;           // extra rotation about the light's own x axis, degrees
    Vector3 orbitPhase;   // x elevation phase, y spin about the view axis, z azimuth (degrees)
    Vector3 orbitRate;    // degrees per 1/60 s added to orbitPhase
    Vector3 wobblePhase;  // x distance phase, y tilt phase, z unused (degrees)
    Vector3 wobbleRate;   // degrees per 1/60 s added to wobblePhase
};
static_assert(sizeof(LightState) == 34 * sizeof(float), "LightState is 34 packed floats");

constexpr int kLightSlots = 4;  // lights the scene has, of which lightCount are on

// The lights' state: their motion drawn by setUpScene (scene) and moved by the
// animation step (render), their bright colours, the spot direction setPointLight keeps.
struct LightRig {
    LightState lights[kLightSlots];  // light i drives GL_LIGHT0 + i
    float lightBrightColour[4][4];   // lightColour doubled and capped at 1, set by setUpScene
    // spot direction kept between setPointLight calls
    float currentSpotDirection[4] = {0.0f, 0.0f, -1.0f, 0.0f};
};
extern LightRig lightRig;
extern const Vector3 lightAimPoint[4];        // every light aims at the world origin
extern const float lightColour[4][4];         // RGBA of each light
extern const float markerColour[4][4];        // RGBA of each light's lamp housing
extern const float spotLightPosition[4];      // positional light at the frame origin
extern const float parallelLightPosition[4];  // directional light arriving along -z
extern const float spotLightDirection[4];     // spot lights shine along -z

// Ambient factor meaning "ambient equals diffuse".
constexpr float kSameAsDiffuse = -999999.0f;

void setMaterial(GLenum face, float r, float g, float b, float alpha, float reflectance,
                 float specular, float shininess, float ambientScale);
void setDirectionalLight(GLenum light, const Vector3& direction, const float colour[4],
                         float ambientScale, float specularScale, float intensity);
// position is handed to GL as it is; a null spotDirection re-sends the previous one.
void setPointLight(GLenum light, const float position[4], const float colour[4], float ambientScale,
                   float specularScale, float intensity, float constantAttenuation,
                   float linearAttenuation, float quadraticAttenuation, const float* spotDirection,
                   float spotCutoff, float spotExponent);
// GL_LIGHT0..3 as spot or parallel lights, by spotLight and lightCount.
void configureLights();
