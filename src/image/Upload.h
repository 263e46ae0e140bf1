// Mipmap building and upload of Bitmaps, and the alpha combination.
#pragma once

#include "image/Pnm.h"

// GL pixel format for a component count: 1 alpha, 2 luminance-alpha, 3 RGB, 4+ RGBA.
unsigned pixelFormatFor(int components);
// Copy with rows of width + 4 pixels of room (GLU may pad rows); null without memory.
Bitmap* copyBitmap(const Bitmap* bitmap, int components);
// Replaces the Bitmap in slot by a scaled one: 0, the GLU error, or -1 without memory.
int scaleBitmap(Bitmap*& slot, int newWidth, int newHeight, int components);
// Uploads the full chain to the bound GL_TEXTURE_2D: 0 or a GLU error code.
int uploadMipmaps(const Bitmap* bitmap, int internalFormat, int components);
// Makes colour RGBA, alpha from the grey value of alpha's pixels; -1 without memory.
int addAlphaFromImage(Bitmap* colour, const Bitmap* alpha);
