/*
 * Owns the SDL window and drives the main loop: each turn handles the waiting events, runs one
 * engine frame and presents the result. An event goes to the overlay first and, if not taken
 * there, becomes a press, text or back action for the event system. Presenting fits the window to
 * the overlay, then sends pixels only when there is a reason to. open must succeed before run, or
 * the loop ends at its first check.
 */
#include "host/desktop_window.h"

#include <SDL.h>

#include <algorithm>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstring>

#include "platform/core/log.h"

namespace pl {

DesktopWindow::DesktopWindow(Engine& engine, FrameRenderer& renderer, EventSystem& events)
    : engine_(engine), renderer_(renderer), events_(events) {}

// The window goes before the video subsystem it belongs to. videoStarted_ is set only after a
// successful start, so a failed open does not stop a subsystem it never started.
DesktopWindow::~DesktopWindow() {
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) {
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool DesktopWindow::open(const std::string& title) {
    // The frame is drawn in software already: a window surface through OpenGL would only add a
    // texture upload and, without a graphics card, a software GL pass per frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("no display for the window: ") + SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, engine_.screen.width,
                               engine_.screen.height, SDL_WINDOW_SHOWN);
    if (!window_) {
        Log::error(std::string("window not opened: ") + SDL_GetError());
        return false;
    }
    SDL_StartTextInput();
    open_ = true;
    return true;
}

// Null takes the overlay away and brings the window back to the screen's size. Before open only
// the pointer is kept, and present fits the window later. The overlay must stay alive while it is
// set.
void DesktopWindow::setOverlay(WindowOverlay* overlay) {
    overlay_ = overlay;
    mustPresent_ = true;
    fitWindow();
}

void DesktopWindow::fitWindow() {
    if (!window_) return;
    const cv::Size want = overlay_ ? overlay_->windowSize() : cv::Size{engine_.screen.width, engine_.screen.height};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w == want.width && h == want.height) return;
    SDL_SetWindowSize(window_, want.width, want.height);
    keepOnDisplay();
    mustPresent_ = true;
}

void DesktopWindow::keepOnDisplay() {
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);  // stays 0 where unknown
    // A window grown for the tray may reach past the display's bottom; the top (title bar) wins.
    const int nx = std::max(usable.x + left, std::min(x, usable.x + usable.w - w - right));
    // With a usable area from 0 to 1040, a title bar of 30, no bottom border and a window 1100
    // high at y = 100, the inner min gives -60 and the outer max 30, so the title bar stays
    // reachable.
    const int ny = std::max(usable.y + top, std::min(y, usable.y + usable.h - h - bottom));
    if (nx != x || ny != y) SDL_SetWindowPosition(window_, nx, ny);
}

void DesktopWindow::handle(const SDL_Event& e) {
    // SDL_QUIT skips the overlay, so an overlay cannot keep the window open.
    if (e.type != SDL_QUIT && overlay_ && overlay_->handle(e)) return;
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // Uncovered or resized: what the display holds is no longer the frame.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                mustPresent_ = true;
            break;
        case SDL_QUIT: open_ = false; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; their mouse copies are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A release outside the screen still ends the press (it reaches no handler there).
            if (e.type == SDL_MOUSEBUTTONDOWN && !onScreen(e.button.x, e.button.y)) break;
            // The half pixel aims at the centre of the pixel. The mouse is pointer 0, which the
            // finger ids below leave free.
            if (e.type == SDL_MOUSEBUTTONDOWN)
                events_.pressDown({e.button.x + 0.5f, e.button.y + 0.5f}, 0);
            else
                events_.pressUp({e.button.x + 0.5f, e.button.y + 0.5f}, 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the whole window.
            int w = engine_.screen.width, h = engine_.screen.height;
            if (window_) SDL_GetWindowSize(window_, &w, &h);
            const Vec2 at{e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)};
            // Keeps the low 16 bits and adds 1, so ids run from 1 to 65536: finger 0 becomes 1,
            // and 0x10005 becomes 6.
            const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF);
            if (e.type == SDL_FINGERDOWN && !onScreen(static_cast<int>(at.x), static_cast<int>(at.y))) break;
            if (e.type == SDL_FINGERDOWN)
                events_.pressDown(at, id);
            else
                events_.pressUp(at, id);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) events_.pressBack();
            if (e.key.keysym.sym == SDLK_BACKSPACE) events_.eraseText();
            break;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED:
            // Playback devices send the same events; only capture devices are passed on.
            if (e.adevice.iscapture && captureDeviceListener_)
                captureDeviceListener_(e.type == SDL_AUDIODEVICEADDED, e.adevice.which);
            break;
        case SDL_TEXTINPUT: events_.typeText(e.text.text); break;
        default: break;
    }
}

bool DesktopWindow::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return open_;
}

void DesktopWindow::present() {
    if (!window_ || !renderer_.surface()) return;
    // Must come before the surface is fetched, since resizing a window makes its earlier surface
    // invalid.
    fitWindow();
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    // An idle screen renders the same frame again and again; sending it to the display each
    // time was most of the idle cost.
    SDL_Surface* frame = renderer_.surface();
    const auto* pixels = static_cast<const std::uint8_t*>(frame->pixels);
    const size_t bytes = static_cast<size_t>(frame->pitch) * static_cast<size_t>(frame->h);
    // The frame is skipped only if nothing forces a send, the size matches, the overlay is
    // unchanged, and the renderer drew nothing or drew the same bytes. The size test comes before
    // memcmp and keeps it inside shown_; the byte comparison is spared when the renderer drew
    // nothing.
    if (!mustPresent_ && shown_.size() == bytes && !(overlay_ && overlay_->changedSinceDrawn()) &&
        (!renderer_.drewLastFrame() || std::memcmp(shown_.data(), pixels, bytes) == 0))
        return;
    shown_.assign(pixels, pixels + bytes);
    // Without blending the frame replaces the window's old pixels instead of mixing with them
    // through its alpha.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame, nullptr, target, nullptr);
    if (overlay_) overlay_->draw(target);
    SDL_UpdateWindowSurface(window_);
    mustPresent_ = false;
    ++presented_;
}

std::int64_t DesktopWindow::run(std::int64_t maxFrames) {
    std::int64_t frames = 0;
    const int rate = engine_.targetFrameRate > 0 ? engine_.targetFrameRate : 60;
    // Ticks per frame: a counter of 1,000,000 per second at rate 60 gives 16,666.
    const std::uint64_t perFrame = SDL_GetPerformanceFrequency() / static_cast<std::uint64_t>(rate);
    std::uint64_t next = SDL_GetPerformanceCounter();
    while (pumpEvents() && !engine_.quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        engine_.frame();
        present();
        ++frames;
        // Advancing from the planned time, not from now, keeps small delay errors from adding up.
        // With those ticks, a frame that took 10,000 leaves 6,666, a delay of 6 ms after rounding
        // down.
        next += perFrame;
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now < next)
            SDL_Delay(static_cast<std::uint32_t>((next - now) * 1000 / SDL_GetPerformanceFrequency()));
        else
            next = now;  // late: do not try to catch up
    }
    return frames;
}

// Takes the window surface as last presented, overlay included.
bool DesktopWindow::saveScreenshot(const std::string& path) const {
    SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!s) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGR24, 0);
    if (!rgb) return false;
    // The Mat only wraps the surface's pixels, so rgb must not be freed until imwrite is done.
    // BGR24 matches OpenCV's channel order.
    cv::Mat m(rgb->h, rgb->w, CV_8UC3, rgb->pixels, static_cast<size_t>(rgb->pitch));
    const bool ok = cv::imwrite(path, m);
    SDL_FreeSurface(rgb);
    return ok;
}

}  // namespace pl
