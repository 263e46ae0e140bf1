// PNG pictures of the drawn frame, written through libpng: key W and -shot.
#pragma once

#include <vector>

#include "core/String.h"

// Writes width x height RGB bytes, the bottom row first as glReadPixels
// returns them, as an 8-bit RGB PNG file: every picture the program writes
// goes through here. 0 on success. The file is written whole or not at all
// (platform/WholeFile.h): a failed write leaves what stood at path as it
// was; problem says why it failed.
int writePng(const char* path, int width, int height, const unsigned char* bottomUpRgb,
             String& problem);
int writePng(const char* path, int width, int height, const unsigned char* bottomUpRgb);
// The frame as drawn and not yet shown (the back buffer when double
// buffered, the front otherwise): RGB bytes, the bottom row first.
std::vector<unsigned char> readFramePixels(int width, int height);
// Both: the drawn frame at that size as a PNG file; 0 on success.
int saveFramePng(const char* path, int width, int height, String& problem);
