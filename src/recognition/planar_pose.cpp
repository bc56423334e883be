#include "recognition/planar_pose.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <opencv2/calib3d.hpp>

namespace pl {
namespace {

// The other solution must reproject this much better, in pixels rms (or this share of the card's
// diagonal in the frame, if more) and as a share, to win over the one that continues the
// previous pose. A far card's corners are a few pixels off now and then, and its two solutions
// differ by little more: a card does not turn over between two frames.
constexpr double kClearlyBetterPixels = 1.0;
constexpr double kClearlyBetterDiagonal = 0.04;
constexpr double kClearlyBetterShare = 1.0 / 3.0;
// Five steps from IPPE's start reproject within a hundred-thousandth of a pixel of OpenCV's
// twenty, at two thirds of the cost.
const cv::TermCriteria kRefineUntil(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 5, FLT_EPSILON);

cv::Vec3d normalOf(const cv::Mat& rvec) {
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    return {r(0, 2), r(1, 2), r(2, 2)};
}

}  // namespace

cv::Vec3f poseNormal(const cv::Matx44f& pose) { return {pose(0, 2), pose(1, 2), pose(2, 2)}; }

void PlanarPose::solve(const Pattern& pattern, const cv::Mat& camMatrix, const cv::Mat& distCoeffs,
                       PatternTrackingInfo& info) {
    if (pattern.points3d.size() != 4 || info.points2d.size() != 4) return;
    int n = 0;
    try {
        n = cv::solvePnPGeneric(pattern.points3d, info.points2d, camMatrix, distCoeffs, rvecs_, tvecs_, false,
                                cv::SOLVEPNP_IPPE, cv::noArray(), cv::noArray(), errors_);
    } catch (const cv::Exception&) {
        n = 0;
    }
    if (n <= 0) {
        info.computePose(pattern, camMatrix, distCoeffs);
        return;
    }
    // Each solution refined as the plain pose is (least squares from its own start), so a card
    // whose picture is not square on the unit square gets the same pose as computePose gives.
    errors_.create(n, 1, CV_64F);
    for (int i = 0; i < n; ++i) {
        cv::solvePnPRefineLM(pattern.points3d, info.points2d, camMatrix, distCoeffs, rvecs_[size_t(i)],
                             tvecs_[size_t(i)], kRefineUntil);
        cv::projectPoints(pattern.points3d, rvecs_[size_t(i)], tvecs_[size_t(i)], camMatrix, distCoeffs, projected_);
        double sum = 0;
        for (size_t k = 0; k < 4; ++k) {
            const cv::Point2f d = projected_[k] - info.points2d[k];
            sum += double(d.dot(d));
        }
        errors_.at<double>(i) = std::sqrt(sum / 4);
    }
    int chosen = 0;
    if (n > 1) {
        const double e0 = errors_.at<double>(0), e1 = errors_.at<double>(1);
        const int best = e1 < e0 ? 1 : 0, other = 1 - best;
        const double eb = std::min(e0, e1), eo = std::max(e0, e1);
        chosen = best;
        if (havePrevious_) {
            const cv::Vec3d nb = normalOf(rvecs_[size_t(best)]), no = normalOf(rvecs_[size_t(other)]);
            const auto& c = info.points2d;
            const double diagonal = 0.5 * (cv::norm(c[2] - c[0]) + cv::norm(c[3] - c[1]));
            const double margin = std::max(kClearlyBetterPixels, kClearlyBetterDiagonal * diagonal);
            const bool clearlyWorse = eo > eb + margin && eb < kClearlyBetterShare * eo;
            if (no.dot(previousNormal_) > nb.dot(previousNormal_) && !clearlyWorse) {
                chosen = other;
                ++keptNearPrevious_;
            }
        }
    }
    cv::Mat rvecF, tvecF, r;
    rvecs_[size_t(chosen)].convertTo(rvecF, CV_32F);
    tvecs_[size_t(chosen)].convertTo(tvecF, CV_32F);
    cv::Rodrigues(rvecF, r);
    info.pose3d = cv::Matx44f::zeros();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) info.pose3d(row, col) = r.at<float>(row, col);
        info.pose3d(row, 3) = tvecF.at<float>(row);
    }
    info.pose3d(3, 3) = 1.0f;
    previousNormal_ = normalOf(rvecs_[size_t(chosen)]);
    havePrevious_ = true;
}

}  // namespace pl
