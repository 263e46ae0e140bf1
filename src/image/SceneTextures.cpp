/*
 * Loads the scene's textures at start and sets how they are sampled. loadSceneTextures creates and
 * binds each texture, then a load function reads the image files, uploads them and sets wrap and
 * filter. Most functions here take no texture argument and work on whatever is bound to
 * GL_TEXTURE_2D on the active unit, so binding has to come first. An image that cannot be read or
 * uploaded ends in fatalError, so the loaders pass no failure back. The texture names live in the
 * shared sceneTextures, which applyAnisotropy goes through again whenever the level is set.
 */
#include "image/SceneTextures.h"

#include <GL/glu.h>
#include <unistd.h>

#include <cstdlib>

#include "base/Errors.h"
#include "base/Settings.h"
#include "glcaps/Capabilities.h"
#include "glcaps/GlQueries.h"
#include "glcaps/Multitexture.h"
#include "image/FormatNames.h"
#include "image/Upload.h"

SceneTextures sceneTextures;

namespace {

[[noreturn]] void gluFailure(int code) {
    const char* text = reinterpret_cast<const char*>(gluErrorString(code));
    if (!text) text = "unknown GLU error";
    fatalError(String("GLU Error: ") + text, text, "GLU Error");
}

// Leaves the new texture bound, which the load call after it depends on.
void createTexture(GLuint& texture) {
    allocateTexture(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void setWrapAndFilter(GLenum wrap, GLenum filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    setTextureFilter(filter);
}

}  // namespace

// Never returns null, because fatalError does not return; callers use the image unchecked and
// release it with freeBitmap.
Bitmap* readTextureImage(const String& name) {
    String path;
    Bitmap* bitmap = findImageFile(name, path);
    if (bitmap) {
        // Also shown on success: spot.ppm may be a folder while spot.pgm loads.
        if (lastImageRead.notImageFiles.length > 0) consoleLine(lastImageRead.notImageFiles);
        consoleLine(String("Loading ... \"") + path + "\".");
        // The reader takes a short file; a broken install must not pass for
        // a rendering fault.
        if (lastImageRead.missingSamples > 0) {
            String shortLine;
            consoleLine(formatString(
                shortLine, "\"%s\" is short: %zu of its %zu samples are missing and read as black.",
                path.data, lastImageRead.missingSamples, lastImageRead.samples));
        }
        return bitmap;
    }
    String text = String("Can't open file \"") + name + "\" in path.";
    // Why, after the line as it always reads and before the box.
    String why = lastImageRead.files;
    if (lastImageRead.notAFile) {
        // "floor.ppm" is a FIFO, not an image file.
        why = "\"" + why + "\" " + lastImageRead.problem + ".";
    } else {
        // Given null, getcwd allocates the text itself, so it is freed here; after a failure the
        // folder is left out, and free accepts null.
        char* folder = getcwd(nullptr, 0);
        if (folder) why += String(" in ") + folder;
        std::free(folder);
        why += ": " + lastImageRead.problem + ".";
    }
    errorLine(text);
    fatalError(why, text.data, "Loading Image Error");
}

// components must match the bytes a pixel takes in the bitmap, 3 as read or 4 once alpha has been
// added. A result other than 0 is taken as a GLU error code.
void uploadTextureImage(const Bitmap* bitmap, const String& formatName, int components) {
    int result = uploadMipmaps(bitmap, internalFormatFromName(formatName), components);
    if (result != 0) gluFailure(result);
}

void loadTexture(const String& name, GLenum wrap, GLenum filter) {
    // With an empty name no image is read, and only wrap and filter of the bound texture change.
    if (name.length > 0) {
        Bitmap* image = readTextureImage(name);
        uploadTextureImage(image, "RGB", 3);
        freeBitmap(image);
    }
    setWrapAndFilter(wrap, filter);
}

void loadTextureWithAlpha(const String& colourName, const String& alphaName, GLenum wrap,
                          GLenum filter) {
    if (colourName.length > 0) {
        Bitmap* colour = readTextureImage(colourName);
        Bitmap* alpha = readTextureImage(alphaName);
        // Uploading a still 3-component image as 4 would read past its buffer.
        if (addAlphaFromImage(colour, alpha) != 0) gluFailure(GLU_OUT_OF_MEMORY);
        uploadTextureImage(colour, "RGBA", 4);
        freeBitmap(colour);
        freeBitmap(alpha);
    }
    setWrapAndFilter(wrap, filter);
}

// Magnification knows only GL_NEAREST and GL_LINEAR and rejects mipmap filters, so the part that
// applies within one level is taken: GL_LINEAR_MIPMAP_NEAREST magnifies with GL_LINEAR.
// Minification gets the filter unchanged.
void setTextureFilter(GLenum filter) {
    GLenum magnification = filter;
    switch (filter) {
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR: magnification = GL_NEAREST; break;
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_LINEAR: magnification = GL_LINEAR; break;
    default: break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

void setTextureAnisotropy(float level) {
    // The parameter belongs to an extension; without it the call would only raise a GL error.
    if (caps.anisotropyFilterName)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
}

void applyAnisotropy(float level) {
    // Keeps the level asked for, even where the light patterns below get 1.
    sceneTextures.appliedAnisotropy = level;
    const GLuint textures[] = {sceneTextures.lightTextures[0], sceneTextures.lightTextures[1],
                               sceneTextures.lightTextures[2], sceneTextures.lightTextures[3],
                               sceneTextures.floorTexture,     sceneTextures.floorGlossTexture,
                               sceneTextures.helpTexture};
    // The loop changes the binding of the active unit and leaves helpTexture bound there.
    for (GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The light patterns are projected with shadows off; where that
        // stalls the sampler they stay isotropic (the index pass magnifies
        // them, so nothing else changes).
        bool lightPattern =
            texture == sceneTextures.lightTextures[0] || texture == sceneTextures.lightTextures[1];
        setTextureAnisotropy(lightPattern && rendererQuirks.anisotropyUnbounded ? 1.0f : level);
    }
}

void loadSceneTextures() {
    createTexture(sceneTextures.lightTextures[0]);
    loadTexture("spot", GL_CLAMP, GL_LINEAR);
    createTexture(sceneTextures.lightTextures[1]);
    loadTexture("spot2", GL_CLAMP, GL_LINEAR);
    // Four lights share two textures: slots 2 and 3 hold the same names as 0 and 1, so a change to
    // one shows in its twin, and applyAnisotropy's comparison by name covers them too.
    sceneTextures.lightTextures[2] = sceneTextures.lightTextures[0];
    sceneTextures.lightTextures[3] = sceneTextures.lightTextures[1];

    createTexture(sceneTextures.objectTexture);
    loadTexture("object", GL_REPEAT, startup.textureFilter);
    createTexture(sceneTextures.floorTexture);
    loadTexture("floor.ppm", GL_REPEAT, startup.textureFilter);
    createTexture(sceneTextures.floorGlossTexture);
    // The colours of floor.ppm are read a second time, now with floor.pgm as the alpha channel.
    loadTextureWithAlpha("floor.ppm", "floor.pgm", GL_REPEAT, startup.textureFilter);
    createTexture(sceneTextures.helpTexture);
    loadTexture("help", GL_CLAMP, startup.textureFilter);

    // Projected textures take eye-linear coordinates; planes and enables are
    // set with the shadow maps.
    selectTextureUnit(textureUnits.projectionTextureUnit);
    const GLfloat eyeLinear = GL_EYE_LINEAR;
    // S, T and Q are enough: a projected 2D lookup divides s and t by q and does not use r.
    glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, eyeLinear);
    glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, eyeLinear);
    glTexGenf(GL_Q, GL_TEXTURE_GEN_MODE, eyeLinear);
    // Back to the primary unit, so that the bindings made by applyAnisotropy do not land on the
    // projection unit.
    selectTextureUnit(textureUnits.primaryTextureUnit);

    // Comes last because it binds the textures by the names created above.
    applyAnisotropy(caps.anisotropyLevel);
}
