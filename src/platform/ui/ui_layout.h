#pragma once
// Where every visible UI element is on the screen, in drawing order: canvases by sorting
// order (then creation order), each tree parents first, children in child order.
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace pl {

struct UIPlacement {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    Rect rect;        // in the object's own space
    Mat4 toScreen;    // own space to screen pixels (x right, y down)
    float scale = 1;  // screen pixels per canvas unit
};

void layoutUI(const Engine& engine, int screenWidth, int screenHeight, std::vector<UIPlacement>& out);
// The placement of one active object under a canvas; false when it is not on one.
bool placeUIObject(const GameObject& object, int screenWidth, int screenHeight, UIPlacement& out);
// Own-space point under a screen point; false when the element is squashed flat.
bool screenToLocal(const UIPlacement& p, Vec2 screen, Vec2& local);

}  // namespace pl
