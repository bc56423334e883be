/*
 * Scales the course's screen to the room left on the display, and asks SDL how large that display
 * is.
 */
#include "host/display_fit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace pl {

cv::Size fitCourseScreen(cv::Size reference, std::optional<cv::Size> usable, cv::Size extra) {
    if (!usable || reference.width <= 0 || reference.height <= 0) return reference;
    const double across = double(usable->width - extra.width - kWindowFrameWidth) / reference.width;
    const double down = double(usable->height - extra.height - kWindowFrameHeight) / reference.height;
    // For 1280 by 720 on a usable 1366 by 728 with 150 extra below, across is 1.05 and down 530 /
    // 720 = 0.736, giving 942 by 530. Too little room stops at 0.5, even if that does not fit.
    const double scale = std::clamp(std::min(across, down), 0.5, 1.0);
    return {static_cast<int>(std::lround(reference.width * scale)),
            static_cast<int>(std::lround(reference.height * scale))};
}

std::optional<cv::Size> usableDisplayArea() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    SDL_Rect r{};
    const bool known = SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return std::nullopt;
    return cv::Size{r.w, r.h};
}

}  // namespace pl
