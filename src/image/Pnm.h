// Decoded images and the PNM reader (P2, P3, P5, P6 with one- or two-byte
// samples; always 8-bit RGB out). Only regular files are read.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/String.h"

// A decoded image on the heap; its component count travels beside it.
struct Bitmap {
    std::uint16_t width;    // pixels per row
    std::uint16_t height;   // rows, first file row first
    unsigned char* pixels;  // owned, rows without gaps; released by freeBitmap
};

// How the last image read went, for the loader's console lines.
struct ImageReadReport {
    String problem;              // why nothing decoded; empty when something did
    String files;                // the files findImageFile tried, when none decoded
    std::size_t samples;         // samples the header declares (three per colour pixel)
    std::size_t missingSamples;  // of those, how many the file lacked; they read as 0
    bool notAFile = false;       // problem says what the path is instead (a FIFO, a folder)
    String notImageFiles;        // a line for each path findImageFile met that is no file
};
extern ImageReadReport lastImageRead;  // written by readPnm, loadPnmFile and findImageFile

// Largest pixel buffer the reader will ask for; bigger images count as an
// allocation failure, so a tiny file cannot declare gigabytes of pixels.
// A 16384-pixel square, the largest texture llvmpipe takes, still fits.
constexpr std::size_t kMaxPixelBytes = std::size_t(1) << 30;
// Beyond a small image, the pixel buffer of a file may be at most this many
// times the bytes after its header: the memory of a load is bounded by the
// file. A header with no bytes after it is broken whatever its size.
constexpr std::size_t kSmallImageBytes = std::size_t(1) << 20;
constexpr std::size_t kMostBytesPerFileByte = 16;

// Next header or ASCII-sample token, comments and whitespace skipped; the
// length stored (size counts the terminating zero), 0 at end of file.
int readPnmToken(std::FILE* file, char* buffer, int size);
// Type 1 to 6 from "P1".."P6", 0 when not PNM; fills width, height, maxval.
int readPnmHeader(std::FILE* file, int& width, int& height, int& maxval);
// New 3-component Bitmap, or null for anything that does not decode.
Bitmap* readPnm(std::FILE* file);
// readPnm on the file at path; a FIFO, a folder or a device is not opened
// for reading (opening never waits), lastImageRead.notAFile says so.
Bitmap* loadPnmFile(const char* path);
// Tries name (or name + ".ppm", ".pgm", ".pbm"); foundPath gets the one read.
// On failure lastImageRead.problem names the files tried and why none read.
Bitmap* findImageFile(const String& name, String& foundPath);
// A Bitmap of the given size with a zeroed buffer of bytes (a short file's
// missing samples read as 0, which callers rely on), or null.
Bitmap* newBitmap(int width, int height, std::size_t bytes);
void freeBitmap(Bitmap* bitmap);
