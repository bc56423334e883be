#pragma once
// The desktop window: shows the frame renderer's screen each engine frame, turns mouse and
// touch presses into UI presses, typing into the focused text input and Esc into back.
#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/event_system.h"

// SDL's types by name only: what builds on the host sees no SDL header.
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace pl {

// Something the host draws next to the app's frame (the window grows to hold it) and that sees
// the window's events first.
class WindowOverlay {
public:
    virtual ~WindowOverlay() = default;
    // True when the overlay took the event and the app must not see it.
    virtual bool handle(const SDL_Event& e) = 0;
    virtual void draw(SDL_Surface* target) = 0;
    // The window that holds the app's screen at its top left and the overlay.
    virtual cv::Size windowSize() const = 0;
    // Whether drawing now would give other pixels than the last draw did.
    virtual bool changedSinceDrawn() const { return true; }
};

class DesktopWindow {
public:
    DesktopWindow(Engine& engine, FrameRenderer& renderer, EventSystem& events);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // A window of the engine's screen size; false with an error line when none can be opened.
    bool open(const std::string& title);
    // Handles the waiting events; false once the window was closed.
    bool pumpEvents();
    // Copies the rendered screen into the window.
    void present();
    // Runs frames at the engine's target frame rate (60 when unset) until the window closes,
    // the app asks to quit or maxFrames (when positive) have run.
    std::int64_t run(std::int64_t maxFrames = 0);
    SDL_Window* window() const { return window_; }
    // How many times the window's pixels were sent to the display: a frame like the one shown
    // is not sent again.
    std::int64_t presentedFrames() const { return presented_; }
    // The window's content as a picture file; false when it could not be read or written.
    bool saveScreenshot(const std::string& path) const;
    // Not owned; none by default.
    void setOverlay(WindowOverlay* overlay);
    // Told when a microphone is plugged in or taken away (`which`: SDL's id of the device).
    void setCaptureDeviceListener(std::function<void(bool added, std::uint32_t which)> listener) {
        captureDeviceListener_ = std::move(listener);
    }

private:
    void handle(const SDL_Event& e);
    // Moves the window back inside the display's usable area where it reaches past it.
    void keepOnDisplay();
    // Grows or shrinks the window to what the screen and the overlay need.
    void fitWindow();
    bool onScreen(int x, int y) const {
        return x >= 0 && y >= 0 && x < engine_.screen.width && y < engine_.screen.height;
    }

    Engine& engine_;
    FrameRenderer& renderer_;
    EventSystem& events_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    bool open_ = false;
    WindowOverlay* overlay_ = nullptr;
    std::function<void(bool, std::uint32_t)> captureDeviceListener_;
    std::vector<std::uint8_t> shown_;  // the frame last sent, to tell an unchanged one
    bool mustPresent_ = true;
    std::int64_t presented_ = 0;
};

}  // namespace pl
