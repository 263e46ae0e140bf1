// Multitexture entry points found at run time, and the helpers that send
// texture coordinates to a unit by index.
#pragma once

#include "core/String.h"
#include "platform/Platform.h"

#include <GL/gl.h>

// The first unit of the two older multitexture extensions and EXT's unit
// count query; today's GL headers no longer carry them.
#ifndef GL_TEXTURE0_EXT
#define GL_TEXTURE0_EXT 0x83C6
#endif
#ifndef GL_MAX_TEXTURES_EXT
#define GL_MAX_TEXTURES_EXT 0x83C3
#endif
#ifndef GL_TEXTURE0_SGIS
#define GL_TEXTURE0_SGIS 0x835E
#endif

// Holder of one dynamically loaded library, loaded on first lookup.
class OpenGLModule {
public:
    HMODULE handle;  // the loaded library, null while none is

    explicit OpenGLModule(const char* name);
    ~OpenGLModule();
    OpenGLModule(const OpenGLModule&) = delete;
    OpenGLModule& operator=(const OpenGLModule&) = delete;

    void load(const char* name);
    PROC procAddress(const char* name);  // loads kGlLibrary when nothing is loaded
    void release();                      // frees the library; safe to repeat
};

using SelectTextureUnitFn = void (*)(GLenum unit);
using MultiTexCoordFn = void (*)(GLenum unit, GLfloat s, GLfloat t);

// The multitexture entry points, the units they address and the GL library
// they are looked up in: written by glcaps alone (chooseMultitexture).
struct TextureUnits {
    // The GL library, loaded on demand, freed at exit.
    OpenGLModule openglModule{""};
    // Makes the given unit enum the active one.
    SelectTextureUnitFn selectTextureUnitProc = nullptr;
    // Sets the (s, t) coordinate of the given unit enum.
    MultiTexCoordFn multiTexCoordProc = nullptr;
    // Enum of unit 0 for the chosen extension, 0 before.
    int textureUnitBase = 0;
    // The unit-count query of the chosen extension.
    int maxTextureUnitsEnum = 0;
    // Texture units available, 1 without multitexture.
    int textureUnitCount = 1;
    // The chosen extension, empty before or without.
    String multitextureExtensionName;
    // Unit of a surface's own texture (0).
    int primaryTextureUnit = 0;
    // Unit of the texture projected from a light (1).
    int projectionTextureUnit = 1;
};
extern TextureUnits textureUnits;

// glEntryPoint, then the module by plain, then by decorated name.
PROC resolveEntryPoint(const char* plainName, const char* decoratedName);
// Tries ARB, EXT, SGIS; publishes the first that works. Null when none does.
const char* chooseMultitexture();

void selectTextureUnit(int unit);  // selectTextureUnitProc(textureUnitBase + unit)
// (s, t) for unit; unit 0, or no multitexture at all, takes the ordinary
// coordinate. Unlike texGenVertex it does not check textureUnitCount.
void texCoordForUnit(float s, float t, int unit);
// Texture coordinates from plane pairs (a null plane skips its set), then the vertex.
void texGenVertex(const float vertex[3], int unit0, const float* sPlane0, const float* tPlane0,
                  int unit1, const float* sPlane1, const float* tPlane1, int unit2,
                  const float* sPlane2, const float* tPlane2, int unit3, const float* sPlane3,
                  const float* tPlane3);
