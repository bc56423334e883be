/*
 * Resolves anchors, size and pivot against a parent rectangle.
 */
#include "platform/ui/rect_transform.h"

namespace pl {

Rect RectTransform::rectIn(const Rect& parent) const {
    // Anchors 0 to 1 in a parent 200 wide with sizeDelta -20 give 180; equal anchors leave
    // sizeDelta as the size.
    const float w = (anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x;
    const float h = (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Vec2 RectTransform::anchorPointIn(const Rect& parent) const {
    const float ax0 = parent.x + anchorMin.x * parent.width, ax1 = parent.x + anchorMax.x * parent.width;
    const float ay0 = parent.y + anchorMin.y * parent.height, ay1 = parent.y + anchorMax.y * parent.height;
    return {ax0 + (ax1 - ax0) * pivot.x, ay0 + (ay1 - ay0) * pivot.y};
}

}  // namespace pl
