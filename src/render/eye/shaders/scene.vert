#version 110
// The shader passes' vertex stage: fixed-function lighting of the ambient
// pass and of each light's pass, per vertex as GL computes it, and each
// light's projected map coordinate from the eye-linear planes of its unit.
// LIGHT_0 to LIGHT_3 (1: the program adds that light) are defined after the
// version line when the program is built (ShaderPasses.cpp): one program per
// set of lights and floor mode.

uniform int colourMaterial;      // 0: the material; 1: diffuse is the colour; 2: ambient and diffuse
uniform float weightByAlpha;     // 1: each light's material times the diffuse alpha (1 - F)
uniform float indexAlpha;        // the surface's own index as alpha; below 0: the diffuse alpha
uniform float generateQ;         // 1 for spot lights; parallel lights leave q at 1

varying vec4 ambientColour;      // the ambient pass's colour; alpha: the diffuse alpha
varying vec3 lightColour[4];     // light i's pass's colour, clamped as GL clamps it
varying float ownIndex;          // the alpha the index test compares with the map's
varying vec4 mapCoord[4];        // light i's map coordinate before the division by q

// The lit colour of one light, as GL_LIGHT0 + light alone would give it.
vec3 lightTerm(int light, vec3 eye, vec3 normal, vec3 ambient, vec3 diffuse) {
    vec4 position = gl_LightSource[light].position;
    vec3 toLight;
    float attenuation = 1.0;
    if (position.w != 0.0) {
        vec3 offset = position.xyz / position.w - eye;
        float distance = length(offset);
        toLight = offset / distance;
        attenuation = 1.0 / (gl_LightSource[light].constantAttenuation +
                             gl_LightSource[light].linearAttenuation * distance +
                             gl_LightSource[light].quadraticAttenuation * distance * distance);
        if (gl_LightSource[light].spotCutoff != 180.0) {
            float cosine = dot(-toLight, normalize(gl_LightSource[light].spotDirection));
            attenuation *= cosine < gl_LightSource[light].spotCosCutoff
                               ? 0.0
                               : pow(max(cosine, 0.0), gl_LightSource[light].spotExponent);
        }
    } else {
        toLight = normalize(position.xyz);
    }
    vec3 colour = gl_LightSource[light].ambient.rgb * ambient;
    float lambert = dot(normal, toLight);
    if (lambert > 0.0) {
        colour += lambert * gl_LightSource[light].diffuse.rgb * diffuse;
        // A local viewer, as the start-up state sets it.
        vec3 halfway = normalize(toLight + normalize(-eye));
        float shininess = gl_FrontMaterial.shininess;
        float highlight = shininess == 0.0 ? 1.0 : pow(max(dot(normal, halfway), 0.0), shininess);
        colour += highlight * gl_LightSource[light].specular.rgb * gl_FrontMaterial.specular.rgb;
    }
    return clamp(gl_FrontMaterial.emission.rgb + attenuation * colour, 0.0, 1.0);
}

// The eye-linear coordinate of a projection unit through its texture
// matrix; without a spot light q is not generated and stays 1.
vec4 projectedCoord(vec4 eye, vec4 planeS, vec4 planeT, vec4 planeQ, mat4 textureMatrix) {
    float q = mix(1.0, dot(eye, planeQ), generateQ);
    return textureMatrix * vec4(dot(eye, planeS), dot(eye, planeT), 0.0, q);
}

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    // Not normalised: GL_NORMALIZE is off in these passes.
    vec3 normal = gl_NormalMatrix * gl_Normal;
    vec4 ambient = colourMaterial == 2 ? gl_Color : gl_FrontMaterial.ambient;
    vec4 diffuse = colourMaterial != 0 ? gl_Color : gl_FrontMaterial.diffuse;

    ambientColour.rgb = clamp(gl_FrontMaterial.emission.rgb + ambient.rgb * gl_LightModel.ambient.rgb,
                              0.0, 1.0);
    ambientColour.a = clamp(diffuse.a, 0.0, 1.0);
    ownIndex = indexAlpha < 0.0 ? ambientColour.a : indexAlpha;

    // The floor over the reflection: each light's material is (1 - F) grey.
    float weight = mix(1.0, diffuse.a, weightByAlpha);
    vec3 lightAmbient = weight * ambient.rgb;
    vec3 lightDiffuse = weight * diffuse.rgb;
#if LIGHT_0
    lightColour[0] = lightTerm(0, eye.xyz, normal, lightAmbient, lightDiffuse);
    mapCoord[0] = projectedCoord(eye, gl_EyePlaneS[1], gl_EyePlaneT[1], gl_EyePlaneQ[1],
                                 gl_TextureMatrix[1]);
#endif
#if LIGHT_1
    lightColour[1] = lightTerm(1, eye.xyz, normal, lightAmbient, lightDiffuse);
    mapCoord[1] = projectedCoord(eye, gl_EyePlaneS[2], gl_EyePlaneT[2], gl_EyePlaneQ[2],
                                 gl_TextureMatrix[2]);
#endif
#if LIGHT_2
    lightColour[2] = lightTerm(2, eye.xyz, normal, lightAmbient, lightDiffuse);
    mapCoord[2] = projectedCoord(eye, gl_EyePlaneS[3], gl_EyePlaneT[3], gl_EyePlaneQ[3],
                                 gl_TextureMatrix[3]);
#endif
#if LIGHT_3
    lightColour[3] = lightTerm(3, eye.xyz, normal, lightAmbient, lightDiffuse);
    mapCoord[3] = projectedCoord(eye, gl_EyePlaneS[4], gl_EyePlaneT[4], gl_EyePlaneQ[4],
                                 gl_TextureMatrix[4]);
#endif
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_Position = ftransform();
}
