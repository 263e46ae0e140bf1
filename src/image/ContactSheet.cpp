/*
 * Lays out pictures of one size in a grid, each at half size with its wrapped caption underneath,
 * and returns them as one RGB buffer. makeContactSheet works out the cell and sheet sizes, fills
 * the ground, then draws each picture and its caption lines into its cell. The layout counts rows
 * from the top while pictures and sheet store the bottom row first, so the drawing helpers flip y
 * when they compute a byte offset. Text is clipped at the sheet's edges; the picture copy has no
 * such check and relies on the layout leaving room.
 */
#include "image/ContactSheet.h"

#include <algorithm>

#include "image/Glyphs.h"

namespace {

constexpr int kAdvance = kGlyphWidth + 1;      // a character and the gap after it
constexpr int kLineHeight = kGlyphHeight + 2;  // a caption line and the gap under it

// Top-down drawing into a bottom-up sheet.
void putPixel(ContactSheet& sheet, int x, int topY, unsigned char grey) {
    if (x < 0 || x >= sheet.width || topY < 0 || topY >= sheet.height) return;
    size_t at = (static_cast<size_t>(sheet.height - 1 - topY) * sheet.width + x) * 3;
    sheet.bottomUpRgb[at] = sheet.bottomUpRgb[at + 1] = sheet.bottomUpRgb[at + 2] = grey;
}

void drawText(ContactSheet& sheet, const std::string& text, int x, int topY) {
    for (char c : text) {
        const char* const* rows = glyphRows(c);
        if (rows) {
            // A null entry ends a glyph that has fewer than kGlyphHeight rows.
            for (int r = 0; r < kGlyphHeight && rows[r]; ++r)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (rows[r][col] == '#') putPixel(sheet, x + col, topY + r, kSheetInk);
        }
        // An unknown character still advances and leaves a blank, so every character takes one
        // column, as wrapCaption counts them.
        x += kAdvance;
    }
}

// The picture at half size with its top left corner at (x, topY).
void drawHalfSize(ContactSheet& sheet, const std::vector<unsigned char>& bottomUp, int width,
                  int height, int x, int topY) {
    // Integer halves drop the last column and the bottom row of an odd-sized picture, so every 2 x
    // 2 block lies inside it.
    const int halfW = width / 2;
    const int halfH = height / 2;
    for (int row = 0; row < halfH; ++row) {
        // Picture rows counted from the top: 2 row and 2 row + 1.
        int top = height - 1 - 2 * row;
        for (int col = 0; col < halfW; ++col) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    size_t at = (static_cast<size_t>(top - dy) * width + 2 * col + dx) * 3;
                    for (int c = 0; c < 3; ++c) sum[c] += bottomUp[at + c];
                }
            size_t to =
                (static_cast<size_t>(sheet.height - 1 - (topY + row)) * sheet.width + x + col) * 3;
            // Adding 2 rounds the mean to nearest: a sum of 10 gives 3, and the largest sum, 1020,
            // gives 255.
            for (int c = 0; c < 3; ++c)
                sheet.bottomUpRgb[to + c] = static_cast<unsigned char>((sum[c] + 2) / 4);
        }
    }
}

}  // namespace

std::vector<std::string> wrapCaption(const std::string& caption, int columns) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    // With no column at all the cutting loop below would never shorten its word and never end.
    columns = std::max(columns, 1);
    while (at < caption.size()) {
        size_t end = caption.find(' ', at);
        if (end == std::string::npos) end = caption.size();
        std::string word = caption.substr(at, end - at);
        at = end + 1;
        // A word wider than the cell is cut into pieces that fit.
        while (static_cast<int>(word.size()) > columns) {
            // With 5 columns "to abcdefg" becomes "to", "abcde" and "fg"; the last piece stays in
            // word and may share its line with the next one.
            if (!line.empty()) lines.push_back(line);
            lines.push_back(word.substr(0, columns));
            word = word.substr(columns);
            line.clear();
        }
        if (line.empty()) line = word;
        else if (static_cast<int>(line.size() + 1 + word.size()) <= columns) line += " " + word;
        else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

ContactSheet makeContactSheet(const std::vector<SheetPicture>& pictures, int width, int height) {
    ContactSheet sheet;
    const int count = static_cast<int>(pictures.size());
    // The empty sheet has size 0 x 0 and no bytes; a side below 2 has no half.
    if (count == 0 || width < 2 || height < 2) return sheet;
    const int cellW = width / 2;
    const int cellH = height / 2 + kSheetCaptionLines * kLineHeight + 2;
    const int columns = std::min(count, kSheetColumns);
    // Rounded up: 5 pictures in 4 columns take 2 rows.
    const int rows = (count + columns - 1) / columns;
    sheet.width = kSheetMargin + columns * (cellW + kSheetMargin);
    sheet.height = kSheetMargin + rows * (cellH + kSheetMargin);
    sheet.bottomUpRgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, kSheetGround);
    // The last character needs no gap after it, hence the + 1: a cell 11 pixels wide holds 2
    // characters.
    const int textColumns = std::max(1, (cellW + 1) / kAdvance);
    for (int i = 0; i < count; ++i) {
        int x = kSheetMargin + (i % columns) * (cellW + kSheetMargin);
        int topY = kSheetMargin + (i / columns) * (cellH + kSheetMargin);
        // A picture with too few bytes leaves its place in the ground grey but keeps its caption.
        if (pictures[i].bottomUpRgb.size() >= static_cast<size_t>(width) * height * 3)
            drawHalfSize(sheet, pictures[i].bottomUpRgb, width, height, x, topY);
        std::vector<std::string> lines = wrapCaption(pictures[i].caption, textColumns);
        for (int l = 0; l < static_cast<int>(lines.size()) && l < kSheetCaptionLines; ++l)
            drawText(sheet, lines[l], x, topY + height / 2 + 3 + l * kLineHeight);
    }
    return sheet;
}
