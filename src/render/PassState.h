// The GL state a pass draws in, as one value applied whole at the pass's
// start, so that a pass can be moved, dropped or added without reading its
// neighbours. What a pass really takes from the one before it (the depth
// buffer, the stored alpha, the projection unit's combiner) is named in the
// value or its field.
#pragma once

#include <GL/gl.h>

// The projection unit's environment as applyShadowCombiner set it when the
// shadow textures were made: the index combiner, or GL_MODULATE without
// shadows. Left alone by applyPassState.
constexpr GLenum kEnvironmentOfShadowTextures = 0;

// Which coordinates a unit generates (eye-linear, planes set by the pass).
enum class Generation {
    none,
    projected,       // s and t, and q for spot lights, as enableProjectedTexture
    projectedDepth,  // those and r: the depth maps' comparison unit
};

struct UnitState {
    bool textured;       // GL_TEXTURE_2D
    GLenum environment;  // GL_TEXTURE_ENV_MODE, or kEnvironmentOfShadowTextures
    Generation generation;
};

// Which channels a pass writes.
struct ColourMask {
    GLboolean red, green, blue, alpha;
};

constexpr ColourMask kAllChannels = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
// Colour without alpha: keeps the alpha the gloss floor stored in the window
// for the light passes, and the map's indices under its pattern.
constexpr ColourMask kStoredAlphaKept = {GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE};
constexpr ColourMask kAlphaOnly = {GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE};
constexpr ColourMask kNoChannels = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};

struct PassState {
    bool depthTest;
    GLenum depthFunc;
    bool depthWrites;
    bool blend;
    GLenum blendSource;
    GLenum blendDestination;
    bool indexTest;  // the alpha test, GL_EQUAL at the reference of applyAlphaBias
    ColourMask colourMask;
    bool stencilTest;
    bool scissorTest;  // on for the maps: clears stay in the map's rectangle
    bool cullFace;
    bool lighting;
    UnitState primary;     // primaryTextureUnit
    UnitState projection;  // projectionTextureUnit
    UnitState comparison;  // kComparisonTextureUnit, where GL has it
};

// Every field of state, the comparison unit only where the driver has it;
// ends with the primary unit selected.
void applyPassState(const PassState& state);

constexpr UnitState kUnitOff = {false, GL_MODULATE, Generation::none};
constexpr UnitState kUnitModulated = {true, GL_MODULATE, Generation::none};
constexpr UnitState kProjectionOff = {false, kEnvironmentOfShadowTextures, Generation::none};
constexpr UnitState kProjectedFromLight = {true, kEnvironmentOfShadowTextures,
                                           Generation::projected};
constexpr UnitState kComparedWithDepthMap = {true, GL_MODULATE, Generation::projectedDepth};

// What the passes' values are written against: depth tested LESS and
// written, nothing blended (one, zero), no alpha, stencil or scissor test,
// every channel, back faces culled, unlit, every unit off.
// clang-format off
constexpr PassState kOpaqueUnlit = {
    true, GL_LESS, true,          // depth test, function, writes
    false, GL_ONE, GL_ZERO,       // blending and its factors
    false,                        // index test
    kAllChannels,
    false, false,                 // stencil and scissor tests
    true, false,                  // culling, lighting
    kUnitOff, kProjectionOff, kUnitOff,
};
// clang-format on

// The light's pattern into a map's colour from unit 0, over the whole map
// and inside its rectangle; the indices stored under it stay.
constexpr PassState kMapPatternState = [] {
    PassState state = kOpaqueUnlit;
    state.depthTest = false;
    state.colourMask = kStoredAlphaKept;
    state.scissorTest = true;
    state.primary = kUnitModulated;
    return state;
}();
