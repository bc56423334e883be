#pragma once
// The course's screen made to fit the display it opens on: a laptop's 768 lines do not hold a
// 720-line course with the tray under it and the window's title bar.
#include <opencv2/core.hpp>
#include <optional>

namespace pl {

// Room the window manager's frame takes around the window.
inline constexpr int kWindowFrameWidth = 16;
inline constexpr int kWindowFrameHeight = 48;

// The largest screen of `reference`'s shape, never larger than it and never under half of it,
// that fits `usable` together with `extra` (what the host adds beside or below the screen) and
// the window's frame. Without a display size, the reference.
cv::Size fitCourseScreen(cv::Size reference, std::optional<cv::Size> usable, cv::Size extra);

// The usable area of the first display (without panels and docks), or none when no display
// can be asked.
std::optional<cv::Size> usableDisplayArea();

}  // namespace pl
