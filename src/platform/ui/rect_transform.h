#pragma once
// The rectangle of a UI element inside its parent's rectangle. The object's Transform keeps
// position (the anchored position, relative to the anchor point), rotation and scale.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pl {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    PL_COPYABLE(RectTransform)

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    void setSize(float w, float h) { sizeDelta = {w, h}; }
    // Stretches over the whole parent.
    void stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
    }
    // The rectangle in the object's own space (the pivot at the origin) within a parent rect.
    Rect rectIn(const Rect& parent) const;
    // Where the pivot sits in the parent's space, before the object's position is added.
    Vec2 anchorPointIn(const Rect& parent) const;
};

}  // namespace pl
