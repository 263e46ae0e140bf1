#version 110
// The shader passes' fragment stage: the ambient pass and every light's
// additive pass of the fixed-function renderer in one. A light adds its
// colour times the surface texture times its projected texel where the
// index test passes: 0.5 + own index - the map's index, in the 8-bit levels
// of the maps, equal to the alpha-test reference. LIGHT_0 to LIGHT_3 (1: the
// program adds that light) and FLOOR_MODE are defined after the version
// line when the program is built (ShaderPasses.cpp): FLOOR_MODE 0 for the
// objects and the opaque floor, 1 for the floor over the reflection, 2 for
// the gloss floor over it. FLOOR_SAMPLE 0 takes the surface from the
// sampler; 1 reads the floor's sample kept at this pixel (FloorSample.h);
// 2 is the fill that writes that sample and nothing else; 3 the fill's
// check: white where the kept sample is the sampler's, red elsewhere.

uniform sampler2D surfaceMap;    // unit 0: the object or floor texture
uniform sampler2D glossMap;      // the gloss floor: colour and gloss in alpha
uniform sampler2D lightMap0;     // units 1 to 4: what each light projects
uniform sampler2D lightMap1;
uniform sampler2D lightMap2;
uniform sampler2D lightMap3;
uniform vec4 testedLights;       // 1: that light's pass has the index test, 0: none
uniform float referenceLevel;    // the alpha-test reference in 8-bit levels
#if FLOOR_SAMPLE == 1 || FLOOR_SAMPLE == 3
uniform sampler2D floorSample;   // the floor's filtered sample, one texel per pixel
uniform vec4 floorSampleAt;      // window position to its texel's centre: xy scale, zw offset
#endif

varying vec4 ambientColour;
varying vec3 lightColour[4];
varying float ownIndex;
varying vec4 mapCoord[4];

// What one light's pass would add: its colour, the pattern or map colour,
// and the index test as the fixed-function combiner and alpha test make it.
vec3 lightPass(sampler2D map, vec4 coord, vec3 colour, float tested) {
    vec4 texel = texture2DProj(map, coord);
    float level = floor(clamp(ownIndex + (1.0 - texel.a) - 0.5, 0.0, 1.0) * 255.0 + 0.5);
    float reaches = tested > 0.5 && level != referenceLevel ? 0.0 : 1.0;
    return reaches * colour * texel.rgb;
}

void main() {
#if FLOOR_SAMPLE == 1
    vec4 surface = texture2D(floorSample, gl_FragCoord.xy * floorSampleAt.xy + floorSampleAt.zw);
#elif FLOOR_MODE == 2
    // The gloss texture holds the floor texture's colours: one anisotropic
    // sample instead of two.
    vec4 surface = texture2D(glossMap, gl_TexCoord[0].st);
#else
    vec4 surface = texture2D(surfaceMap, gl_TexCoord[0].st);
#endif
#if FLOOR_SAMPLE == 2
    gl_FragColor = surface;
#elif FLOOR_SAMPLE == 3
    vec4 kept = texture2D(floorSample, gl_FragCoord.xy * floorSampleAt.xy + floorSampleAt.zw);
    gl_FragColor = kept == surface ? vec4(1.0) : vec4(1.0, 0.0, 0.0, 1.0);
#else
    vec3 lights = vec3(0.0);
#if LIGHT_0
    lights += lightPass(lightMap0, mapCoord[0], lightColour[0] * surface.rgb, testedLights.x);
#endif
#if LIGHT_1
    lights += lightPass(lightMap1, mapCoord[1], lightColour[1] * surface.rgb, testedLights.y);
#endif
#if LIGHT_2
    lights += lightPass(lightMap2, mapCoord[2], lightColour[2] * surface.rgb, testedLights.z);
#endif
#if LIGHT_3
    lights += lightPass(lightMap3, mapCoord[3], lightColour[3] * surface.rgb, testedLights.w);
#endif
    // The light passes cull back faces; only the floor shows any here.
    if (!gl_FrontFacing) lights = vec3(0.0);

    // Premultiplied: blended with (one, one minus source alpha).
#if FLOOR_MODE == 0
    gl_FragColor = vec4(ambientColour.rgb * surface.rgb + lights, 1.0);
#elif FLOOR_MODE == 1
    float opacity = ambientColour.a * surface.a;
    gl_FragColor = vec4(opacity * ambientColour.rgb * surface.rgb + lights, opacity);
#else
    // The gloss floor's opacity; the lights scaled by it as stored in the
    // frame buffer's alpha.
    float opacity = clamp(surface.a + ambientColour.a - 0.5, 0.0, 1.0);
    float stored = floor(opacity * 255.0 + 0.5) / 255.0;
    gl_FragColor = vec4(opacity * ambientColour.rgb * surface.rgb + stored * lights, opacity);
#endif
#endif
}
