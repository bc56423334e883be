/*
 * Derives the pixels per canvas unit from the screen size, and the canvas rectangle from that
 * scale.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace pl {

float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // The smaller ratio keeps the whole reference visible: 1280x720 on 2400x1080 gives min(1.875,
    // 1.5) = 1.5.
    if (follows_) return std::min(screenWidth / referenceResolution.x, screenHeight / referenceResolution.y);
    const float lw = std::log2(screenWidth / referenceResolution.x);
    const float lh = std::log2(screenHeight / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: 2 and 0.5 at match 0.5 give 1.
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Rect Canvas::rect(int screenWidth, int screenHeight) const {
    const float s = scaleFactor(screenWidth, screenHeight);
    const float w = screenWidth / s, h = screenHeight / s;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

void Canvas::followOrientation(int screenWidth, int screenHeight) {
    // Saved only once, so later turns start from the authored reference and not a swapped one.
    if (!follows_) {
        follows_ = true;
        landscapeReference_ = referenceResolution;
    }
    referenceResolution =
        portrait(screenWidth, screenHeight) ? Vec2{landscapeReference_.y, landscapeReference_.x} : landscapeReference_;
}

void Canvas::onScreenTurned() {
    if (follows_) followOrientation(engine().screen.width, engine().screen.height);
}

}  // namespace pl
