/*
 * Drives a DesktopWindow without a display, through SDL's dummy drivers. Mouse, key and device
 * events are queued with SDL first and take effect only when the window runs frames or pumps
 * events, so each test queues, runs, then checks. From there a press goes to the overlay if it
 * takes it, otherwise to the UI's buttons, while device news goes to the capture listener. The way
 * back is checked too: rendered pixels reach the window's surface, and an unchanged frame is not
 * presented again.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "host/desktop_window.h"
#include "host/microphone_sdl.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/rect_transform.h"

using namespace pl;

namespace {

// Queues a left-button mouse event; nothing reacts until the window next handles its events.
// Button 0 of `which` is an ordinary mouse, not the special id SDL gives to mouse events made from
// touches.
void push(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// A 320 x 200 screen in a window of the dummy video driver.
struct SmallScreen {
    Engine engine;
    SmallScreen() {
        // This base constructor finishes before WindowRig's members are built, so the driver and
        // the screen size are settled before the window can use them.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine.screen.resize(320, 200);
    }
};
struct WindowRig : SmallScreen {
    // Declaration order matters: the window is given the renderer and the event system, so it is
    // built after them and destroyed before them.
    FrameRenderer renderer{engine};
    EventSystem events{engine};
    DesktopWindow window{engine, renderer, events};
};

}  // namespace

TEST(DesktopWindow, ShowsTheRenderedPixelsAndTurnsMouseAndEscIntoUIInput) {
    WindowRig rig;
    Engine& engine = rig.engine;
    FrameRenderer& renderer = rig.renderer;
    DesktopWindow& window = rig.window;
    ASSERT_TRUE(window.open("test"));
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window(), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);

    auto* canvas = engine.createObject("Canvas");
    // The reference equals the 320 x 200 screen, so one canvas unit is one pixel and the button's
    // size can be read as pixels.
    canvas->add<Canvas>()->referenceResolution = {320, 200};
    auto* b = engine.createObject("Button", canvas);
    b->add<RectTransform>()->sizeDelta = {100, 50};
    b->add<UIImage>()->color = {1, 0.5f, 0, 1};
    int clicks = 0;
    b->add<Button>()->onClick.addListener([&] { ++clicks; });
    int backs = 0;
    rig.events.onBack.addListener([&] { ++backs; });

    // The press is at the middle of the screen and the release one pixel away on both axes, which
    // must still count as one click.
    push(SDL_MOUSEBUTTONDOWN, 160, 100);
    push(SDL_MOUSEBUTTONUP, 161, 101);
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&esc);
    EXPECT_EQ(window.run(2), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backs, 1);

    // The window holds exactly the off-screen pixels.
    SDL_Surface* shown = SDL_GetWindowSurface(window.window());
    ASSERT_TRUE(shown);
    int differing = 0;
    // Every seventh row and column gives 29 x 46 = 1334 samples, enough to show a shifted or
    // miscoloured picture.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 7) {
            Uint8 r, g, bl;
            Uint32 p = 0;
            // Rows are stepped by pitch because they may be padded, and only BytesPerPixel bytes
            // are copied into the zeroed value because a surface pixel may be narrower than 32
            // bits.
            std::memcpy(&p, static_cast<Uint8*>(shown->pixels) + y * shown->pitch + x * shown->format->BytesPerPixel,
                        shown->format->BytesPerPixel);
            SDL_GetRGB(p, shown->format, &r, &g, &bl);
            const Color c = renderer.pixel(x, y);
            if (r != toByte(c.r) || g != toByte(c.g) || bl != toByte(c.b)) ++differing;
        }
    EXPECT_EQ(differing, 0);
    // Green 0.5 becomes 127.5 of 255 and rounds to 128. This also proves that the button was
    // drawn, since two blank pictures would match as well.
    EXPECT_EQ(toByte(renderer.pixel(160, 100).g), 128);
}

namespace {

// Asks for a band below the screen and takes the presses on it.
struct Band : WindowOverlay {
    int height = 40;
    int taken = 0;
    bool handle(const SDL_Event& e) override {
        // Takes only presses at y 200 or lower down the window. The release is left to the app,
        // which must not make a click of it without a press.
        if (e.type != SDL_MOUSEBUTTONDOWN || e.button.y < 200) return false;
        ++taken;
        return true;
    }
    void draw(SDL_Surface*) override {}
    // Constantly false, so the overlay never causes a frame to be presented and the count of
    // presented frames depends on the app's picture.
    bool changedSinceDrawn() const override { return false; }
    // Follows the current height, so a test resizes the window by changing the field and running a
    // frame.
    cv::Size windowSize() const override { return {320, 200 + height}; }
};

}  // namespace

TEST(DesktopWindow, GrowsByItsOverlayAndStopsWhenTheAppQuits) {
    WindowRig rig;
    Engine& engine = rig.engine;
    DesktopWindow& window = rig.window;
    ASSERT_TRUE(window.open("test"));
    Band band;
    window.setOverlay(&band);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window(), &w, &h);
    // 200 rows of screen plus the band's 40; setOverlay applies the size without a frame having
    // run.
    EXPECT_EQ(h, 240);
    band.height = 0;  // hidden
    EXPECT_EQ(window.run(1), 1);
    SDL_GetWindowSize(window.window(), &w, &h);
    EXPECT_EQ(h, 200);
    band.height = 40;

    // A press on the band is the overlay's; the app's screen ends where the band starts.
    auto* canvas = engine.createObject("Canvas");
    canvas->add<Canvas>()->referenceResolution = {320, 200};
    auto* b = engine.createObject("Button", canvas);
    // The button fills the whole screen, so a band press wrongly passed on to the app would have a
    // target to click.
    b->add<RectTransform>()->stretch();
    b->add<UIImage>();
    int clicks = 0;
    b->add<Button>()->onClick.addListener([&] { ++clicks; });
    push(SDL_MOUSEBUTTONDOWN, 160, 220);
    push(SDL_MOUSEBUTTONUP, 160, 220);
    EXPECT_EQ(window.run(2), 2);
    EXPECT_EQ(band.taken, 1);
    EXPECT_EQ(clicks, 0);

    // A frame like the one shown is not sent to the display again; a changed one is.
    const auto sent = window.presentedFrames();
    EXPECT_EQ(window.run(3), 3);
    EXPECT_EQ(window.presentedFrames(), sent);
    b->get<UIImage>()->color = {0.2f, 0.4f, 0.9f, 1};
    EXPECT_EQ(window.run(3), 3);
    // Three frames ran but only the first differs from what is shown, so exactly one more is
    // presented.
    EXPECT_EQ(window.presentedFrames(), sent + 1);

    engine.requestQuit();
    // A quit asked for beforehand ends the run before its first frame, hence 0 of 10.
    EXPECT_EQ(window.run(10), 0);
}

// A microphone plugged in reaches the microphone through the window's events; a loudspeaker
// plugged in does not.
TEST(DesktopWindow, TellsTheMicrophoneOfACaptureDevicePluggedIn) {
    WindowRig rig;
    // Set before the microphone is made, so that SDL's audio starts on the dummy driver and not on
    // real hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(rig.window.open("test"));
    SdlMicrophone mic(rig.engine);
    rig.window.setCaptureDeviceListener([&mic](bool added, std::uint32_t which) { mic.deviceEvent(added, which); });
    rig.window.pumpEvents();  // the devices the sound system found as it started
    const int before = mic.deviceChanges();
    // The same event goes out once as a capture device and once as a playback device. Only the
    // first may count, so the total is before + 1 and not before + 2.
    for (int capture : {1, 0}) {
        SDL_Event e{};
        e.type = SDL_AUDIODEVICEADDED;
        e.adevice.iscapture = static_cast<Uint8>(capture);
        e.adevice.which = 2;
        SDL_PushEvent(&e);
    }
    rig.window.pumpEvents();
    EXPECT_EQ(mic.deviceChanges(), before + 1);
}
