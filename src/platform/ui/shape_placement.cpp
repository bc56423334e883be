/*
 * Moves a UI object between its landscape and portrait places. The placing functions store both
 * places on a ShapePlacement, adding one when the object has none, and apply the one for the
 * current screen at once; a screen turn applies again through applyNow. A coordinate or size equal
 * in both places is not written.
 */
#include "platform/ui/shape_placement.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace pl {

namespace {

bool portraitNow(const Engine& e) { return Canvas::portrait(e.screen.width, e.screen.height); }

}  // namespace

void ShapePlacement::apply(bool portraitScreen) {
    const ShapePlace& to = portraitScreen ? portrait : landscape;
    const ShapePlace& other = portraitScreen ? landscape : portrait;
    Vec3& position = gameObject().transform.localPosition;
    // Each axis is judged alone: with landscape (0, 100) and portrait (0, -50) only y is written,
    // and x keeps the value it has.
    if (to.at.x != other.at.x) position.x = to.at.x;
    if (to.at.y != other.at.y) position.y = to.at.y;
    auto* rt = gameObject().get<RectTransform>();
    // Without a RectTransform only the position is switched; the font size is not reached either.
    if (!rt) return;
    auto resize = [&](RectTransform& r) {
        if (to.size.x != other.size.x) r.sizeDelta.x = to.size.x;
        if (to.size.y != other.size.y) r.sizeDelta.y = to.size.y;
    };
    resize(*rt);
    if (to.anchor.x != other.anchor.x || to.anchor.y != other.anchor.y) rt->anchorMin = rt->anchorMax = to.anchor;
    for (GameObject* child : sizedChildren)
        if (auto* c = child ? child->get<RectTransform>() : nullptr) resize(*c);
    // Both sizes must be above 0, so the default zeros leave the text's size alone.
    if (auto* text = gameObject().get<UIText>(); text && fontSizes.landscape > 0 && fontSizes.portrait > 0)
        text->fontSize = portraitScreen ? fontSizes.portrait : fontSizes.landscape;
}

void ShapePlacement::applyNow() { apply(portraitNow(engine())); }

void ShapePlacement::remapReferences(const RefMap& map) {
    for (GameObject*& child : sizedChildren) map.apply(child);
}

ShapePlacement* placeForShapes(GameObject& object, const ShapePlace& landscape, const ShapePlace& portrait) {
    auto* placement = object.get<ShapePlacement>();
    if (!placement) placement = object.add<ShapePlacement>();
    placement->landscape = landscape;
    placement->portrait = portrait;
    placement->sizedChildren.clear();
    // Gathered before apply changes this object's size: a child counts as filling it only while
    // its sizeDelta is equal and its anchor is a single point.
    if (auto* rt = object.get<RectTransform>()) {
        for (GameObject* child : object.children())
            if (auto* c = child->get<RectTransform>();
                c && c->anchorMin.x == c->anchorMax.x && c->anchorMin.y == c->anchorMax.y &&
                c->sizeDelta.x == rt->sizeDelta.x && c->sizeDelta.y == rt->sizeDelta.y)
                placement->sizedChildren.push_back(child);
    }
    placement->apply(portraitNow(object.engine()));
    return placement;
}

ShapePlacement* placeByShape(GameObject& object, Vec2 landscapeAt, Vec2 landscapeSize, Vec2 portraitAt,
                             Vec2 portraitSize) {
    auto* rt = object.get<RectTransform>();
    const Vec2 anchor = rt ? rt->anchorMin : Vec2{0.5f, 0.5f};
    return placeForShapes(object, {landscapeAt, landscapeSize, anchor}, {portraitAt, portraitSize, anchor});
}

ShapePlacement* placeByShape(GameObject& object, Vec2 landscapeAt, Vec2 portraitAt) {
    auto* rt = object.get<RectTransform>();
    // The same size goes into both places, so a turn does not resize the object.
    const Vec2 size = rt ? rt->sizeDelta : Vec2{};
    return placeByShape(object, landscapeAt, size, portraitAt, size);
}

}  // namespace pl
