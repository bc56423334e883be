#pragma once
// One trained reference picture: its grey image, ORB features and the corners used by the
// homography (pixels) and by the pose (a unit square, y down, whatever the aspect ratio).
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <vector>

namespace pl {

struct Pattern {
    int index = -1;
    cv::Size2d size{0, 0};
    cv::Mat frame;
    cv::Mat grayImg;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    std::vector<cv::Point2f> points2d;
    std::vector<cv::Point3f> points3d;
};

}  // namespace pl
