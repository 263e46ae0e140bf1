// The scene's file-based textures and the parameter routines others reuse.
#pragma once

#include <GL/gl.h>

#include "core/String.h"
#include "image/Pnm.h"

// The scene's texture names and the anisotropy they carry: written by image
// alone (loadSceneTextures, applyAnisotropy).
struct SceneTextures {
    // Pattern each light projects: spot, spot2, spot, spot2.
    GLuint lightTextures[4] = {0, 0, 0, 0};
    // Surface of the scene objects.
    GLuint objectTexture = 0;
    // Floor colour.
    GLuint floorTexture = 0;
    // Floor colour with the gloss map as alpha.
    GLuint floorGlossTexture = 0;
    // The help overlay picture.
    GLuint helpTexture = 0;
    // The level applyAnisotropy last set.
    float appliedAnisotropy = 1.0f;
};
extern SceneTextures sceneTextures;

// The image found for name, with its loading line; fatal when there is none.
Bitmap* readTextureImage(const String& name);
// Mipmapped upload to the bound texture; fatal on a GLU error.
void uploadTextureImage(const Bitmap* bitmap, const String& formatName, int components);
// The bound texture: image (unless name is empty), wrap S and T, filters.
void loadTexture(const String& name, GLenum wrap, GLenum filter);
// As loadTexture, RGBA with the alpha from the grey value of alphaName.
void loadTextureWithAlpha(const String& colourName, const String& alphaName, GLenum wrap,
                          GLenum filter);
// Magnification and minification filter of the bound texture from one value.
void setTextureFilter(GLenum filter);
// Anisotropy of the bound texture, when anisotropic filtering exists.
void setTextureAnisotropy(float level);
// setTextureAnisotropy on the light, floor and help textures; help stays bound.
void applyAnisotropy(float level);
// Creates every texture above at start-up.
// Leaves the primary texture unit active and the help texture bound on it.
void loadSceneTextures();
