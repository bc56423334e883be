/*
 * Finds the texts that can be seen, renders the frame with them and again with their alpha at 0,
 * and compares the two pixel by pixel. What differs is glyph, and the second render shows what
 * lies under it. Each text's result is the median contrast of its most changed pixels. Colours are
 * put back before the comparison, and a last render restores the picture.
 */
#include "app/look/text_contrast.h"

#include <algorithm>
#include <cmath>

#include "app/look/palette.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_text.h"

namespace pl::look {

namespace {

struct Box {
    int x0, y0, x1, y1;
};


}  // namespace

std::vector<TextContrast> measureTextContrast(Engine& engine) {
    std::vector<TextContrast> out;
    auto* renderer = engine.service<FrameRenderer>();
    if (!renderer) return out;
    const int W = engine.screen.width, H = engine.screen.height;

    struct Shown {
        UIText* text;
        Box box;
        float alpha;
    };
    std::vector<Shown> shown;
    // Texts under a modal layer (a popup's veil) are not the screen's labels while it shows.
    std::vector<UIPlacement> order;
    layoutUI(engine, W, H, order);
    // Place in the draw order, a higher one being drawn later; -1 for an object the layout did not
    // list.
    auto drawIndex = [&](const GameObject* o) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i].object == o) return static_cast<long>(i);
        return -1L;
    };
    auto* events = engine.service<EventSystem>();
    // Judged at the text's centre only. A hit on the text or one of its ancestors is its own
    // control, not a cover; another object covers it only when drawn later.
    auto covered = [&](GameObject& textObject, Vec2 centre) {
        GameObject* hit = events ? events->raycast(centre) : nullptr;
        if (!hit) return false;
        for (GameObject* a = &textObject; a; a = a->parent())
            if (a == hit) return false;
        return drawIndex(hit) > drawIndex(&textObject);
    };
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        auto* t = o->get<UIText>();
        if (!t || !t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0) continue;
        UIPlacement p;
        if (!placeUIObject(*o, W, H, p)) continue;
        const Vec3 a = p.toScreen.multiplyPoint({p.rect.x, p.rect.y, 0});
        const Vec3 b = p.toScreen.multiplyPoint({p.rect.x + p.rect.width, p.rect.y + p.rect.height, 0});
        // Glyphs may reach a little past the box.
        const int pad = static_cast<int>(std::ceil(t->fontSize * p.scale * 0.3f));
        Box box{std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x))) - pad),
                std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y))) - pad),
                std::min(W, static_cast<int>(std::ceil(std::max(a.x, b.x))) + pad),
                std::min(H, static_cast<int>(std::ceil(std::max(a.y, b.y))) + pad)};
        // Clipping to the screen can leave nothing, as for a text wholly outside it.
        if (box.x1 <= box.x0 || box.y1 <= box.y0) continue;
        if (covered(*o, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f})) continue;
        shown.push_back({t, box, t->color.a});
    }

    renderer->render();
    std::vector<std::vector<Color>> with(shown.size());
    auto at = [renderer](int x, int y) {
        Color c = renderer->pixel(x, y);
        c.a = 1;
        return c;
    };
    // The renderer holds one frame at a time, so the pixels with text are copied out before the
    // next render replaces them.
    for (size_t i = 0; i < shown.size(); ++i) {
        const Box& b = shown[i].box;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) with[i].push_back(at(x, y));
    }
    // All texts vanish together, so where two boxes overlap neither text counts as the other's
    // background. The alpha saved in `shown` brings each one back.
    for (auto& sh : shown) sh.text->color.a = 0;
    renderer->render();
    for (auto& sh : shown) sh.text->color.a = sh.alpha;

    for (size_t i = 0; i < shown.size(); ++i) {
        const Box& b = shown[i].box;
        struct Px {
            float diff;
            float ratio;
        };
        std::vector<Px> glyph;
        // Walks the box in the same row order as the copy above, so k stays on the matching pixel.
        size_t k = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++k) {
                const Color w = with[i][k], u = at(x, y);
                const float d = std::max({std::fabs(w.r - u.r), std::fabs(w.g - u.g), std::fabs(w.b - u.b)});
                // A change of one step in 255 is ignored; two steps count as glyph.
                if (d > 1.5f / 255) glyph.push_back({d, contrastRatio(w, u)});
            }
        if (glyph.empty()) continue;  // covered, or drawn off the screen
        // The glyphs' cores: the pixels the text changed most; the soft edges say nothing.
        std::sort(glyph.begin(), glyph.end(), [](const Px& p, const Px& q) { return p.diff > q.diff; });
        // Of 200 changed pixels the 60 strongest stay, and the result is the ratio at index 30
        // once ordered. At least one is kept, so a tiny text still gets a value.
        glyph.resize(std::max<size_t>(1, glyph.size() * 3 / 10));
        std::nth_element(glyph.begin(), glyph.begin() + glyph.size() / 2, glyph.end(),
                         [](const Px& p, const Px& q) { return p.ratio < q.ratio; });
        out.push_back({shown[i].text->gameObject().name, shown[i].text->text, glyph[glyph.size() / 2].ratio});
    }
    renderer->render();  // the screen as it was
    return out;
}

}  // namespace pl::look
