// A contact sheet: pictures of one size side by side at half size, each
// with its caption under it, for the handouts of the frame's steps.
#pragma once

#include <string>
#include <vector>

// One picture and its caption: RGB bytes, the bottom row first.
struct SheetPicture {
    std::vector<unsigned char> bottomUpRgb;
    std::string caption;
};

struct ContactSheet {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bottomUpRgb;  // the sheet, the bottom row first
};

constexpr int kSheetColumns = 4;            // pictures in a row, fewer when there are fewer
constexpr int kSheetMargin = 8;             // pixels around and between the cells
constexpr int kSheetCaptionLines = 4;       // a caption longer than that is cut
constexpr unsigned char kSheetGround = 40;  // the sheet's grey
constexpr unsigned char kSheetInk = 235;    // the captions' grey

// The pictures, each width x height, in rows of kSheetColumns at half their
// size (a 2 x 2 mean), captions wrapped at blanks to the cell's width.
ContactSheet makeContactSheet(const std::vector<SheetPicture>& pictures, int width, int height);
// The caption's lines as makeContactSheet wraps them for columns characters.
std::vector<std::string> wrapCaption(const std::string& caption, int columns);
