/*
 * Paints a backdrop as a 640 x 360 picture, a vertical gradient with five pale discs blended in,
 * and keeps one per kind in a static map. Later calls return the same shared picture, so a change
 * made to it would show wherever it is used.
 */
#include "app/look/backdrop.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/look/palette.h"

namespace pl::look {

namespace {

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

struct Dot {
    float x, y, r;  // fractions of the width and height, radius of the height
};

}  // namespace

UIPictureRef backdropPicture(Backdrop kind) {
    static std::map<Backdrop, UIPictureRef> made;
    if (auto it = made.find(kind); it != made.end()) return it->second;
    constexpr int w = 640, h = 360;
    const Color top = kind == Backdrop::Sky ? rgb(120, 200, 250) : rgb(255, 236, 200);
    const Color bottom = kind == Backdrop::Sky ? rgb(255, 240, 214) : rgb(255, 205, 160);
    static constexpr Dot dots[] = {
        {0.08f, 0.18f, 0.16f}, {0.9f, 0.12f, 0.22f}, {0.75f, 0.85f, 0.3f}, {0.2f, 0.9f, 0.24f}, {0.5f, 0.05f, 0.1f}};
    auto pic = std::make_shared<Picture>(w, h);
    for (int y = 0; y < h; ++y) {
        const float fy = (y + 0.5f) / h;  // from the top
        const Color base = mix(top, bottom, fy);
        for (int x = 0; x < w; ++x) {
            const float fx = (x + 0.5f) / w;
            float light = 0;
            for (const Dot& d : dots) {
                // Times w / h measures dx in heights like dy, so the dots come out round: 0.1 of
                // the width is 64 pixels, about 0.178 of the height.
                const float dx = (fx - d.x) * w / h, dy = fy - d.y;
                const float dist = std::sqrt(dx * dx + dy * dy) - d.r;
                // dist * h is in pixels, so the rim fades over one pixel; overlapping dots take
                // the larger light and do not add up.
                light = std::max(light, std::clamp(0.5f - dist * h, 0.0f, 1.0f) * 0.22f);
            }
            pic->setPixel(x, h - 1 - y, mix(base, kPaper, light));
        }
    }
    pic->name = kind == Backdrop::Sky ? "BackdropSky" : "BackdropSunrise";
    pic->apply();
    auto ui = std::make_shared<UIPicture>(UIPicture{pic->name, pic});
    made.emplace(kind, ui);
    return ui;
}

}  // namespace pl::look
