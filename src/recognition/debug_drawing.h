#pragma once
// Drawing aids for looking at a search by eye; nothing on the recognition path calls them.
#include <opencv2/features2d.hpp>
#include <vector>

namespace pl {

// The first maxMatchesDrawn matches between the frame (query) and the pattern, side by side.
cv::Mat getMatchesImage(const cv::Mat& query, const cv::Mat& pattern, const std::vector<cv::KeyPoint>& queryKp,
                        const std::vector<cv::KeyPoint>& trainKp, const std::vector<cv::DMatch>& matches,
                        int maxMatchesDrawn);

}  // namespace pl
