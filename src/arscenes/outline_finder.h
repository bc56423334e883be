#pragma once
// Finds a printed page by its outline rather than its features: edges, contours, four-cornered
// approximations that look like a page, and the first of them cut out as a 512 x 512 square.
// The screenshot form works on a captured screen; the live form on camera frames, with a
// different edge recipe and looser candidate tests.
#include <array>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "platform/media/picture.h"

namespace pl {

using OutlineQuad = std::array<cv::Point, 4>;

enum class OutlineForm { Screenshot, Live };

// p2 and p3 not left of p0, p1 and p2 not above it (p0 top-left, p1 below it).
bool passesCornerOrder(const std::vector<cv::Point2f>& corners);
// Bounding box strictly wider than 250 and higher than 200, both below 2000.
bool passesSizeBand(const std::vector<cv::Point2f>& corners);
// The largest unsigned angle (degrees) at p1, p2 and p3 between the sides to their neighbours;
// none when a side has no length.
std::optional<double> largestCornerAngle(const OutlineQuad& q);
// The form's tests on one approximated contour; the rounded corners go to `out`.
bool isOutlineCandidate(const std::vector<cv::Point2f>& corners, OutlineForm form, OutlineQuad& out);

class PageOutlineFinder {
public:
    static constexpr int kResultSize = 512;
    static constexpr double kMaxCornerAngle = 135;

    // Screenshot form on a 3-channel RGB matrix (top row first). True when a candidate exists.
    bool findInScreenshot(const cv::Mat& rgb);
    // Live form on a camera frame (RGBA).
    bool findInFrame(const cv::Mat& rgba);

    // The edge image of the last search.
    const cv::Mat& edges() const { return edges_; }
    const std::vector<OutlineQuad>& candidates() const { return candidates_; }
    // The first candidate of the last search cut out of `source` as 512 x 512 of its type, its
    // p0 at the origin and p2 at (512, 512); false without a candidate.
    bool cutOut(const cv::Mat& source, cv::Mat& out) const;

private:
    void collectCandidates(int mode, int method, OutlineForm form);

    cv::Mat gray_, edges_;
    std::vector<std::vector<cv::Point>> contours_;
    std::vector<cv::Vec4i> hierarchy_;
    std::vector<cv::Point2f> points_, approx_;
    std::vector<OutlineQuad> candidates_;
};

}  // namespace pl
