#pragma once
// The card tray on the desktop window: turns the window's mouse, wheel and key events into tray
// input and draws the strip next to the app's frame. Thumbnails are made the first time they
// scroll into view, so a large pack costs nothing up front.
#include <string>
#include <vector>

#include "host/card_tray.h"
#include "host/desktop_window.h"
#include "platform/core/engine.h"
#include "platform/ui/event_system.h"

struct SDL_Rect;

namespace pl {

class CardTrayView : public WindowOverlay {
public:
    // `events` (may be null) tells when the app is typing, so Space stays a space then.
    CardTrayView(Engine& engine, CardTray& tray, const EventSystem* events = nullptr);
    ~CardTrayView() override;
    CardTrayView(const CardTrayView&) = delete;
    CardTrayView& operator=(const CardTrayView&) = delete;

    bool handle(const SDL_Event& e) override;
    void draw(SDL_Surface* target) override;
    cv::Size windowSize() const override { return tray_.windowSize(); }
    bool changedSinceDrawn() const override { return !(drawnState() == drawn_); }

    // The line above the thumbnails: what is under the mouse, or what is held, and the keys.
    std::string captionText() const;
    // The caption as last drawn: shortened by its last hints where the strip has no room for it
    // all, never cut off by the strip's edge.
    const std::string& drawnCaption() const { return captionDrawn_; }
    // The size of its letters as drawn (one line below the screen, wrapped beside it).
    cv::Size drawnCaptionSize() const;
    // A line said in the caption until a picture is first held (why the virtual camera films).
    void setNotice(const std::string& line) { notice_ = line; }

private:
    // Everything the strip's pixels follow.
    struct State {
        int hovered = -2, held = -2, first = -2;
        bool visible = false, pending = true;
        CardPose pose;
        size_t notice = 0;
        bool operator==(const State& o) const {
            return hovered == o.hovered && held == o.held && first == o.first && visible == o.visible &&
                   pending == o.pending && notice == o.notice && pose.tiltX == o.pose.tiltX &&
                   pose.tiltY == o.pose.tiltY && pose.distance == o.pose.distance;
        }
    };
    State drawnState() const;

    SDL_Surface* thumbnail(int item);
    // A digit typed: jumps to that unit's cards and pages.
    bool typeUnit(const char* text, double now);
    void drawCaption(SDL_Surface* target, const SDL_Rect& at);

    Engine& engine_;
    CardTray& tray_;
    const EventSystem* events_;
    std::vector<SDL_Surface*> thumbs_;  // by item; null until shown
    std::vector<bool> unreadable_;
    SDL_Surface* captionSurface_ = nullptr;
    std::string captionShown_;
    std::string captionDrawn_;
    int hovered_ = -1;
    int mouseX_ = -1, mouseY_ = -1;
    bool pressInTray_ = false;
    std::string notice_;
    State drawn_;
    std::string typed_;
    double typedAt_ = -10;
};

}  // namespace pl
