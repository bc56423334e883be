#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"

namespace pl {

float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float lw = std::log2(screenWidth / referenceResolution.x);
    const float lh = std::log2(screenHeight / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Rect Canvas::rect(int screenWidth, int screenHeight) const {
    const float s = scaleFactor(screenWidth, screenHeight);
    const float w = screenWidth / s, h = screenHeight / s;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

void Canvas::followOrientation(int screenWidth, int screenHeight) {
    if (!follows_) {
        follows_ = true;
        landscapeReference_ = referenceResolution;
        landscapeMatch_ = matchWidthOrHeight;
    }
    if (portrait(screenWidth, screenHeight)) {
        referenceResolution = {landscapeReference_.y, landscapeReference_.x};
        matchWidthOrHeight = 0;
    } else {
        referenceResolution = landscapeReference_;
        matchWidthOrHeight = landscapeMatch_;
    }
}

void Canvas::onScreenTurned() {
    if (follows_) followOrientation(engine().screen.width, engine().screen.height);
}

}  // namespace pl
