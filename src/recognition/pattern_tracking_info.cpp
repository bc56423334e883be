/*
 * Converts matched corners into a 4x4 pose and draws their outline; both methods read points2d,
 * which must be filled first.
 */
#include "recognition/pattern_tracking_info.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace pl {

void PatternTrackingInfo::computePose(const Pattern& pattern, const cv::Mat& camMatrix, const cv::Mat& distCoeff) {
    cv::Mat rvec, tvec;
    // Points pair by index, so both lists need the same order and length; false means rvec and
    // tvec give no starting guess.
    cv::solvePnP(pattern.points3d, points2d, camMatrix, distCoeff, rvec, tvec, false, cv::SOLVEPNP_ITERATIVE);
    cv::Mat rvecF, tvecF;
    rvec.convertTo(rvecF, CV_32F);
    tvec.convertTo(tvecF, CV_32F);
    cv::Mat r;
    cv::Rodrigues(rvecF, r);
    pose3d = cv::Matx44f::zeros();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) pose3d(row, col) = r.at<float>(row, col);
        pose3d(row, 3) = tvecF.at<float>(row);
    }
    pose3d(3, 3) = 1.0f;
}

void PatternTrackingInfo::draw2dContour(cv::Mat& image, const cv::Scalar& color) const {
    const size_t n = points2d.size();
    // The modulo joins the last corner to the first.
    for (size_t i = 0; i < n; ++i) cv::line(image, points2d[i], points2d[(i + 1) % n], color, 2, cv::LINE_AA, 0);
}

}  // namespace pl
