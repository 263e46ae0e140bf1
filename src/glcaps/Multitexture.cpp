/*
 * Picks one multitexture extension at run time and then sends texture coordinates to its units by
 * index. chooseMultitexture tries the kinds in turn, and the winner's entry points, unit base and
 * name land in the shared textureUnits, which the coordinate helpers read at every call. Until
 * then textureUnitBase is 0 and both coordinate helpers send the ordinary coordinate. The choice
 * needs a current GL context, since it reads the extension string and the unit count.
 */
#include "glcaps/Multitexture.h"

#include "glcaps/GlQueries.h"
#include "glcaps/GlSource.h"

#include <initializer_list>

TextureUnits textureUnits;

OpenGLModule::OpenGLModule(const char* name) : handle(nullptr) {
    if (name && name[0] != '\0') load(name);
}

OpenGLModule::~OpenGLModule() { release(); }

// A module that is already loaded stays, and the new name is ignored. When the loader returns
// null, handle stays null and the next lookup tries again.
void OpenGLModule::load(const char* name) {
    if (!handle && name && name[0] != '\0') handle = glSource.loadModule(name);
}

PROC OpenGLModule::procAddress(const char* name) {
    if (!handle) load(kGlLibrary);
    return handle ? glSource.lookUpModuleEntry(handle, name) : nullptr;
}

// Clearing handle makes a second release do nothing and lets a later lookup load the library
// again.
void OpenGLModule::release() {
    if (handle) {
        glSource.freeModule(handle);
        handle = nullptr;
    }
}

// The module is opened only when glEntryPoint finds nothing, because procAddress loads it on first
// use. Decorated names follow the 32-bit Windows stdcall form, an underscore in front and the
// argument bytes after the @: a unit and two floats make 3 * 4 = 12.
PROC resolveEntryPoint(const char* plainName, const char* decoratedName) {
    PROC entry = glSource.lookUpGlEntry(plainName);
    if (!entry) entry = textureUnits.openglModule.procAddress(plainName);
    if (!entry) entry = textureUnits.openglModule.procAddress(decoratedName);
    return entry;
}

namespace {

struct MultitextureKind {
    const char* name;
    const char* selectPlain;
    const char* selectDecorated;
    const char* coordPlain;  // ARB and EXT only; SGIS searches its own list
    const char* coordDecorated;
    int unitBase;
    int maxUnitsEnum;  // 0: SGIS, which has no count query
};

const MultitextureKind kArb = {"GL_ARB_multitexture",      "glActiveTextureARB",
                               "_glActiveTextureARB@4",    "glMultiTexCoord2fARB",
                               "_glMultiTexCoord2fARB@12", GL_TEXTURE0_ARB,
                               GL_MAX_TEXTURE_UNITS_ARB};
const MultitextureKind kExt = {"GL_EXT_multitexture",      "glSelectTextureEXT",
                               "_glSelectTextureEXT@4",    "glMultiTexCoord2fEXT",
                               "_glMultiTexCoord2fEXT@12", GL_TEXTURE0_EXT,
                               GL_MAX_TEXTURES_EXT};
const MultitextureKind kSgis = {"GL_SGIS_multitexture",
                                "glSelectTextureSGIS",
                                "_glSelectTextureSGIS@4",
                                nullptr,
                                nullptr,
                                GL_TEXTURE0_SGIS,
                                0};

// SGIS shipped its coordinate call under two names.
PROC resolveSgisTexCoord() {
    // Both names are asked of glEntryPoint first, so the library is not loaded when either is
    // found there.
    PROC entry = glSource.lookUpGlEntry("glMultiTexCoord2fSGIS");
    if (!entry) entry = glSource.lookUpGlEntry("glMTexCoord2fSGIS");
    if (!entry) entry = textureUnits.openglModule.procAddress("glMultiTexCoord2fSGIS");
    if (!entry) entry = textureUnits.openglModule.procAddress("_glMultiTexCoord2fSGIS@12");
    if (!entry) entry = textureUnits.openglModule.procAddress("glMTexCoord2fSGIS");
    if (!entry) entry = textureUnits.openglModule.procAddress("_glMTexCoord2fSGIS@12");
    return entry;
}

// Publishes the extension only when both entry points exist.
bool loadMultitexture(const MultitextureKind& kind) {
    if (!hasExtension(kind.name)) return false;
    PROC select = resolveEntryPoint(kind.selectPlain, kind.selectDecorated);
    if (!select) return false;
    PROC coord = kind.coordPlain ? resolveEntryPoint(kind.coordPlain, kind.coordDecorated)
                                 : resolveSgisTexCoord();
    if (!coord) return false;

    textureUnits.selectTextureUnitProc = reinterpret_cast<SelectTextureUnitFn>(select);
    textureUnits.multiTexCoordProc = reinterpret_cast<MultiTexCoordFn>(coord);
    textureUnits.textureUnitBase = kind.unitBase;
    if (kind.maxUnitsEnum != 0) textureUnits.maxTextureUnitsEnum = kind.maxUnitsEnum;
    textureUnits.multitextureExtensionName = kind.name;
    return true;
}

}  // namespace

const char* chooseMultitexture() {
    const char* chosen = nullptr;
    // A kind whose extension is listed but whose entry points are missing falls through to the
    // next one.
    for (const MultitextureKind* kind : {&kArb, &kExt, &kSgis}) {
        if (loadMultitexture(*kind)) {
            chosen = kind->name;
            break;
        }
    }
    if (textureUnits.multitextureExtensionName.length == 0) {
        textureUnits.textureUnitCount = 1;
    } else if (textureUnits.multitextureExtensionName == kSgis.name) {
        // Without a count query two units are assumed, enough for primaryTextureUnit 0 and
        // projectionTextureUnit 1.
        textureUnits.textureUnitCount = 2;
    } else {
        glSource.getGlIntegers(static_cast<GLenum>(textureUnits.maxTextureUnitsEnum),
                               &textureUnits.textureUnitCount);
    }
    return chosen;
}

// Calls through the pointer unchecked, so an extension must have been published first. With the
// EXT base 0x83C6, unit 1 becomes 0x83C7.
void selectTextureUnit(int unit) {
    textureUnits.selectTextureUnitProc(static_cast<GLenum>(textureUnits.textureUnitBase + unit));
}

// The two routing rules differ by design: this one trusts its caller's unit
// and sends it whenever multitexture exists, while planeCoord below also
// falls back to the ordinary coordinate for a unit the hardware lacks.
void texCoordForUnit(float s, float t, int unit) {
    if (unit != 0 && textureUnits.textureUnitBase != 0) {
        textureUnits.multiTexCoordProc(static_cast<GLenum>(textureUnits.textureUnitBase + unit), s,
                                       t);
    } else {
        glSource.sendTexCoord(s, t);
    }
}

namespace {

// Each coordinate is the dot product of a plane's first three numbers with the vertex; a fourth
// number is not read. The vertex (2, 3, 4) with the s plane (1, 0, 0.5) gives s = 2 + 0 + 2 = 4.
// With textureUnitCount 2, unit 1 goes through the multitexture call and unit 2 does not.
void planeCoord(const float vertex[3], int unit, const float* sPlane, const float* tPlane) {
    if (!sPlane || !tPlane) return;
    float s = sPlane[0] * vertex[0] + sPlane[1] * vertex[1] + sPlane[2] * vertex[2];
    float t = tPlane[0] * vertex[0] + tPlane[1] * vertex[1] + tPlane[2] * vertex[2];
    // Unit 0, or one the hardware lacks, takes the ordinary coordinate.
    if (textureUnits.textureUnitBase != 0 && unit > 0 && unit < textureUnits.textureUnitCount) {
        textureUnits.multiTexCoordProc(static_cast<GLenum>(textureUnits.textureUnitBase + unit), s,
                                       t);
    } else {
        glSource.sendTexCoord(s, t);
    }
}

}  // namespace

// The vertex goes last because glVertex takes the coordinates that are current at that moment. A
// set that is skipped sends nothing, so its unit keeps the coordinate it had.
void texGenVertex(const float vertex[3], int unit0, const float* sPlane0, const float* tPlane0,
                  int unit1, const float* sPlane1, const float* tPlane1, int unit2,
                  const float* sPlane2, const float* tPlane2, int unit3, const float* sPlane3,
                  const float* tPlane3) {
    planeCoord(vertex, unit0, sPlane0, tPlane0);
    planeCoord(vertex, unit1, sPlane1, tPlane1);
    planeCoord(vertex, unit2, sPlane2, tPlane2);
    planeCoord(vertex, unit3, sPlane3, tPlane3);
    glSource.sendVertex(vertex);
}
