#pragma once
// Turns a UI text into an RGBA image: runs of colour, wrapped at the rectangle's width and at
// "\n", aligned in the rectangle, glyphs from SDL2_ttf with the Andika font (DejaVu when it is missing).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_text.h"

typedef struct _TTF_Font TTF_Font;

namespace pl {

struct TextImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    // Where the image's top-left corner sits relative to the rectangle's top-left, in pixels.
    float offsetX = 0, offsetY = 0;
};

// The font at a pixel size; nullptr (and one error line) when the font cannot be opened.
// PAGELENS_FONT overrides the font file.
TTF_Font* fontOfSize(int pixelSize);

// rectW, rectH: the rectangle in pixels. False when there is nothing to draw.
bool layoutText(const UIText& text, const UIOutline* outline, float scale, float rectW, float rectH, TextImage& out);

}  // namespace pl
