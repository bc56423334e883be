#include "recognition/flow_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace pl {

FlowTracker::FlowTracker() : settings_(Settings{}) {}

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
    mask_.create(grey.size(), CV_8UC1);
    mask_.setTo(0);
    cv::fillConvexPoly(mask_, quad, 4, cv::Scalar(255));
    const double area = std::fabs(cv::contourArea(corners));
    const double spacing = std::clamp(std::sqrt(area / settings_.maxPoints) * 0.6, 3.0, 20.0);
    cv::goodFeaturesToTrack(grey, framePoints_, settings_.maxPoints, 0.01, spacing, mask_, 5);
    if (int(framePoints_.size()) < settings_.minPoints) return false;
    cv::perspectiveTransform(framePoints_, cardPoints_, homography.inv());
    cv::buildOpticalFlowPyramid(grey, previousPyramid_, cv::Size(settings_.windowSize, settings_.windowSize),
                                settings_.levels);
    startPoints_ = int(framePoints_.size());
    following_ = true;
    return true;
} catch (const cv::Exception&) {
    following_ = false;
    return false;
}

bool FlowTracker::follow(const cv::Mat& grey, cv::Mat& homography) try {
    if (!following_ || grey.empty() || grey.type() != CV_8UC1) return following_ = false;
    const cv::Size window(settings_.windowSize, settings_.windowSize);
    cv::buildOpticalFlowPyramid(grey, pyramid_, window, settings_.levels);
    const cv::TermCriteria until(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
    cv::calcOpticalFlowPyrLK(previousPyramid_, pyramid_, framePoints_, nextPoints_, status_, errors_, window,
                             settings_.levels, until);
    backPoints_ = framePoints_;
    cv::calcOpticalFlowPyrLK(pyramid_, previousPyramid_, nextPoints_, backPoints_, backStatus_, errors_, window,
                             settings_.levels, until, cv::OPTFLOW_USE_INITIAL_FLOW);
    keptCard_.clear();
    keptNext_.clear();
    const float limit = settings_.backErrorPixels * settings_.backErrorPixels;
    for (size_t i = 0; i < framePoints_.size(); ++i) {
        if (!status_[i] || !backStatus_[i]) continue;
        const cv::Point2f d = backPoints_[i] - framePoints_[i];
        if (d.dot(d) > limit) continue;
        keptCard_.push_back(cardPoints_[i]);
        keptNext_.push_back(nextPoints_[i]);
    }
    std::swap(previousPyramid_, pyramid_);
    if (int(keptNext_.size()) < settings_.minPoints) return following_ = false;
    cv::Mat found = cv::findHomography(keptCard_, keptNext_, cv::RANSAC, settings_.ransacPixels, inliers_, 500, 0.995);
    if (found.rows != 3 || found.cols != 3) return following_ = false;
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
