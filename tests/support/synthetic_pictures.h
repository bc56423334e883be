#pragma once
// Generated pictures with plenty of ORB corners, known warps of them, and the reference
// datasets' homography files.
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "recognition/pattern.h"
#include "recognition/pattern_detector.h"

namespace rectest {

// Grey 8-bit picture of random rectangles, circles, lines and letters on mid grey.
cv::Mat texturedPicture(int w, int h, unsigned seed);
// Same, as 3 channels (each channel its own pattern of shapes).
cv::Mat texturedColourPicture(int w, int h, unsigned seed);
// `picture` warped by `h` into a canvas of `size`, mid-grey background.
cv::Mat warped(const cv::Mat& picture, const cv::Mat& h, cv::Size size);
// A homography that shows a w x h picture centred in a frame, scaled and tilted.
cv::Mat perspectiveView(cv::Size picture, cv::Size frame, double scale, double tiltX, double tiltY, double rotDeg);
double meanCornerError(const std::vector<cv::Point2f>& found, const std::vector<cv::Point2f>& truth);
std::vector<cv::Point2f> projectCorners(const cv::Mat& h, cv::Size picture);
pl::Pattern buildPattern(pl::PatternDetector& detector, const cv::Mat& picture, int index = -1);
// A 3 x 3 homography written as nine numbers; empty when the file is missing or short.
cv::Mat readHomography(const std::string& path);

}  // namespace rectest
