#pragma once
// Follows a found flat card from one camera frame to the next without searching: corners of the
// frame's own texture inside the card are followed by pyramidal optical flow, each checked by
// flowing it back (a point that does not return where it started is dropped), and a RANSAC
// homography of the surviving points onto their place in the card gives the card's new place.
// Far cheaper than a search, and steadier: every point is measured where it was last seen.
//
// Each frame's pyramid is built once, over the part of the frame around the card only, and kept
// as the next frame's previous one; the points start where the last frame's motion carries them.
#include <opencv2/core.hpp>
#include <vector>

namespace pl {

class FlowTracker {
public:
    struct Settings {
        int maxPoints = 60;
        int minPoints = 10;            // fewer agreeing points: the card is lost
        float weakShare = 0.45f;       // fewer than this share of the starting points: weak
        float backErrorPixels = 1.0f;  // forward-backward disagreement that drops a point
        float ransacPixels = 2.0f;
        int windowSize = 11;
        int levels = 3;
        // The backward pass starts where the point came from, so it needs fewer coarse levels.
        int backLevels = 0;
        int iterations = 10;
    };

    FlowTracker();
    explicit FlowTracker(Settings settings) : settings_(settings) {}

    // Starts following the card seen in `grey`, where `homography` (3 x 3) maps card pixels to
    // frame pixels and `cardCorners` are the card's own corners. False when too few points.
    bool start(const cv::Mat& grey, const cv::Mat& homography, const std::vector<cv::Point2f>& cardCorners);
    // Follows the card into the next frame; writes the new homography. False when it is lost.
    bool follow(const cv::Mat& grey, cv::Mat& homography);
    // Keeps the followed points but takes their place in the card from `homography` (a search
    // found the card there): cheaper than starting again, and the points were good.
    void reanchor(const cv::Mat& homography);
    void stop() { following_ = false; }

    bool following() const { return following_; }
    bool weak() const { return following_ && float(points()) < settings_.weakShare * float(startPoints_); }
    int points() const { return int(framePoints_.size()); }
    int startPoints() const { return startPoints_; }
    const Settings& settings() const { return settings_; }

private:
    // The part of the frame the pyramid covers: around the points, wide enough for the
    // coarsest level's window, its corner on that level's pixel grid.
    // Of the given size, or the size the points need.
    cv::Rect regionAround(const std::vector<cv::Point2f>& points, cv::Size frame, cv::Size size = {}) const;
    void buildPyramid(const cv::Mat& grey, const cv::Rect& region);

    Settings settings_;
    bool following_ = false;
    int startPoints_ = 0;
    std::vector<cv::Mat> previousPyramid_, pyramid_;
    cv::Point previousOrigin_, origin_;
    cv::Size previousSize_, frame_;
    cv::Point2f velocity_;
    cv::Mat region_, mask_;
    std::vector<cv::Point2f> cardPoints_, framePoints_, nextPoints_, backPoints_, found_;
    std::vector<cv::Point2f> keptCard_, keptNext_;
    std::vector<uchar> status_, backStatus_;
    std::vector<float> errors_;
    cv::Mat inliers_, inverse_;
};

}  // namespace pl
