#pragma once
// The pose of a flat card from its four corners without the mirror flip: a plane seen in
// perspective allows two poses that reproject almost equally well (the card tipped towards or
// away from the camera), and a search on its own picks either from frame to frame. Both are
// solved (IPPE); the one that reprojects clearly better wins, else the one nearer the previous
// frame's pose.
#include <opencv2/core.hpp>
#include <vector>

#include "recognition/pattern.h"
#include "recognition/pattern_tracking_info.h"

namespace pl {

class PlanarPose {
public:
    // Writes info.pose3d (the layout computePose writes) from info.points2d.
    void solve(const Pattern& pattern, const cv::Mat& camMatrix, const cv::Mat& distCoeffs, PatternTrackingInfo& info);
    // Forgets the previous pose: the next solve takes the better reprojecting solution.
    void reset() { havePrevious_ = false; }
    // Frames in which the better reprojecting solution lost to the one nearer the previous pose.
    long keptNearPrevious() const { return keptNearPrevious_; }

private:
    bool havePrevious_ = false;
    cv::Vec3d previousNormal_;
    std::vector<cv::Mat> rvecs_, tvecs_;
    cv::Mat errors_;
    std::vector<cv::Point2f> projected_;
    long keptNearPrevious_ = 0;
};

// The card's normal (its z axis) in camera axes, from a pose3d.
cv::Vec3f poseNormal(const cv::Matx44f& pose);

}  // namespace pl
