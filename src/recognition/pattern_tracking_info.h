#pragma once
// Where a found pattern lies in the frame (homography, corners) and its pose in camera space.
#include <opencv2/core.hpp>
#include <vector>

#include "recognition/pattern.h"

namespace pl {

struct PatternTrackingInfo {
    cv::Mat homography;
    std::vector<cv::Point2f> points2d;
    cv::Matx44f pose3d = cv::Matx44f::zeros();

    // The unit square's rotation and translation in OpenCV camera axes (x right, y down, z ahead).
    void computePose(const Pattern& pattern, const cv::Mat& camMatrix, const cv::Mat& distCoeff);
    void draw2dContour(cv::Mat& image, const cv::Scalar& color) const;
};

}  // namespace pl
