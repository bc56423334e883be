/*
 * Measures where UI objects and the painted pixels of texts land on the screen, and turns what is
 * out of place into readable lines. The layout gives each object a rectangle and a transform;
 * screenBox makes one upright box of them, and inkOf lays the text out again at its drawn scale to
 * find its painted pixels. layoutProblems and buttonBoxes walk a fresh layout of the engine they
 * are given, while textInk and screenBoxOf place one object on the current engine's screen.
 */
#include "support/layout_check.h"

#include <algorithm>
#include <cmath>

#include "platform/render/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/ui_layout.h"

namespace pltest {

namespace {

// Kept as edges rather than corner and size as in InkBox, so that growing it over points is a
// plain min and max.
struct Box {
    float x0, y0, x1, y1;
};

// A rotated or flipped rectangle gets the upright box around its four transformed corners. The
// inverted start values let the first corner set all the edges.
Box screenBox(const pl::UIPlacement& p) {
    const pl::Rect& r = p.rect;
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const pl::Vec3 c : {pl::Vec3{r.x, r.y, 0}, pl::Vec3{r.x + r.width, r.y, 0}, pl::Vec3{r.x, r.y + r.height, 0},
                             pl::Vec3{r.x + r.width, r.y + r.height, 0}}) {
        const pl::Vec3 s = p.toScreen.multiplyPoint(c);
        b = {std::min(b.x0, s.x), std::min(b.y0, s.y), std::max(b.x1, s.x), std::max(b.y1, s.y)};
    }
    return b;
}

// The walk starts at the object itself, so a name in skip leaves out that object and its whole
// subtree.
bool skipped(const pl::GameObject* o, const std::set<std::string>& skip) {
    for (; o; o = o->parent())
        if (skip.count(o->name)) return true;
    return false;
}

// Handler and raycast target must both sit on this object: one whose only target is on a child
// does not count. A handler that is not a Behaviour has no enabled state and counts as on.
bool isButton(const pl::GameObject& o) {
    bool handler = false, target = false;
    for (const auto& c : o.components()) {
        auto* b = dynamic_cast<pl::Behaviour*>(c.get());
        if (dynamic_cast<pl::PressHandler*>(c.get()) && (!b || b->isActiveAndEnabled())) handler = true;
        auto* g = dynamic_cast<pl::UIGraphic*>(c.get());
        if (g && g->raycastTarget && g->isActiveAndEnabled()) target = true;
    }
    return handler && target;
}

std::string name(const pl::GameObject& o) {
    std::string n = o.name;
    for (const pl::GameObject* p = o.parent(); p && !p->get<pl::Canvas>(); p = p->parent()) n = p->name + "/" + n;
    return n;
}

// Uses the current engine's screen size, so an engine must be current when textInk is called.
bool findPlacement(const pl::UIText& text, pl::UIPlacement& p) {
    const pl::Engine& e = pl::Engine::current();
    return pl::placeUIObject(text.gameObject(), e.screen.width, e.screen.height, p);
}

InkBox inkOf(const pl::UIText& text, const pl::UIPlacement& p) {
    const pl::Mat4& m = p.toScreen;
    // The lengths of the transform's first two columns are its scales whatever the rotation: a
    // column of (0, 2) gives 2. A scale of zero leaves nothing to draw.
    const float sx = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]);
    const float sy = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1]);
    if (sx <= 0 || sy <= 0) return {};
    const pl::UIOutline* outline = text.gameObject().get<pl::UIOutline>();
    if (outline && !outline->isActiveAndEnabled()) outline = nullptr;
    pl::TextImage img;
    if (!pl::layoutText(text, outline, sx, p.rect.width * sx, p.rect.height * sy, img)) return {};
    // The limits start inverted: if no pixel has any alpha, x1 stays at -1 and the text counts as
    // drawing nothing.
    int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.rgba[4 * (static_cast<size_t>(y) * img.width + x) + 3]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < x0) return {};
    const Box r = screenBox(p);
    // First and last painted pixels both count, hence the + 1: columns 3 to 7 are 5 wide.
    return {r.x0 + img.offsetX + static_cast<float>(x0), r.y0 + img.offsetY + static_cast<float>(y0),
            static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

}  // namespace

InkBox textInk(const pl::UIText& text) {
    pl::UIPlacement p;
    if (!findPlacement(text, p)) return {};
    return inkOf(text, p);
}

InkBox screenBoxOf(const pl::GameObject& object) {
    const pl::Engine& e = pl::Engine::current();
    pl::UIPlacement p;
    if (!pl::placeUIObject(object, e.screen.width, e.screen.height, p)) return {};
    const Box b = screenBox(p);
    return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
}

// The comparisons are strict, so boxes that only touch do not overlap: one from 0 to 10 and one
// starting at 10 give false.
bool overlap(const InkBox& a, const InkBox& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::map<std::string, InkBox> buttonBoxes(const pl::Engine& engine, const std::set<std::string>& skip) {
    std::map<std::string, InkBox> boxes;
    std::vector<pl::UIPlacement> placements;
    pl::layoutUI(engine, engine.screen.width, engine.screen.height, placements);
    for (const pl::UIPlacement& p : placements) {
        if (skipped(p.object, skip) || !isButton(*p.object)) continue;
        const Box b = screenBox(p);
        // Buttons with the same path share one entry, which holds the box of the last one laid
        // out.
        boxes[name(*p.object)] = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    }
    return boxes;
}

std::vector<std::string> layoutProblems(const pl::Engine& engine, const pl::EventSystem& events,
                                        const std::set<std::string>& skip) {
    std::vector<std::string> problems;
    std::vector<pl::UIPlacement> placements;
    const float w = static_cast<float>(engine.screen.width), h = static_cast<float>(engine.screen.height);
    pl::layoutUI(engine, engine.screen.width, engine.screen.height, placements);
    // Up to one pixel past an edge is accepted: a left edge at -0.8 passes, one at -1.2 is
    // reported.
    constexpr float kSlack = 1;
    auto inside = [&](const Box& b) {
        return b.x0 >= -kSlack && b.y0 >= -kSlack && b.x1 <= w + kSlack && b.y1 <= h + kSlack;
    };
    for (const pl::UIPlacement& p : placements) {
        const pl::GameObject& o = *p.object;
        if (skipped(&o, skip)) continue;
        const Box box = screenBox(p);
        if (isButton(o)) {
            if (!inside(box)) problems.push_back(name(o) + ": button not inside the screen");
            const pl::Vec2 centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
            // The press has to end at this very object; another handler on top of it, or none at
            // all, is a problem. The message also names what the ray hits, which may differ from
            // the object that handles the press.
            if (events.handlerAt(centre) != &o) {
                const pl::GameObject* got = events.handlerAt(centre);
                const pl::GameObject* under = events.raycast(centre);
                problems.push_back(name(o) + ": a press at its centre reaches " + (got ? name(*got) : "nothing") +
                                   (under ? " (it lands on " + name(*under) + ")" : ""));
            }
        }
        // A picture smaller than the screen (a frame, a card, a character) is wholly on it;
        // larger ones fill the screen on purpose.
        auto* graphic = o.get<pl::UIGraphic>();
        if (graphic && !o.get<pl::UIText>() && graphic->isActiveAndEnabled() && graphic->color.a > 0 &&
            box.x1 - box.x0 <= w && box.y1 - box.y0 <= h && !inside(box))
            problems.push_back(name(o) + ": picture not inside the screen");
        auto* text = o.get<pl::UIText>();
        if (!text || !text->isActiveAndEnabled() || text->text.empty() || text->color.a <= 0) continue;
        const InkBox ink = inkOf(*text, p);
        // Empty ink is a zero box at the screen's corner; without this check it would be reported
        // as outside the text's own box.
        if (ink.w <= 0) continue;
        if (!inside({ink.x, ink.y, ink.x + ink.w, ink.y + ink.h}))
            problems.push_back(name(o) + ": text \"" + text->text + "\" not inside the screen");
        if (ink.x < box.x0 - kSlack || ink.y < box.y0 - kSlack || ink.x + ink.w > box.x1 + kSlack ||
            ink.y + ink.h > box.y1 + kSlack)
            problems.push_back(name(o) + ": text \"" + text->text + "\" runs out of its box");
    }
    return problems;
}

}  // namespace pltest
