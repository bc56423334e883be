#include "arscenes/page_focal.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace pl {

namespace {

double sideRatio(const cv::Point2f& a, const cv::Point2f& b, const cv::Point2f& c, const cv::Point2f& d) {
    const double ab = cv::norm(b - a), cd = cv::norm(d - c);
    return ab > 0 && cd > 0 ? std::max(ab, cd) / std::min(ab, cd) : 1.0;
}

}  // namespace

void PageFocal::addView(const std::vector<cv::Point3f>& pageCorners, const std::vector<cv::Point2f>& frameCorners,
                        cv::Point2d principalPoint) {
    if (pageCorners.size() != 4 || frameCorners.size() != 4) return;
    const auto& q = frameCorners;
    if (std::max(sideRatio(q[0], q[1], q[3], q[2]), sideRatio(q[0], q[3], q[1], q[2])) < 1 + kMinPerspective) return;
    std::vector<cv::Point2f> plane, centred;
    for (const auto& p : pageCorners) plane.push_back({p.x, p.y});
    for (const auto& p : q) centred.push_back({float(p.x - principalPoint.x), float(p.y - principalPoint.y)});
    const cv::Matx33d h = cv::getPerspectiveTransform(plane, centred);
    // h = s K [r1 r2 t] with K = diag(f, f, 1): with w = 1 / f^2, r1 . r2 = 0 and |r1| = |r2|
    // are each a w + b = 0, solved together by least squares.
    const double a1 = h(0, 0) * h(0, 1) + h(1, 0) * h(1, 1), b1 = h(2, 0) * h(2, 1);
    const double a2 = h(0, 0) * h(0, 0) + h(1, 0) * h(1, 0) - h(0, 1) * h(0, 1) - h(1, 1) * h(1, 1),
                 b2 = h(2, 0) * h(2, 0) - h(2, 1) * h(2, 1);
    const double aa = a1 * a1 + a2 * a2;
    if (!(aa > 0)) return;
    const double w = -(a1 * b1 + a2 * b2) / aa;
    if (!(w > 0) || !std::isfinite(w)) return;
    const double f = 1 / std::sqrt(w);
    // Wider than about 130 degrees or narrower than about 10 across the frame is no lens.
    const double half = std::max(std::fabs(principalPoint.x), std::fabs(principalPoint.y));
    if (f < half * 0.45 || f > half * 12) return;
    if (estimates_.size() == kViews) estimates_.erase(estimates_.begin());
    estimates_.push_back(f);
}

std::optional<double> PageFocal::focalLength() const {
    if (estimates_.size() < kMinViews) return std::nullopt;
    std::vector<double> sorted = estimates_;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}

}  // namespace pl
