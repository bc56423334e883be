#pragma once
// Axis-aligned drawing straight into an RGBA surface: flat rectangles and scaled pictures
// (nearest texel), tinted and blended over what is there. The pixels drawn are those whose
// centres lie in the rectangle, as the rasterizer's. Pictures are read where they are, so a
// camera picture changed each frame costs no upload.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/media/picture.h"

namespace pl {

struct BlitTarget {
    std::uint8_t* pixels = nullptr;  // RGBA bytes, top row first
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// Source pixels as rows of RGBA or RGB bytes.
struct BlitSource {
    const std::uint8_t* pixels = nullptr;
    std::ptrdiff_t rowStep = 0;  // bytes from one row (top first) to the next below it
    int channels = 4;
    int width = 0, height = 0;

    // A picture seen top row first, as the screen is.
    static BlitSource of(const Picture& p);
};

struct ScreenRect {
    float x0, y0, x1, y1;  // x0 <= x1, y0 <= y1
};

class Blitter {
public:
    void fill(BlitTarget& t, ScreenRect r, Color c);
    // The block (sx, sy, sw, sh) of the source, stretched over r; flips mirror it inside r.
    void copy(BlitTarget& t, const BlitSource& src, int sx, int sy, int sw, int sh, ScreenRect r, bool flipH,
              bool flipV, Color tint);

private:
    std::vector<int> columns_;  // source byte offset of each column drawn
};

}  // namespace pl
