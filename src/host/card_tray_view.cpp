/*
 * Turns window events into calls on the tray and paints the tray's strip into the window surface.
 * Events change the tray or the remembered mouse position, and the pixels follow at the next draw.
 * A draw asks the tray where its parts lie, looks up the hovered item again, then paints
 * background, caption, arrows and slots, making missing thumbnails on the way. Two caches outlive
 * a draw: thumbnails by item index, and the rendered caption, which is made anew when its text
 * changes.
 */
#include "host/card_tray_view.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/devices/asset_loader.h"
#include "platform/render/text_layout.h"

namespace pl {

namespace {

constexpr int kThumbnailsPerFrame = 2;  // decoding is spread over frames so scrolling never stalls
constexpr int kCaptionFontSize = 15;

SDL_Rect toSdl(const cv::Rect& r) { return {r.x, r.y, r.width, r.height}; }

void fill(SDL_Surface* s, const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, red, green, blue));
}

// The border lies outside the box, so it does not cover the thumbnail. The top and bottom bars
// reach past the box by the width at both ends and so fill the corners.
void frame(SDL_Surface* s, const SDL_Rect& r, int width, Uint8 red, Uint8 green, Uint8 blue) {
    fill(s, {r.x - width, r.y - width, r.w + 2 * width, width}, red, green, blue);
    fill(s, {r.x - width, r.y + r.h, r.w + 2 * width, width}, red, green, blue);
    fill(s, {r.x - width, r.y, width, r.h}, red, green, blue);
    fill(s, {r.x + r.w, r.y, width, r.h}, red, green, blue);
}

// A filled triangle pointing back (left, or up in a column) or on, centred in the box.
void arrow(SDL_Surface* s, const SDL_Rect& box, bool back, bool upright, bool enabled) {
    const int h = 24, cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    const Uint8 c = enabled ? 230 : 90;
    for (int row = 0; row < h; ++row) {
        // The bar's length in this row: with h = 24, row 0 gives 1, row 12 gives 13 and row 23
        // gives 2. The branches below pin one end of each bar 6 pixels from the centre, which
        // makes the flat side of the triangle.
        const int len = 1 + (h / 2 - std::abs(row - h / 2)) * 12 / (h / 2);
        if (upright) {
            const int y = back ? cy + 6 - len : cy - 6;
            fill(s, {cx - h / 2 + row, y, 1, len}, c, c, c);
        } else {
            const int x = back ? cx + 6 - len : cx - 6;
            fill(s, {x, cy - h / 2 + row, len, 1}, c, c, c);
        }
    }
}

// Expects three 8-bit channels per pixel. The caller owns the surface and must free it.
SDL_Surface* surfaceFromBgr(const cv::Mat& bgr) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, bgr.cols, bgr.rows, 24, SDL_PIXELFORMAT_BGR24);
    if (!s) return nullptr;
    // Copied row by row because the surface's pitch may hold padding after the 3 bytes per pixel.
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, bgr.ptr(y), static_cast<size_t>(bgr.cols) * 3);
    return s;
}

// The caption's clauses, each with the separator before it ("  ·  " or ", "), so that dropping
// the last ones leaves a line that still reads.
std::vector<std::string> clauses(const std::string& text) {
    static const std::string separators[] = {"  \xC2\xB7  ", ", "};
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t next = std::string::npos;
        // Searching from the next character skips the separator this clause starts with, which
        // would otherwise be found again without end. "A, B  ·  C" gives "A", ", B" and "  ·  C",
        // which joined are the text again. Text without a separator, even empty text, gives one
        // piece.
        for (const auto& sep : separators) next = std::min(next, text.find(sep, from + 1));
        if (next == std::string::npos) {
            out.push_back(text.substr(from));
            return out;
        }
        out.push_back(text.substr(from, next - from));
        from = next;
    }
}

// Wrapped to `wrap` pixels when it is above 0 (a column), else one line.
SDL_Surface* renderCaption(TTF_Font* font, const std::string& text, int wrap) {
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{235, 235, 235, 255}, static_cast<Uint32>(wrap));
}

bool fitsIn(TTF_Font* font, const std::string& text, int width, int height, bool wrap) {
    if (!wrap) {
        // One line: the font's line box may be taller than the strip's caption, its letters are not.
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w <= width;
    }
    // A wrapped caption is rendered just to measure it and then thrown away; a failed render
    // counts as not fitting.
    SDL_Surface* s = renderCaption(font, text, width);
    const bool fits = s && s->w <= width && s->h <= height;
    SDL_FreeSurface(s);
    return fits;
}

// The whole text when it fits the box, else its first clauses, else the first words of its
// first clause with an ellipsis.
std::string fitCaption(TTF_Font* font, const std::string& text, int width, int height, bool wrap) {
    if (fitsIn(font, text, width, height, wrap)) return text;
    const std::vector<std::string> parts = clauses(text);
    std::string kept;
    // There is at least one clause, so size() - 1 does not wrap around, and with a single clause
    // the loop is skipped. "A, B  ·  C" is tried as "A, B" and then as "A".
    for (size_t n = parts.size() - 1; n >= 1; --n) {
        kept.clear();
        for (size_t i = 0; i < n; ++i) kept += parts[i];
        if (fitsIn(font, kept, width, height, wrap)) return kept;
    }
    std::string words = parts.front();
    // Each pass takes off the last word and the blanks and commas before it, so the loop ends:
    // "Click a card" becomes "Click a…", then "Click…". When no further word can go, the ellipsis
    // alone is returned unmeasured.
    for (;;) {
        const size_t blank = words.find_last_of(' ');
        if (blank == std::string::npos || blank == 0) return "\xE2\x80\xA6";
        words.erase(blank);
        while (!words.empty() && (words.back() == ' ' || words.back() == ',')) words.pop_back();
        if (fitsIn(font, words + "\xE2\x80\xA6", width, height, wrap)) return words + "\xE2\x80\xA6";
    }
}

}  // namespace

// Both per-item lists get their size here and are not resized later, so the tray's items must keep
// their number and order while this view lives. The engine, the tray and the event system are not
// owned and must outlive it.
CardTrayView::CardTrayView(Engine& engine, CardTray& tray, const EventSystem* events)
    : engine_(engine),
      tray_(tray),
      events_(events),
      thumbs_(tray.items().size(), nullptr),
      unreadable_(tray.items().size(), false) {
    tray_.setScreen(engine.screen.width, engine.screen.height);
}

CardTrayView::~CardTrayView() {
    for (SDL_Surface* s : thumbs_) SDL_FreeSurface(s);
    SDL_FreeSurface(captionSurface_);
}

bool CardTrayView::handle(const SDL_Event& e) {
    const double now = engine_.time();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            mouseX_ = e.motion.x;
            mouseY_ = e.motion.y;
            hovered_ = tray_.itemAt(mouseX_, mouseY_);
            return false;
        case SDL_WINDOWEVENT:
            // Puts the mouse outside the window's coordinates; the next draw looks up hovered_
            // from there.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseX_ = mouseY_ = -1;
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // Touches are handled as finger events below; taking SDL's mouse copies too would
            // click twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            // Remembered so that a release follows its press: after a press in the tray it is kept
            // from the app, after a press on the app it is passed on even when it ends over the
            // strip.
            pressInTray_ = tray_.click(e.button.x, e.button.y, now);
            if (tray_.held() >= 0) notice_.clear();
            return pressInTray_;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            if (!pressInTray_) return false;
            pressInTray_ = false;
            return true;
        case SDL_FINGERDOWN: {
            // Finger positions are fractions of the window, which holds the tray too.
            const cv::Size window = tray_.windowSize();
            const int x = static_cast<int>(e.tfinger.x * window.width);
            const int y = static_cast<int>(e.tfinger.y * window.height);
            pressInTray_ = tray_.click(x, y, now);
            return pressInTray_;
        }
        case SDL_FINGERUP:
            if (!pressInTray_) return false;
            pressInTray_ = false;
            return true;
        case SDL_TEXTINPUT: return typeUnit(e.text.text, now);
        case SDL_MOUSEWHEEL: {
            int steps = e.wheel.y;
            // With reversed scrolling SDL reports the opposite sign; turning it back gives a wheel
            // step the same meaning under either setting.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            return tray_.wheel(e.wheel.mouseX, e.wheel.mouseY, steps, now);
        }
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                // A Tab held down sends repeats. They are kept from the app but do not toggle, or
                // the tray would flicker between shown and hidden.
                case SDLK_TAB: return e.key.repeat ? true : tray_.key(CardTray::Key::Toggle, now);
                case SDLK_SPACE:
                    if (events_ && events_->focused()) return false;
                    return tray_.key(CardTray::Key::PutDown, now);
                case SDLK_UP: return tray_.key(CardTray::Key::TiltUp, now);
                case SDLK_DOWN: return tray_.key(CardTray::Key::TiltDown, now);
                case SDLK_LEFT: return tray_.key(CardTray::Key::TiltLeft, now);
                case SDLK_RIGHT: return tray_.key(CardTray::Key::TiltRight, now);
                default: return false;
            }
        default: return false;
    }
}

bool CardTrayView::typeUnit(const char* text, double now) {
    if ((events_ && events_->focused()) || !tray_.visible() || tray_.items().empty()) return false;
    // Only a single ASCII digit passes; empty text, several characters or a multi-byte letter goes
    // on to the app.
    if (!text[0] || text[1] || text[0] < '0' || text[0] > '9') return false;
    // Digits typed within a second make one number: 1 then 0 is unit 10.
    if (now - typedAt_ > 1.0 || typed_.size() >= 2) typed_.clear();
    // The tray jumps at each accepted digit: 1 then 0 shows unit 1, then unit 10. A third quick
    // digit starts over, so 1, 0, 5 ends at unit 5. With at most two digits std::stoi cannot
    // overflow.
    typed_ += text[0];
    typedAt_ = now;
    tray_.showUnit(std::stoi(typed_));
    return true;
}

// The first case that applies wins: no items, a notice while nothing is held, an item under the
// mouse, the held item, then the general hint. Pointing at the held item shows its pose instead of
// an invitation to click. hovered_ is used as it stands, so draw refreshes it before the caption
// is made.
std::string CardTrayView::captionText() const {
    const auto& items = tray_.items();
    if (items.empty())
        return "The content pack has no cards or pages to show to the camera  \xC2\xB7  Tab hides the tray";
    if (!notice_.empty() && tray_.held() < 0) return notice_ + "  \xC2\xB7  click a card or page below to hold it up";
    if (hovered_ >= 0 && hovered_ != tray_.held())
        return items[hovered_].caption + "  \xC2\xB7  click to hold it up to the camera";
    if (tray_.held() >= 0) {
        const CardPose& p = tray_.pose();
        char pose[96];
        // Tilts of 10 and -5 at distance 0.8 give " (tilt +10° / -5°, distance 0.80)". snprintf
        // cuts off what the buffer cannot hold.
        std::snprintf(pose, sizeof pose, " (tilt %+.0f\xC2\xB0 / %+.0f\xC2\xB0, distance %.2f)", p.tiltX, p.tiltY,
                      p.distance);
        return "Holding " + items[tray_.held()].caption + pose +
               "  \xC2\xB7  arrows tilt, wheel nearer or further, Space or click puts it down, Tab hides the tray";
    }
    return "Click a card or page to hold it up to the camera  \xC2\xB7  wheel here turns the page, a unit number "
           "jumps to it, Tab hides the tray";
}

CardTrayView::State CardTrayView::drawnState() const {
    State s;
    s.visible = tray_.visible();
    // Looked up from the mouse position, not copied from hovered_, because the items may have
    // moved since the last draw or mouse move.
    s.hovered = tray_.itemAt(mouseX_, mouseY_);
    s.held = tray_.held();
    s.first = tray_.firstVisible();
    s.pose = tray_.pose();
    s.notice = notice_.size();
    s.pending = false;
    for (int k = 0, n = tray_.visibleCount(); k < n; ++k)
        if (!thumbs_[s.first + k] && !unreadable_[s.first + k]) s.pending = true;
    return s;
}

SDL_Surface* CardTrayView::thumbnail(int item) {
    // A finished thumbnail and a failed read are both remembered, so later draws repeat neither.
    if (thumbs_[item] || unreadable_[item]) return thumbs_[item];
    // IMREAD_COLOR asks for three channels, which the copy in surfaceFromBgr relies on.
    const cv::Mat bgr = pl::readImageFile(tray_.items()[item].file, cv::IMREAD_COLOR);
    if (bgr.empty()) {
        unreadable_[item] = true;
        return nullptr;
    }
    // The smaller ratio fits both sides and keeps the proportions. If the thumbnail size were 100,
    // a 400 x 200 picture would get min(0.25, 0.5) = 0.25 and become 100 x 50. A picture smaller
    // than the thumbnail is enlarged.
    const double k = std::min(static_cast<double>(CardTray::kThumbSize) / bgr.cols,
                              static_cast<double>(CardTray::kThumbSize) / bgr.rows);
    cv::Mat small;
    // A very long, thin picture could round down to a side of 0, which cv::resize rejects, so each
    // side is at least 1.
    cv::resize(bgr, small, {std::max(1, static_cast<int>(bgr.cols * k)), std::max(1, static_cast<int>(bgr.rows * k))},
               0, 0, cv::INTER_AREA);
    thumbs_[item] = surfaceFromBgr(small);
    return thumbs_[item];
}

// The rendered size before drawCaption clips it to the strip; 0 x 0 while nothing is rendered.
cv::Size CardTrayView::drawnCaptionSize() const {
    return captionSurface_ ? cv::Size{captionSurface_->w, captionSurface_->h} : cv::Size{};
}

void CardTrayView::drawCaption(SDL_Surface* target, const SDL_Rect& at) {
    const std::string text = captionText();
    // Rendered again only when the text changes, or while there is no surface, as after a try
    // without a font.
    if (text != captionShown_ || !captionSurface_) {
        SDL_FreeSurface(captionSurface_);
        captionSurface_ = nullptr;
        captionShown_ = text;
        captionDrawn_.clear();
        // In a column the line is wrapped to its width; a line that still has no room loses its
        // last hints.
        const int width = at.w - 16;
        const bool wrap = tray_.beside();
        if (TTF_Font* font = fontOfSize(kCaptionFontSize)) {
            captionDrawn_ = fitCaption(font, text, width, at.h, wrap);
            captionSurface_ = renderCaption(font, captionDrawn_, wrap ? width : 0);
        }
    }
    if (!captionSurface_) return;
    // Clips what fitCaption lets through: a single line's box may be taller than the caption area,
    // and the lone ellipsis is not measured. The 16 is the 8 pixel margin at both sides.
    SDL_Rect src{0, 0, std::min(captionSurface_->w, at.w - 16), std::min(captionSurface_->h, at.h)};
    SDL_Rect dst{at.x + 8, at.y + std::max(0, (at.h - src.h) / 2), src.w, src.h};
    SDL_BlitSurface(captionSurface_, &src, target, &dst);
}

void CardTrayView::draw(SDL_Surface* target) {
    if (!target) return;
    if (!tray_.visible()) {
        // Recorded for a hidden tray too; otherwise changedSinceDrawn would go on seeing a
        // difference from the last visible draw, and the window would be sent again each frame.
        drawn_ = drawnState();
        return;
    }
    hovered_ = tray_.itemAt(mouseX_, mouseY_);  // scrolling moves the items under a still mouse
    // Nothing of the app is under the strip: it is painted whole each frame.
    const SDL_Rect strip = toSdl(tray_.stripRect());
    fill(target, strip, 16, 20, 28);
    drawCaption(target, toSdl(tray_.captionRect()));

    const int first = tray_.firstVisible(), count = tray_.visibleCount();
    // An arrow is bright only when there are items further that way. With 30 items, first = 20 and
    // count = 10, 20 + 10 is not below 30, so the second arrow is dim.
    arrow(target, toSdl(tray_.previousButton()), true, tray_.beside(), first > 0);
    arrow(target, toSdl(tray_.nextButton()), false, tray_.beside(),
          first + count < static_cast<int>(tray_.items().size()));
    int decoded = 0;
    for (int k = 0; k < count; ++k) {
        const int item = first + k;
        const SDL_Rect box = toSdl(tray_.slotRect(k));
        SDL_Surface* thumb = thumbs_[item];
        // Failed reads count towards the limit as well. With 5 new slots in view, this draw tries
        // 2 and paints the other 3 as plain boxes.
        if (!thumb && !unreadable_[item] && decoded < kThumbnailsPerFrame) {
            thumb = thumbnail(item);
            ++decoded;
        }
        if (thumb) {
            SDL_Rect at{box.x + (box.w - thumb->w) / 2, box.y + (box.h - thumb->h) / 2, thumb->w, thumb->h};
            SDL_BlitSurface(thumb, nullptr, target, &at);
        } else {
            fill(target, box, 60, 64, 72);
        }
        // The held item's frame wins over the hover frame when the mouse is on it.
        if (item == tray_.held())
            frame(target, box, 3, 255, 208, 64);
        else if (item == hovered_)
            frame(target, box, 1, 235, 235, 235);
    }
    drawn_ = drawnState();
}

}  // namespace pl
