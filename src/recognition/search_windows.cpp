/*
 * Lays out the zoomed windows to search in a frame, cuts each from the grey picture and maps what
 * is found there back to the frame. The frame size comes first: both the fixed cycle of grids and
 * the window around a card's last corners are computed from it. Each grid's zoom is the inverse of
 * its share, so a cut window comes out about as large as the frame.
 */
#include "recognition/search_windows.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace pl {

// An unchanged size keeps the cycle as it is; an empty one leaves it without windows.
void SearchWindows::setFrameSize(cv::Size frame) {
    if (frame == frame_) return;
    frame_ = frame;
    cycle_.clear();
    if (frame.width <= 0 || frame.height <= 0) return;
    addGrid(3, 0.5, 2.0, true);
    addGrid(2, 2.0 / 3.0, 1.5, false);
    addGrid(3, 1.0 / 3.0, 3.0, true);
}

void SearchWindows::addGrid(int across, double share, double zoom, bool centreFirst) {
    const int w = int(std::lround(frame_.width * share)), h = int(std::lround(frame_.height * share));
    std::vector<SearchWindow> grid;
    for (int j = 0; j < across; ++j)
        for (int i = 0; i < across; ++i) {
            // Spreads the windows evenly from edge to edge: in a 640 wide frame, three of width
            // 320 start at 0, 160 and 320, each overlapping the next by half.
            const int x = across > 1 ? int(std::lround(double(frame_.width - w) * i / (across - 1))) : 0;
            const int y = across > 1 ? int(std::lround(double(frame_.height - h) * j / (across - 1))) : 0;
            grid.push_back({cv::Rect(x, y, w, h), zoom});
        }
    // Moves only the middle window to the front; the others keep their row order.
    if (centreFirst && across % 2 == 1)
        std::rotate(grid.begin(), grid.begin() + int(grid.size() / 2), grid.begin() + int(grid.size() / 2) + 1);
    cycle_.insert(cycle_.end(), grid.begin(), grid.end());
}

SearchWindow SearchWindows::around(const std::vector<cv::Point2f>& corners) const {
    const cv::Rect frameRect(0, 0, frame_.width, frame_.height);
    if (corners.size() != 4 || frameRect.area() == 0) return {frameRect, 1};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& c : corners)
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    const cv::Point2f centre((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    // Height is counted in frame widths so one zoom suits both axes. In a 640x480 frame, a card 80
    // wide and 90 high spans 120, giving zoom 320 / 120 = 2.67 and a 240x180 window.
    const double span = std::max({1.0, double(x1 - x0), double(y1 - y0) * frame_.width / double(frame_.height)});
    const double zoom = std::clamp(0.5 * frame_.width / span, 1.0, 3.0);
    const int w = int(std::lround(frame_.width / zoom)), h = int(std::lround(frame_.height / zoom));
    // Near an edge the window slides inwards instead of shrinking; zoom of at least 1 keeps the
    // upper bound from going negative.
    const int x = std::clamp(int(std::lround(centre.x - w * 0.5)), 0, frame_.width - w);
    const int y = std::clamp(int(std::lround(centre.y - h * 0.5)), 0, frame_.height - h);
    return {cv::Rect(x, y, w, h), zoom};
}

void SearchWindows::cut(const cv::Mat& grey, const SearchWindow& window, cv::Mat& out) {
    const cv::Rect region = window.region & cv::Rect(0, 0, grey.cols, grey.rows);
    if (region.area() == 0) {
        out.release();
        return;
    }
    const cv::Size size(int(std::lround(region.width * window.zoom)), int(std::lround(region.height * window.zoom)));
    if (size == region.size())
        grey(region).copyTo(out);
    else
        cv::resize(grey(region), out, size, 0, 0, cv::INTER_LINEAR);
    if (sharpening <= 0 || window.zoom <= 1.01) return;
    // Unsharp mask: the blur widens with the zoom, and the difference from it is added back.
    cv::GaussianBlur(out, blurred_, cv::Size(0, 0), window.zoom);
    cv::addWeighted(out, 1.0 + double(sharpening), blurred_, -double(sharpening), 0, out);
}

cv::Point2f SearchWindows::toFrame(const SearchWindow& window, cv::Point2f p) {
    // Pixel centres: the enlargement maps window pixel p to frame pixel (p + 0.5) / zoom - 0.5.
    const double shift = 0.5 / window.zoom - 0.5;
    return {float(p.x / window.zoom + shift + window.region.x), float(p.y / window.zoom + shift + window.region.y)};
}

cv::Mat SearchWindows::toFrame(const SearchWindow& window, const cv::Mat& homography) {
    const double shift = 0.5 / window.zoom - 0.5;
    // Multiplied from the left, so it applies after the homography has reached window pixels.
    const cv::Matx33d back(1 / window.zoom, 0, window.region.x + shift, 0, 1 / window.zoom, window.region.y + shift, 0,
                           0, 1);
    cv::Mat h;
    homography.convertTo(h, CV_64F);
    return cv::Mat(back * cv::Matx33d(h));
}

}  // namespace pl
