#include "render/eye/ShaderPasses.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Errors.h"
#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/Multitexture.h"
#include "glcaps/Shaders.h"
#include "image/SceneTextures.h"
#include "render/maps/IndexTestProbe.h"
#include "render/stage/ObjectPlacement.h"
#include "render/eye/FloorSample.h"
#include "render/eye/LightReach.h"
#include "render/eye/Reflection.h"
#include "render/eye/FixedFunctionPasses.h"
#include "render/eye/ShaderSources.h"
#include "render/maps/IndexMaps.h"
#include "scene/DisplayLists.h"
#include "scene/ListCalls.h"
#include "scene/ObjectLists.h"

ShaderPrograms shaderPrograms;

namespace {

constexpr int kMaxLights = 4;
constexpr int kLightSets = 1 << kMaxLights;
// Slot 0, the compound object, carries its parts' indices in its colours
// through colour material on the diffuse term.
constexpr int kColourDiffuseObject = 0;

// The fragment stage's FLOOR_MODE: the objects and the opaque floor, the
// floor over the reflection, the gloss floor over it.
constexpr int kOpaque = 0;
constexpr int kFloorOverReflection = 1;
constexpr int kGlossFloorOverReflection = 2;
constexpr int kModes = 3;

// The colour-material modes of the vertex stage.
constexpr int kMaterialColours = 0;
constexpr int kColourDiffuse = 1;
constexpr int kColourAmbientAndDiffuse = 2;

struct SceneProgram {
    GLuint name = 0;
    bool tried = false;  // built, or its build failed
    GLint colourMaterial = -1, weightByAlpha = -1, indexAlpha = -1, generateQ = -1;
    GLint testedLights = -1, referenceLevel = -1;
    GLint floorSampleAt = -1;
};
// The programs and whether the first call has built them. Linking one costs
// the driver milliseconds with its shader cache cold, and a frame needs a
// few of the 48, so each is built when first used; the first call builds
// those of every light, the largest, so the source is known to build here.
struct BuiltPrograms {
    SceneProgram programs[kLightSets][kModes];  // by set of lights (bit i: light i) and floor mode
    bool prepared = false;
};
BuiltPrograms builtPrograms;
constexpr int kAllLights = kLightSets - 1;

// The fragment stage's FLOOR_SAMPLE: the sampler, the kept sample, the fill.
constexpr int kSampled = 0;
constexpr int kKeptSample = 1;
constexpr int kSampleFill = 2;
constexpr int kSampleCheck = 3;

// The source with LIGHT_0 to LIGHT_3, FLOOR_MODE and FLOOR_SAMPLE defined
// after its first line (the version), and the line numbers of the driver's
// log kept to the file's.
GLuint buildFor(int lights, int mode, String& log, int sample = kSampled) {
    String define;
    formatString(define,
                 "#define LIGHT_0 %d\n#define LIGHT_1 %d\n#define LIGHT_2 %d\n"
                 "#define LIGHT_3 %d\n#define FLOOR_MODE %d\n#define FLOOR_SAMPLE %d\n"
                 "#line 2\n",
                 lights & 1, (lights >> 1) & 1, (lights >> 2) & 1, (lights >> 3) & 1, mode, sample);
    auto pieces = [&](const char* source, String& firstLine, const char* parts[3]) {
        const char* end = std::strchr(source, '\n');
        firstLine = end ? String(source, int(end - source + 1)) : String(source);
        parts[0] = firstLine.data;
        parts[1] = define.data;
        parts[2] = end ? end + 1 : "";
    };
    String vertexFirst, fragmentFirst;
    const char* vertexParts[3];
    const char* fragmentParts[3];
    pieces(shaderPrograms.sceneVertexSource, vertexFirst, vertexParts);
    pieces(shaderPrograms.sceneFragmentSource, fragmentFirst, fragmentParts);
    return buildShaderProgram(vertexParts, 3, fragmentParts, 3, log);
}

void findUniforms(SceneProgram& p) {
    auto at = [&](const char* name) { return shaderCalls.getUniformLocation(p.name, name); };
    p.colourMaterial = at("colourMaterial");
    p.weightByAlpha = at("weightByAlpha");
    p.indexAlpha = at("indexAlpha");
    p.generateQ = at("generateQ");
    p.testedLights = at("testedLights");
    p.referenceLevel = at("referenceLevel");
    p.floorSampleAt = at("floorSampleAt");
    // The samplers' units never change.
    shaderCalls.useProgram(p.name);
    shaderCalls.uniform1i(at("surfaceMap"), textureUnits.primaryTextureUnit);
    shaderCalls.uniform1i(at("glossMap"), kGlossUnit);
    shaderCalls.uniform1i(at("floorSample"), kFloorSampleUnit);
    const char* maps[kMaxLights] = {"lightMap0", "lightMap1", "lightMap2", "lightMap3"};
    for (int i = 0; i < kMaxLights; ++i) shaderCalls.uniform1i(at(maps[i]), kFirstMapUnit + i);
    shaderCalls.useProgram(0);
}

// Builds p at its first call only; false where p holds no program (the
// driver's log in log when this call's build failed).
bool buildOnce(SceneProgram& p, int lights, int mode, int sample, String& log) {
    if (!p.tried) {
        p.tried = true;
        p.name = buildFor(lights, mode, log, sample);
        if (p.name != 0) findUniforms(p);
    }
    return p.name != 0;
}

// Builds the program on its first use; a failure says why once and leaves
// the shader passes unsupported.
const SceneProgram& programFor(int lights, int mode) {
    SceneProgram& p = builtPrograms.programs[lights][mode];
    if (!shaderPrograms.shaderPassesSupported) return p;
    String log;
    if (buildOnce(p, lights, mode, kSampled, log)) return p;
    consoleLine(log);
    consoleLine("The shader passes could not be built: the fixed-function passes are used.");
    resetShaderPasses();
    builtPrograms.prepared = true;
    return p;
}

bool buildPrograms() {
    if (!loadShaderEntryPoints()) {
        consoleLine("GLSL (GL 2.0) is not supported: the fixed-function passes are used.");
        return false;
    }
    // The test compares in the 8 bits of the maps of a window with up to 8
    // alpha bits; deeper maps would need their own levels.
    if (caps.alphaBits > 8) {
        consoleLine(
            "The shader passes compare 8-bit index maps only: the fixed-function passes "
            "are used.");
        return false;
    }
    GLint imageUnits = 0, coordUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &imageUnits);
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coordUnits);
    if (imageUnits <= kGlossUnit || coordUnits < kFirstMapUnit + kMaxLights) {
        consoleLine(
            "Too few texture units for the shader passes: the fixed-function passes are used.");
        return false;
    }
    shaderPrograms.shaderPassesSupported = true;
    for (int mode = 0; mode < kModes && shaderPrograms.shaderPassesSupported; ++mode)
        programFor(kAllLights, mode);
    return shaderPrograms.shaderPassesSupported;
}

// A program that failed to build leaves no program bound, where the calls would be errors.
void setUniform(GLint location, float value) {
    if (location >= 0) shaderCalls.uniform1f(location, value);
}
void setUniform(GLint location, int value) {
    if (location >= 0) shaderCalls.uniform1i(location, value);
}

// Each light's GL light and eye planes under the camera in force, on the
// light's own unit, with its map bound and the projection texture matrix.
void placeLights() {
    for (int i = 0; i < sceneSettings.lightCount; ++i) {
        selectTextureUnit(kFirstMapUnit + i);
        glBindTexture(GL_TEXTURE_2D, mapTargets.projectedTextures[i]);
        loadProjectionTextureMatrix();
        setLightAndTexGen(i);
    }
}

// Binds p with this frame's settings and the object values of the per-draw
// uniforms.
const SceneProgram& bindSceneProgram(const SceneProgram& p) {
    shaderCalls.useProgram(p.name);
    float tested[4];
    for (int i = 0; i < kMaxLights; ++i)
        tested[i] = shadowing.shadowsOn && i != sceneSettings.viewLight ? 1.0f : 0.0f;
    if (p.testedLights >= 0) shaderCalls.uniform4fv(p.testedLights, 1, tested);
    setUniform(p.referenceLevel, indexReferenceLevel());
    setUniform(p.generateQ, sceneSettings.spotLight ? 1.0f : 0.0f);
    setUniform(p.colourMaterial, kMaterialColours);
    setUniform(p.weightByAlpha, 0.0f);
    setUniform(p.indexAlpha, -1.0f);
    return p;
}

// The program for a set of lights and the floor mode.
const SceneProgram& useSceneProgram(int mode, int lights) {
    return bindSceneProgram(programFor(lights, mode));
}

// The floor's programs that read its kept sample (by lights), then the
// fills and their checks, built when first drawn; one that failed to build
// is not tried again.
constexpr int kFillRow = kLightSets, kCheckRow = kLightSets + 1;
struct FloorSamplePrograms {
    SceneProgram programs[kLightSets + 2][kModes];
};
FloorSamplePrograms floorSamplePrograms;

// The program built on first use, or null where it failed.
const SceneProgram* floorSampleProgram(int lights, int mode, int sample) {
    FloorSamplePrograms& all = floorSamplePrograms;
    const int row = sample == kSampleFill ? kFillRow : sample == kSampleCheck ? kCheckRow : lights;
    SceneProgram& p = all.programs[row][mode];
    String log;
    return buildOnce(p, lights, mode, sample, log) ? &p : nullptr;
}

// Texel centres of the window-sized texture, whose rows the fill draws
// upside down.
void setKeptSampleAt(const SceneProgram& p, const KeptSample& kept) {
    const float at[4] = {1.0f / float(kept.width), -1.0f / float(kept.height), 0.0f, 1.0f};
    shaderCalls.uniform4fv(p.floorSampleAt, 1, at);
}

// The floor's program for its mode and lights, reading its kept sample where
// kept (the sampler's program where that one failed to build: same picture).
const SceneProgram& useFloorProgram(int mode, int lights, const KeptSample* kept) {
    const SceneProgram* p = kept ? floorSampleProgram(lights, mode, kKeptSample) : nullptr;
    if (!p) return useSceneProgram(mode, lights);
    bindSceneProgram(*p);
    setKeptSampleAt(*p, *kept);
    return *p;
}

// The floor's mode and how its quad is drawn (the key's draw).
int floorMode() {
    if (floorView.floorViewCosine <= 0.0f) return kOpaque;
    return effects.glossOn ? kGlossFloorOverReflection : kFloorOverReflection;
}

// How every floor program draws the quad: the opaque floor from its list,
// over the reflection with corner colours or without.
FloorDraw floorDraw(int mode, const float (*corners)[4]) {
    return mode == kOpaque ? kFloorFromList : corners ? kFloorWithCorners : kFloorPlain;
}

// One draw of the floor in the program of its floor mode for the given
// lights; corners: the Fresnel corner colours, null in centre mode; kept:
// the kept sample read instead of the sampler's, or null.
void drawShaderFloorWith(int lights, const float (*corners)[4], const KeptSample* kept) {
    const int mode = floorMode();
    if (mode == kOpaque) {
        useFloorProgram(kOpaque, lights, kept);
        drawFloorQuadAs(kFloorFromList, nullptr);
        return;
    }
    const SceneProgram& p = useFloorProgram(mode, lights, kept);
    setUniform(p.indexAlpha, kFloorIndex * caps.alphaIndexStep);
    // Without gloss each light's material is the floor's opacity, 1 - F.
    setUniform(p.weightByAlpha, effects.glossOn ? 0.0f : 1.0f);
    if (corners) setUniform(p.colourMaterial, kColourAmbientAndDiffuse);
    drawFloorQuadAs(floorDraw(mode, corners), corners);
}

// The floor mode a key was taken in.
int keyMode(const FloorSampleKey& key) {
    if (key.draw == kFloorFromList) return kOpaque;
    return key.texture == sceneTextures.floorGlossTexture ? kGlossFloorOverReflection
                                                          : kFloorOverReflection;
}

// The floor quad in program p as the floor pass that took key drew it,
// every fragment it covers; turned for the fill's framebuffer.
void drawFloorSampleQuad(const FloorSampleKey& key, const SceneProgram& p, bool turned) {
    const int mode = keyMode(key);
    inFloorSampleView(key, turned, [&] {
        selectTextureUnit(mode == kGlossFloorOverReflection ? kGlossUnit
                                                            : textureUnits.primaryTextureUnit);
        glBindTexture(GL_TEXTURE_2D, key.texture);
        selectTextureUnit(textureUnits.primaryTextureUnit);
        bindSceneProgram(p);
        setKeptSampleAt(p, keptSampleOf(key));
        if (key.draw == kFloorWithCorners) setUniform(p.colourMaterial, kColourAmbientAndDiffuse);
        drawFloorQuadAs(FloorDraw(key.draw), key.corners);
        shaderCalls.useProgram(0);
    });
}

// The pixels of the floor pass that took key where the kept sample is not
// the sampler's, drawn by check into the window before the eye view
// clears it and read back.
int keptSampleMismatches(const FloorSampleKey& key, const SceneProgram& check) {
    const std::vector<unsigned char> pixels = checkDrawing(key, [&] {
        bindFloorSample(key);
        drawFloorSampleQuad(key, check, false);
    });
    int mismatches = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] == 255 && pixels[i + 1] == 0) ++mismatches;
    return mismatches;
}

// The floor variant for reflection, gloss and Fresnel mode, as the
// fixed-function ambient and light passes together give it. The floor covers
// most of the window and most lights reach only part of it, so it is drawn
// once per reach cell with the program of that cell's lights: a light adds
// nothing outside its reach, and each pixel gets the sum of the same terms.
// Leaves the scissor test off.
void drawShaderFloor(const ReachCell cells[], int cellCount) {
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, floorAmbient);
    // Back faces get the ambient term only: the light passes cull them.
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, sceneTextures.floorTexture);
    bool overReflection = floorView.floorViewCosine > 0.0f;
    if (overReflection && effects.glossOn) {
        selectTextureUnit(kGlossUnit);
        glBindTexture(GL_TEXTURE_2D, sceneTextures.floorGlossTexture);
        selectTextureUnit(textureUnits.primaryTextureUnit);
    }
    // Over the reflection the floor's material is its opacity, 1 - F, per
    // corner or at the centre.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float corners[4][4];
    bool perCorner = overReflection && startup.vertexFresnel;
    if (perCorner) {
        for (int k = 0; k < 4; ++k) {
            corners[k][0] = corners[k][1] = corners[k][2] = 1.0f;
            corners[k][3] = 1.0f - floorView.fresnelTerms[k];
        }
    } else if (overReflection) {
        const float centre[4] = {1.0f, 1.0f, 1.0f, 1.0f - floorView.fresnelTerms[4]};
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, centre);
    }
    const float(*drawCorners)[4] = perCorner ? corners : nullptr;
    const int mode = floorMode();
    const GLuint sampled = mode == kGlossFloorOverReflection ? sceneTextures.floorGlossTexture
                                                             : sceneTextures.floorTexture;
    const FloorSampleKey key = currentFloorSampleKey(kShaderFloorSampler, sampled,
                                                     floorDraw(mode, drawCorners), drawCorners);
    bool kept = chooseFloorSample(key) == FloorSampleUse::kKept;
    if (kept) bindFloorSample(key);
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < cellCount; ++i) {
        const int* box = cells[i].box;
        glScissor(box[0], box[1], box[2], box[3]);
        drawShaderFloorWith(cells[i].lights, drawCorners, kept ? &keptSampleOf(key) : nullptr);
    }
    endLightConfinement();
    if (perCorner) glColor4fv(white);
    else if (overReflection) glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
    glEnable(GL_CULL_FACE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
}

// The reach of the lights as the view's passes find it, kept from the
// floor's pass for the objects'.
struct ViewReach {
    int boxes[4][4];
    ReachCell cells[kMaxReachCells];
    int cellCount = 0;
};
ViewReach viewReach;

// The program's state, the lights' reach under the camera alone, and the
// scene's axes pushed.
void beginShaderView(bool reflected) {
    lightPasses.currentLight = -1;
    placeLights();
    // The projection unit untextured, the scene lights off, the object
    // texture on unit 0, as for the lamps.
    beginAmbientPass();
    // Each program adds its lights to the ambient term at once.
    PassState litScene = ambientPassState();
    litScene.blend = true;
    litScene.blendDestination = GL_ONE_MINUS_SRC_ALPHA;
    applyPassState(litScene);
    lightReachBoxes(viewReach.boxes);
    viewReach.cellCount = 0;
    if (!reflected) {
        int floorBoxes[4][4];
        std::copy(&viewReach.boxes[0][0], &viewReach.boxes[0][0] + 16, &floorBoxes[0][0]);
        narrowToFloor(floorBoxes);
        viewReach.cellCount = lightReachCells(floorBoxes, viewReach.cells);
    }
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
}

}  // namespace

void fillShaderFloorSample(const FloorSampleKey& key) {
    const int mode = keyMode(key);
    const SceneProgram* fill = floorSampleProgram(0, mode, kSampleFill);
    const SceneProgram* check = floorSampleProgram(0, mode, kSampleCheck);
    if (!fill || !check || !beginFloorSampleFill(key)) return;
    drawFloorSampleQuad(key, *fill, true);
    endFloorSampleFill(key);
    keepFloorSampleIf(keptSampleMismatches(key, *check) == 0);
}

bool prepareShaderPasses() {
    if (!builtPrograms.prepared) {
        builtPrograms.prepared = true;
        shaderPrograms.shaderPassesSupported = buildPrograms();
    }
    return shaderPrograms.shaderPassesSupported;
}

void resetShaderPasses() {
    for (auto& forLights : builtPrograms.programs) {
        for (SceneProgram& p : forLights) {
            if (p.name != 0) shaderCalls.deleteProgram(p.name);
            p = SceneProgram();
        }
    }
    for (auto& row : floorSamplePrograms.programs)
        for (SceneProgram& p : row)
            if (p.name != 0) shaderCalls.deleteProgram(p.name);
    floorSamplePrograms = FloorSamplePrograms();
    forgetFloorSample();
    shaderPrograms.shaderPassesSupported = false;
    builtPrograms.prepared = false;
}

float indexReferenceLevel() {
    // Index and stored texel the same number: the sum is 0.5 + whole steps.
    if (indexTestFindings.indexTestForm.wholeBias)
        return 128.0f + indexDifferencePassed(shadowing.alphaBias);
    float reference = std::clamp(caps.alphaIndexStep * shadowing.alphaBias + 0.5f, 0.0f, 1.0f);
    return std::nearbyint(reference * (255.0f / 256.0f) * 256.0f);
}

// Units 1 to 4 keep their light's map, planes and texture matrix.
void drawShaderPasses(bool reflected) {
    if (!reflected) drawShaderFloorPass();
    drawShaderObjectsPass(reflected);
    drawShaderLampsPass();
    drawShaderVolumesPass(reflected);
}

void drawShaderFloorPass() {
    beginShaderView(false);
    drawShaderFloor(viewReach.cells, viewReach.cellCount);
}

void drawShaderObjectsPass(bool reflected) {
    if (reflected) beginShaderView(true);
    glBindTexture(GL_TEXTURE_2D, sceneTextures.objectTexture);
    applyGroupRotation();
    // Each object with the lights whose reach meets its picture.
    for (int object = 0; object < sceneSettings.objectCount; ++object) {
        glPushMatrix();
        placeObject(object);
        int lights = lightsReachingSphere(viewReach.boxes, kObjectRadii[object]);
        const SceneProgram& p = useSceneProgram(kOpaque, lights);
        if (object == kColourDiffuseObject) setUniform(p.colourMaterial, kColourDiffuse);
        callSceneList(objectLists.objectList[object]);
        glPopMatrix();
    }
    glPopMatrix();
    shaderCalls.useProgram(0);
    glDisable(GL_BLEND);
}

void drawShaderLampsPass() {
    if (sceneSettings.spotLight) drawLightMarkers(false);
}

void drawShaderVolumesPass(bool reflected) {
    // The volumes take the projection unit's matrix as a light pass loads it.
    if (effects.atmosphereOn && sceneSettings.spotLight && sceneSettings.lightCount > 0) {
        selectTextureUnit(textureUnits.projectionTextureUnit);
        enableProjectedTexture();
    }
    drawAtmosphere(reflected, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
