#include "recognition/flow_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace pl {
namespace {

// Region sizes are rounded up to this, so that the two kept pyramids keep their storage while
// the card moves about.
constexpr int kRegionStep = 64;

cv::Point2f toLocal(cv::Point2f p, cv::Point origin) { return {p.x - float(origin.x), p.y - float(origin.y)}; }

}  // namespace

FlowTracker::FlowTracker() : settings_(Settings{}) {}

cv::Rect FlowTracker::regionAround(const std::vector<cv::Point2f>& points, cv::Size frame, cv::Size size) const {
    const cv::Rect whole(0, 0, frame.width, frame.height);
    if (points.empty()) return whole;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const auto& p : points)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    // The finest levels need their window and the motion left after the prediction; the
    // coarsest only steer them and make do with a reflected border.
    const int grid = 1 << settings_.levels;
    const float margin = float((settings_.windowSize / 2 + 1) * (grid / 2) + 8);
    const auto rounded = [&](float span, int limit) {
        return std::min(limit, (int(std::ceil(span)) + kRegionStep - 1) / kRegionStep * kRegionStep);
    };
    if (size.area() == 0)
        size = {rounded(x1 - x0 + 2 * margin, frame.width), rounded(y1 - y0 + 2 * margin, frame.height)};
    size = {std::min(size.width, frame.width), std::min(size.height, frame.height)};
    // Centred on the points, moved inside the frame, its corner on the coarsest level's grid.
    const auto place = [&](float centre, int span, int limit) {
        const int at = int(std::lround(centre - float(span) * 0.5f)) / grid * grid;
        return std::clamp(at, 0, std::max(0, limit - span));
    };
    return cv::Rect(place((x0 + x1) * 0.5f, size.width, frame.width),
                    place((y0 + y1) * 0.5f, size.height, frame.height), size.width, size.height);
}

void FlowTracker::buildPyramid(const cv::Mat& grey, const cv::Rect& region) {
    // Copied out: OpenCV's pyramid would point into a part of the caller's frame, and a camera
    // writes the next frame into the same storage.
    grey(region).copyTo(region_);
    cv::buildOpticalFlowPyramid(region_, pyramid_, cv::Size(settings_.windowSize, settings_.windowSize),
                                settings_.levels);
    origin_ = region.tl();
}

bool FlowTracker::start(const cv::Mat& grey, const cv::Mat& homography,
                        const std::vector<cv::Point2f>& cardCorners) try {
    following_ = false;
    if (grey.empty() || grey.type() != CV_8UC1 || homography.rows != 3 || homography.cols != 3 ||
        cardCorners.size() != 4)
        return false;
    std::vector<cv::Point2f> corners;
    cv::perspectiveTransform(cardCorners, corners, homography);
    // A little inside the card's outline: its edge against the table moves differently.
    cv::Point2f centre(0, 0);
    for (const auto& c : corners) centre += c * 0.25f;
    cv::Point quad[4];
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f p = centre + (corners[size_t(i)] - centre) * 0.92f;
        quad[i] = cv::Point(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    // Corners are looked for only around the card.
    const cv::Rect region =
        cv::boundingRect(std::vector<cv::Point>(quad, quad + 4)) & cv::Rect(0, 0, grey.cols, grey.rows);
    if (region.area() == 0) return false;
    for (auto& q : quad) q -= region.tl();
    mask_.create(region.size(), CV_8UC1);
    mask_.setTo(0);
    cv::fillConvexPoly(mask_, quad, 4, cv::Scalar(255));
    const double area = std::fabs(cv::contourArea(corners));
    const double spacing = std::clamp(std::sqrt(area / settings_.maxPoints) * 0.6, 3.0, 20.0);
    cv::goodFeaturesToTrack(grey(region), framePoints_, settings_.maxPoints, 0.01, spacing, mask_, 5);
    if (int(framePoints_.size()) < settings_.minPoints) return false;
    for (auto& p : framePoints_) p += cv::Point2f(region.tl());
    cv::perspectiveTransform(framePoints_, cardPoints_, homography.inv());
    buildPyramid(grey, regionAround(framePoints_, grey.size()));
    std::swap(previousPyramid_, pyramid_);
    previousOrigin_ = origin_;
    previousSize_ = region_.size();
    frame_ = grey.size();
    velocity_ = {0, 0};
    startPoints_ = int(framePoints_.size());
    following_ = true;
    return true;
} catch (const cv::Exception&) {
    following_ = false;
    return false;
}

void FlowTracker::reanchor(const cv::Mat& homography) try {
    if (!following_ || homography.rows != 3 || homography.cols != 3) return;
    cv::invert(homography, inverse_);
    cv::perspectiveTransform(framePoints_, cardPoints_, inverse_);
} catch (const cv::Exception&) {
    following_ = false;
}

bool FlowTracker::follow(const cv::Mat& grey, cv::Mat& homography) try {
    if (!following_ || grey.empty() || grey.type() != CV_8UC1 || grey.size() != frame_) return following_ = false;
    const cv::Size window(settings_.windowSize, settings_.windowSize);
    // Where the last frame's motion carries each point: the flow starts there.
    found_.resize(framePoints_.size());
    for (size_t i = 0; i < framePoints_.size(); ++i) found_[i] = framePoints_[i] + velocity_;
    // Both pyramids of one flow must be of one size: a card that grew or shrank much gets a
    // region of its new size built after this frame's flow, for the next.
    const cv::Rect wanted = regionAround(found_, grey.size());
    const bool resize = wanted.width > previousSize_.width || wanted.height > previousSize_.height ||
                        wanted.area() * 2 < previousSize_.area();
    buildPyramid(grey, regionAround(found_, grey.size(), previousSize_));
    backPoints_.resize(framePoints_.size());
    nextPoints_.resize(framePoints_.size());
    for (size_t i = 0; i < framePoints_.size(); ++i) {
        backPoints_[i] = toLocal(framePoints_[i], previousOrigin_);
        nextPoints_[i] = toLocal(found_[i], origin_);
    }
    const cv::TermCriteria until(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, settings_.iterations, 0.03);
    cv::calcOpticalFlowPyrLK(previousPyramid_, pyramid_, backPoints_, nextPoints_, status_, errors_, window,
                             settings_.levels, until, cv::OPTFLOW_USE_INITIAL_FLOW);
    // Flowing back starts where the point came from: a point that truly came from there stays.
    found_ = backPoints_;
    cv::calcOpticalFlowPyrLK(pyramid_, previousPyramid_, nextPoints_, found_, backStatus_, errors_, window,
                             settings_.backLevels, until, cv::OPTFLOW_USE_INITIAL_FLOW);
    keptCard_.clear();
    keptNext_.clear();
    const float limit = settings_.backErrorPixels * settings_.backErrorPixels;
    cv::Point2f travel(0, 0);
    for (size_t i = 0; i < framePoints_.size(); ++i) {
        if (!status_[i] || !backStatus_[i]) continue;
        const cv::Point2f d = found_[i] - backPoints_[i];
        if (d.dot(d) > limit) continue;
        const cv::Point2f next = nextPoints_[i] + cv::Point2f(origin_);
        keptCard_.push_back(cardPoints_[i]);
        keptNext_.push_back(next);
        travel += next - framePoints_[i];
    }
    if (resize) {
        buildPyramid(grey, wanted);
        previousSize_ = wanted.size();
    }
    std::swap(previousPyramid_, pyramid_);
    previousOrigin_ = origin_;
    if (int(keptNext_.size()) < settings_.minPoints) return following_ = false;
    cv::Mat found = cv::findHomography(keptCard_, keptNext_, cv::RANSAC, settings_.ransacPixels, inliers_, 500, 0.995);
    if (found.rows != 3 || found.cols != 3) return following_ = false;
    velocity_ = travel * (1.0f / float(keptNext_.size()));
    cardPoints_.clear();
    framePoints_.clear();
    for (size_t i = 0; i < keptNext_.size(); ++i)
        if (inliers_.at<uchar>(int(i))) {
            cardPoints_.push_back(keptCard_[i]);
            framePoints_.push_back(keptNext_[i]);
        }
    if (int(framePoints_.size()) < settings_.minPoints) return following_ = false;
    found.copyTo(homography);
    return true;
} catch (const cv::Exception&) {
    return following_ = false;
}

}  // namespace pl
