/*
 * Pictures are computed pixel by pixel from signed distances: coverage turns the distance to an
 * edge into a soft blend, which mixes the colours and sets the alpha. roundedPicture keeps each
 * result in a map under its key and returns the same one again; circleCut makes a new picture for
 * each non-empty source.
 */
#include "app/look/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "app/look/palette.h"

namespace pl::look {

// The rectangle is shrunk by the radius, the distance to that core is measured, and the radius is
// taken off again. For 100 by 40 with radius 10 the centre gives -10 - 10 = -20, the way to the
// nearest edge.
float roundedRectDistance(float px, float py, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

namespace {

Color over(Color below, Color above, float a) {
    return {below.r + (above.r - below.r) * a, below.g + (above.g - below.g) * a, below.b + (above.b - below.b) * a, 1};
}

// A ramp one pixel wide, centred on the edge: -0.5 gives 1, 0 gives 0.5, 0.5 gives 0.
float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Every field that changes the picture has to be in here, or a second style gets the first one's
// picture.
std::string key(Vec2 size, const ShapeStyle& s) {
    char k[200];
    std::snprintf(k, sizeof k, "%.0fx%.0f %.3f %.3f %.3f %.3f|%.3f %.3f %.3f %.3f|%.1f %.1f %.1f", size.x, size.y,
                  s.fill.r, s.fill.g, s.fill.b, s.fill.a, s.rim.r, s.rim.g, s.rim.b, s.rim.a, s.radius, s.rimWidth,
                  s.lip);
    return k;
}

}  // namespace

UIPictureRef roundedPicture(Vec2 size, const ShapeStyle& s) {
    // Pictures live as long as the app; the set of sizes and styles is the authored one.
    static std::map<std::string, UIPictureRef> made;
    const std::string k = key(size, s);
    if (auto it = made.find(k); it != made.end()) return it->second;

    const int w = std::max(1, static_cast<int>(std::lround(size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(size.y)));
    // A 100 by 20 control with lip 6 gets 5, which leaves a body 15 high and a radius of at most
    // 7.5.
    const float lip = std::min(s.lip, h * 0.25f);
    const float r = std::clamp(s.radius, 0.0f, std::min(w, static_cast<int>(h - lip)) * 0.5f);
    const Color lipColour = pressedShade(pressedShade(s.fill));
    auto pic = std::make_shared<Picture>(w, h);
    for (int y = 0; y < h; ++y) {
        const float py = y + 0.5f;
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            const float body = roundedRectDistance(px, py, 0, 0, static_cast<float>(w), h - lip, r);
            const float under = roundedRectDistance(px, py, 0, lip, static_cast<float>(w), static_cast<float>(h), r);
            // Body and lip are the same shape, one lip height apart; the smaller distance gives
            // the outline of both together.
            const float outer = std::min(body, under);
            Color c = over(lipColour, s.fill, coverage(body + s.rimWidth));
            if (s.rimWidth > 0) c = over(c, s.rim, s.rim.a * (1 - coverage(outer + s.rimWidth)));
            c.a = coverage(outer) * s.fill.a;
            // Picture rows run bottom first.
            pic->setPixel(x, h - 1 - y, c);
        }
    }
    pic->name = "Rounded " + k;
    pic->apply();
    auto ui = std::make_shared<UIPicture>(UIPicture{pic->name, pic});
    made.emplace(k, ui);
    return ui;
}

UIPictureRef circleCut(const UIPictureRef& source) {
    if (!source || !source->picture || source->picture->empty()) return source;
    const Picture& from = *source->picture;
    const int side = std::min(from.width(), from.height());
    const int x0 = (from.width() - side) / 2, y0 = (from.height() - side) / 2;
    const float r = side * 0.5f;
    auto pic = std::make_shared<Picture>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            Color c = from.getPixel(x0 + x, y0 + y);
            // Multiplied, so parts already clear in the source stay clear.
            c.a *= coverage(std::hypot(x + 0.5f - r, y + 0.5f - r) - r);
            pic->setPixel(x, y, c);
        }
    pic->name = source->name;
    pic->apply();
    return std::make_shared<UIPicture>(UIPicture{source->name, pic});
}

}  // namespace pl::look
