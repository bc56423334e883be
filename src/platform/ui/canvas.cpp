/*
 * Derives the canvas scale from the screen size, and the canvas rectangle from that scale.
 */
#include "platform/ui/canvas.h"

#include <cmath>

namespace pl {

float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float lw = std::log2(screenWidth / referenceResolution.x);
    const float lh = std::log2(screenHeight / referenceResolution.y);
    // Blending logarithms weighs doubling and halving equally: a 2560x720 screen against 1280x720
    // at match 0.5 gives 2^0.5, about 1.41, not 1.5.
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Rect Canvas::rect(int screenWidth, int screenHeight) const {
    const float s = scaleFactor(screenWidth, screenHeight);
    const float w = screenWidth / s, h = screenHeight / s;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

void Canvas::followOrientation(int screenWidth, int screenHeight) {
    if (!portrait(screenWidth, screenHeight)) return;
    referenceResolution = {720, 1280};
    matchWidthOrHeight = 0;
}

}  // namespace pl
