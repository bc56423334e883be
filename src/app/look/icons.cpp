/*
 * Draws icons as white shapes whose coverage sits in the alpha channel, and stamps them onto other
 * pictures. A pen maps a 100 x 100 grid onto a mask, a switch lays down the strokes of the icon
 * asked for, and the finished mask becomes a picture cached by icon and size. As the shape is
 * plain white, the colour is chosen later, by the image's tint or by the stamping step.
 */
#include "app/look/icons.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/media/matrix_bridge.h"

namespace pl::look {

namespace {

// Shapes are given on a 100 x 100 grid, y down; `s` maps it onto the mask.
struct Pen {
    // A reference: strokes go straight into the caller's mask, which must outlive the pen.
    cv::Mat& m;
    float s;
    // At 64 pixels s is 0.64, so the grid point (50, 12) lands on pixel (32, 8).
    cv::Point p(float x, float y) const {
        return {static_cast<int>(std::lround(x * s)), static_cast<int>(std::lround(y * s))};
    }
    // At least one pixel, so fine details survive in small icons: a radius of 4 at 8 pixels is
    // 0.32 and would round to 0.
    int t(float w) const { return std::max(1, static_cast<int>(std::lround(w * s))); }
    // With `on` false the shape is written as 0, cutting a hole into what was drawn before it.
    void poly(std::initializer_list<std::pair<float, float>> pts, bool on = true) const {
        std::vector<cv::Point> v;
        for (auto [x, y] : pts) v.push_back(p(x, y));
        cv::fillPoly(m, std::vector<std::vector<cv::Point>>{v}, cv::Scalar(on ? 255 : 0), cv::LINE_AA);
    }
    void disc(float x, float y, float r, bool on = true) const {
        cv::circle(m, p(x, y), t(r), cv::Scalar(on ? 255 : 0), cv::FILLED, cv::LINE_AA);
    }
    void ring(float x, float y, float r, float w) const {
        cv::circle(m, p(x, y), t(r), cv::Scalar(255), t(w), cv::LINE_AA);
    }
    // Angles are in degrees and, as y points down, grow clockwise on the screen: -60 is the upper
    // right, 90 straight down.
    void arc(float x, float y, float r, float from, float to, float w) const {
        cv::ellipse(m, p(x, y), cv::Size(t(r), t(r)), 0, from, to, cv::Scalar(255), t(w), cv::LINE_AA);
    }
    void line(float x0, float y0, float x1, float y1, float w) const {
        cv::line(m, p(x0, y0), p(x1, y1), cv::Scalar(255), t(w), cv::LINE_AA);
    }
    void box(float x0, float y0, float x1, float y1, bool on = true) const {
        poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, on);
    }
    // An arrowhead at (x, y) pointing along the angle (degrees, y down).
    void head(float x, float y, float deg, float len) const {
        const float a = deg * static_cast<float>(CV_PI) / 180, c = std::cos(a), sn = std::sin(a);
        // The tip lies `len` ahead of (x, y) and the other corners 0.8 `len` to either side, so
        // (x, y) is the middle of the base, where a stroke can end.
        poly({{x + c * len, y + sn * len},
              {x - sn * len * 0.8f, y + c * len * 0.8f},
              {x + sn * len * 0.8f, y - c * len * 0.8f}});
    }
};

void star(const Pen& g, float cx, float cy, float r) {
    std::vector<cv::Point> v;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, alternating between r and 0.45 r; -0.5 pi puts the first
        // tip at the top.
        const float a = static_cast<float>(CV_PI) * (-0.5f + i / 5.0f), rr = i % 2 ? r * 0.45f : r;
        v.push_back(g.p(cx + rr * std::cos(a), cy + rr * std::sin(a)));
    }
    cv::fillPoly(g.m, std::vector<std::vector<cv::Point>>{v}, cv::Scalar(255), cv::LINE_AA);
}

// Expects a zeroed mask. Parts are laid down in order, so a hole must come after the shape it is
// cut from. There is no default: a new Icon without a case would give a wholly clear picture.
void draw(Icon icon, const Pen& g) {
    switch (icon) {
        case Icon::Home:
            g.poly({{8, 50}, {50, 12}, {92, 50}, {80, 50}, {80, 88}, {20, 88}, {20, 50}});
            g.box(42, 62, 58, 88, false);
            break;
        case Icon::Back: g.poly({{10, 50}, {46, 16}, {46, 36}, {90, 36}, {90, 64}, {46, 64}, {46, 84}}); break;
        case Icon::Next: g.poly({{90, 50}, {54, 16}, {54, 36}, {10, 36}, {10, 64}, {54, 64}, {54, 84}}); break;
        case Icon::Again:
            g.arc(50, 52, 30, -60, 200, 12);
            // The head sits on the arc's start at -60 degrees: cosine 0.5 and sine 0.866 give
            // about (65, 26).
            g.head(50 + 30 * 0.5f, 52 - 30 * 0.866f, 120, 20);
            break;
        case Icon::Say:
            g.box(12, 38, 30, 62);
            g.poly({{28, 38}, {52, 16}, {52, 84}, {28, 62}});
            g.arc(54, 50, 18, -45, 45, 7);
            g.arc(54, 50, 32, -50, 50, 7);
            break;
        case Icon::Rec:
            g.ring(50, 50, 42, 7);
            g.disc(50, 50, 28);
            break;
        case Icon::Play: g.poly({{26, 14}, {86, 50}, {26, 86}}); break;
        case Icon::Photo:
        case Icon::Camera:
            g.poly({{34, 30}, {40, 18}, {60, 18}, {66, 30}});
            cv::rectangle(g.m, g.p(8, 28), g.p(92, 84), cv::Scalar(255), cv::FILLED, cv::LINE_AA);
            g.disc(50, 56, 21, false);
            // A smaller disc inside the hole leaves a clear ring between radius 13 and 21.
            g.disc(50, 56, 13);
            if (icon == Icon::Photo) g.disc(80, 38, 4, false);
            break;
        case Icon::Flip:
            g.arc(50, 50, 32, 200, 340, 10);
            // Each head sits on the end of its arc and points on along it: 340 degrees ends near
            // (80, 39), and the way on is 340 + 90, that is 70. The other arc ends at 160 and so
            // points along 250.
            g.head(50 + 32 * 0.94f, 50 - 32 * 0.34f, 70, 16);
            g.arc(50, 50, 32, 20, 160, 10);
            g.head(50 - 32 * 0.94f, 50 + 32 * 0.34f, 250, 16);
            break;
        case Icon::Music:
            g.disc(30, 76, 13);
            g.disc(74, 68, 13);
            g.line(41, 76, 41, 22, 7);
            g.line(85, 68, 85, 14, 7);
            g.poly({{38, 18}, {88, 8}, {88, 24}, {38, 34}});
            break;
        case Icon::Book:
            g.poly({{8, 22}, {46, 30}, {46, 88}, {8, 80}});
            g.poly({{54, 30}, {92, 22}, {92, 80}, {54, 88}});
            break;
        case Icon::Words:
            // Two word cards, the front one with its picture and its line of letters.
            g.poly({{30, 10}, {88, 22}, {78, 70}, {20, 58}});
            // Hollows the back card to an outline before the front card is laid over it; done
            // afterwards, this would cut into the front card.
            g.poly({{28, 14}, {82, 25}, {74, 64}, {20, 53}}, false);
            g.box(10, 34, 70, 92);
            g.disc(40, 56, 12, false);
            g.box(20, 76, 60, 83, false);
            break;
        case Icon::Paint:
            // A brush: the handle, the band, the wet tip.
            g.poly({{84, 8}, {92, 16}, {52, 58}, {44, 50}});
            g.poly({{42, 48}, {54, 60}, {48, 66}, {36, 54}});
            g.poly({{34, 56}, {46, 68}, {30, 88}, {10, 92}, {14, 72}});
            break;
        case Icon::Bubbles:
            g.ring(34, 62, 24, 7);
            g.ring(70, 36, 18, 7);
            g.disc(74, 76, 10);
            g.disc(28, 54, 6);
            break;
        case Icon::Lock:
            g.arc(50, 44, 22, 180, 360, 11);
            // Short legs carry the half circle down from its ends at y 44 into the body, which
            // begins at 46.
            g.line(28, 44, 28, 50, 11);
            g.line(72, 44, 72, 50, 11);
            g.box(18, 46, 82, 90);
            g.disc(50, 62, 7, false);
            g.box(47, 62, 53, 78, false);
            break;
        case Icon::Star: star(g, 50, 53, 46); break;
        case Icon::Up: g.poly({{50, 18}, {88, 74}, {12, 74}}); break;
        case Icon::Heart:
            g.disc(31, 38, 22);
            g.disc(69, 38, 22);
            g.poly({{10, 44}, {90, 44}, {50, 90}});
            break;
        case Icon::Check:
            g.line(16, 52, 40, 76, 14);
            g.line(40, 76, 84, 24, 14);
            break;
    }
}

}  // namespace

// The value of the enum is the index, so the names must stay in the order of Icon, and a new icon
// goes in at the same place in both.
const char* iconName(Icon icon) {
    static const char* const names[] = {"Home",   "Back", "Next",  "Again",   "Say",  "Rec",  "Play",
                                        "Photo",  "Flip", "Music", "Words",   "Lock", "Star", "Check",
                                        "Camera", "Book", "Paint", "Bubbles", "Up",   "Heart"};
    return names[static_cast<int>(icon)];
}

UIPictureRef iconPicture(Icon icon, int pixels) {
    static std::map<std::pair<int, int>, UIPictureRef> made;
    // Clamped before the key is made, so a request for 4 pixels shares the entry for 8.
    pixels = std::clamp(pixels, 8, 1024);
    const auto k = std::make_pair(static_cast<int>(icon), pixels);
    if (auto it = made.find(k); it != made.end()) return it->second;
    cv::Mat mask(pixels, pixels, CV_8UC1, cv::Scalar(0));
    draw(icon, Pen{mask, pixels / 100.0f});
    // White even where alpha is 0, so that smoothing across the edge of the shape mixes in no dark
    // colour.
    cv::Mat rgba(pixels, pixels, CV_8UC4, cv::Scalar(255, 255, 255, 0));
    // Copies the mask's only channel into channel 3, alpha, and leaves the white as it is.
    const int toAlpha[] = {0, 3};
    cv::mixChannels(&mask, 1, &rgba, 1, toAlpha, 1);
    auto pic = std::make_shared<Picture>();
    matToPicture(rgba, *pic);
    pic->name = std::string("Icon") + iconName(icon);
    auto ui = std::make_shared<UIPicture>(UIPicture{pic->name, pic});
    made.emplace(k, ui);
    return ui;
}

UIPictureRef withIcon(const UIPictureRef& base, Icon icon, float size, Color colour, Vec2 offset) {
    if (!base || !base->picture) return base;
    const Picture& under = *base->picture;
    // Draws on a copy, since the base may be in use elsewhere.
    auto pic = std::make_shared<Picture>(under);
    const int side = static_cast<int>(size + 0.5f);
    // The loop below reads this picture by `side`, so the size should lie in 8 to 1024, the range
    // iconPicture leaves unchanged.
    const Picture& mark = *iconPicture(icon, side)->picture;
    // Centres the icon, then nudges it: 40 pixels on a base 100 wide start at column 30, or 35
    // with an offset of 5.
    const int x0 = (under.width() - side) / 2 + static_cast<int>(offset.x);
    const int y0 = (under.height() - side) / 2 + static_cast<int>(offset.y);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int px = x0 + x, py = y0 + y;
            // Whatever part of the icon falls outside the base is cropped.
            if (px < 0 || py < 0 || px >= pic->width() || py >= pic->height()) continue;
            const float a = mark.getPixel(x, y).a * colour.a;
            if (a <= 0) continue;
            const Color u = pic->getPixel(px, py);
            // The larger alpha wins, so the icon also shows where the base is clear, and an opaque
            // base stays opaque.
            pic->setPixel(
                px, py,
                {u.r + (colour.r - u.r) * a, u.g + (colour.g - u.g) * a, u.b + (colour.b - u.b) * a, std::max(u.a, a)});
        }
    pic->name = under.name + "+" + iconName(icon);
    pic->apply();
    // The outer picture keeps the base's name; only the inner one carries the joined name.
    return std::make_shared<UIPicture>(UIPicture{base->name, pic});
}

}  // namespace pl::look
