#pragma once
// Zoomed parts of a camera frame to search when a card is not found in the whole frame: a card
// held at arm's length covers too little of the frame for ORB's thousand features to land on
// it, but cut out and enlarged it gets its share. A window is a region of the frame and the
// zoom it is searched at; a hit in the window maps back to frame pixels.
#include <opencv2/core.hpp>
#include <vector>

namespace pl {

struct SearchWindow {
    cv::Rect region;  // frame pixels
    double zoom = 1;  // the region is searched enlarged by this factor
};

class SearchWindows {
public:
    // The windows of a frame of this size: halves of the frame at twice the size on a 3 x 3
    // grid (centre first), then two thirds at 1.5 on a 2 x 2 grid, then thirds at three times on
    // a 3 x 3 grid. Together every card from a sixth of the width upwards lies whole in one.
    void setFrameSize(cv::Size frame);
    cv::Size frameSize() const { return frame_; }
    const std::vector<SearchWindow>& cycle() const { return cycle_; }

    // A window around a card last seen at `corners`, zoomed so that it spans about half the
    // window's width (at most 3 times, at least 1), clipped to the frame.
    SearchWindow around(const std::vector<cv::Point2f>& corners) const;

    // The window's region of `grey`, enlarged into `out` (its storage reused) and sharpened:
    // a webcam's blur, enlarged, leaves too little contrast for ORB's corner test.
    void cut(const cv::Mat& grey, const SearchWindow& window, cv::Mat& out);
    // How much of the blur's difference is added back (0: none).
    float sharpening = 1.5f;
    // Window picture pixels to frame pixels.
    static cv::Point2f toFrame(const SearchWindow& window, cv::Point2f p);
    // A homography onto the window picture made one onto the frame.
    static cv::Mat toFrame(const SearchWindow& window, const cv::Mat& homography);

private:
    void addGrid(int across, double share, double zoom, bool centreFirst);

    cv::Size frame_;
    std::vector<SearchWindow> cycle_;
    cv::Mat blurred_;
};

}  // namespace pl
