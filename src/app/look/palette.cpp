/*
 * Picks step colours, darkens fills and measures contrast; luminance undoes the sRGB curve before
 * weighting the channels, and ignores alpha.
 */
#include "app/look/palette.h"

#include <algorithm>
#include <cmath>

namespace pl::look {

Tone stepTone(int step) {
    static constexpr Tone tones[] = {{rgb(255, 201, 60), kInk}, {rgb(126, 217, 87), kInk}, {rgb(255, 150, 190), kInk}};
    // Steps outside 1 to 3 take the nearest tone: 0 gives the first, 5 the third.
    return tones[std::clamp(step, 1, 3) - 1];
}

Color pressedShade(Color c) { return {c.r * 0.82f, c.g * 0.82f, c.b * 0.82f, c.a}; }

float luminance(Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrastRatio(Color a, Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace pl::look
