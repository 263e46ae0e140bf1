// A small 5 x 9 pixel font for the help picture and the handout sheets:
// capitals and digits use rows 0-6, lower case descenders rows 7-8.
#pragma once

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 9;

// The rows of character c top to bottom, '#' for ink; null for unknown characters.
const char* const* glyphRows(char c);
