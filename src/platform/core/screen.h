#pragma once

namespace pl {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

const char* orientationName(ScreenOrientation o);

// The screen as the behaviours see it; the host sets the size.
struct Screen {
    int width = 1280;
    int height = 720;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    // -1: never sleep.
    int sleepTimeout = -2;
    static constexpr int kNeverSleep = -1;

    void resize(int w, int h) {
        width = w;
        height = h;
        orientation = w >= h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }
};

}  // namespace pl
