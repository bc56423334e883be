/*
 * Turns canvas trees into a flat list of screen placements, and screen points back into an
 * element's own space. A root canvas gets its placement from the screen size, and each object
 * below it is placed from its parent's result, so work runs from the root down. The full layout
 * and the single-object lookup share these two steps, so they agree on where an object lies.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

namespace pl {

namespace {

// Puts the canvas origin at the screen centre and flips y: at scale 2 on an 800 x 600 screen,
// canvas point (10, 20) lands on pixel (420, 260).
Mat4 canvasToScreen(float s, int w, int h) {
    Mat4 m;
    m.m[0][0] = s;
    m.m[1][1] = -s;
    m.m[0][3] = w * 0.5f;
    m.m[1][3] = h * 0.5f;
    return m;
}

Mat4 translation2(Vec2 t) {
    Mat4 m;
    m.m[0][3] = t.x;
    m.m[1][3] = t.y;
    return m;
}

void placeChild(const UIPlacement& parent, GameObject& child, UIPlacement& out) {
    out.object = &child;
    out.canvas = parent.canvas;
    out.scale = parent.scale;
    if (auto* rt = child.get<RectTransform>()) {
        out.rect = rt->rectIn(parent.rect);
        // Applied right to left: the child's own matrix, the shift to its anchor point in the
        // parent's rectangle, then the parent's matrix.
        out.toScreen = parent.toScreen * translation2(rt->anchorPointIn(parent.rect)) * child.transform.localMatrix();
    } else {
        out.rect = {};
        out.toScreen = parent.toScreen * child.transform.localMatrix();
    }
}

void walk(const UIPlacement& parent, std::vector<UIPlacement>& out) {
    for (GameObject* ch : parent.object->children()) {
        if (!ch->activeInHierarchy() || ch->destroyed()) continue;
        UIPlacement p;
        placeChild(parent, *ch, p);
        out.push_back(p);
        walk(p, out);
    }
}

// The search starts at the parent, so an object's own canvas does not count; a disabled canvas
// above it does.
bool underCanvas(const GameObject& o) {
    for (GameObject* p = o.parent(); p; p = p->parent())
        if (p->get<Canvas>()) return true;
    return false;
}

UIPlacement rootPlacement(Canvas& c, int w, int h) {
    UIPlacement p;
    p.object = &c.gameObject();
    p.canvas = &c;
    p.scale = c.scaleFactor(w, h);
    p.rect = c.rect(w, h);
    p.toScreen = canvasToScreen(p.scale, w, h);
    return p;
}

}  // namespace

void layoutUI(const Engine& engine, int screenWidth, int screenHeight, std::vector<UIPlacement>& out) {
    out.clear();
    std::vector<Canvas*> canvases;
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        auto* c = o->get<Canvas>();
        if (c && c->enabled() && !underCanvas(*o)) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        UIPlacement root = rootPlacement(*c, screenWidth, screenHeight);
        out.push_back(root);
        walk(root, out);
    }
}

bool placeUIObject(const GameObject& object, int screenWidth, int screenHeight, UIPlacement& out) {
    std::vector<const GameObject*> chain;
    const GameObject* o = &object;
    for (; o; o = o->parent()) {
        chain.push_back(o);
        if (o->get<Canvas>() && !underCanvas(*o)) break;
    }
    if (!o) return false;
    UIPlacement p = rootPlacement(*o->get<Canvas>(), screenWidth, screenHeight);
    // The chain runs from the object up to its outermost canvas, so it is walked backwards,
    // skipping the canvas that is already placed.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        UIPlacement next;
        placeChild(p, const_cast<GameObject&>(**it), next);
        p = next;
    }
    out = p;
    return true;
}

bool screenToLocal(const UIPlacement& p, Vec2 screen, Vec2& local) {
    const float a = p.toScreen.m[0][0], b = p.toScreen.m[0][1], c = p.toScreen.m[1][0], d = p.toScreen.m[1][1];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float x = screen.x - p.toScreen.m[0][3], y = screen.y - p.toScreen.m[1][3];
    // Inverse of the 2 x 2 part, after the translation is taken off: with scale 2 on 800 x 600,
    // det is -4 and pixel (420, 260) gives back (10, 20).
    local = {(d * x - b * y) / det, (-c * x + a * y) / det};
    return true;
}

}  // namespace pl
