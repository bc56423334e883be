/*
 * Both searches reduce an image to edges_, from which collectCandidates takes contours, simplifies
 * them to polygons and keeps those that isOutlineCandidate accepts. The result stays in
 * candidates_, and cutOut warps the first entry, so it depends on the latest search. An empty
 * input clears the candidates but leaves the edge image of the search before it.
 */
#include "arscenes/outline_finder.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace pl {

bool passesCornerOrder(const std::vector<cv::Point2f>& c) {
    if (c.size() != 4) return false;
    // Equal coordinates pass. A sequence that starts at the top right fails, because p2 then lies
    // left of p0.
    return c[2].x >= c[0].x && c[3].x >= c[0].x && c[1].y >= c[0].y && c[2].y >= c[0].y;
}

bool passesSizeBand(const std::vector<cv::Point2f>& c) {
    if (c.empty()) return false;
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const float w = x1 - x0, h = y1 - y0;
    return w > 250 && w < 2000 && h > 200 && h < 2000;
}

namespace {

// Unsigned angle at `at` between the sides to a and b; none when either side has no length.
std::optional<double> angleAt(cv::Point at, cv::Point a, cv::Point b) {
    const double ax = a.x - at.x, ay = a.y - at.y, bx = b.x - at.x, by = b.y - at.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la == 0 || lb == 0) return std::nullopt;
    // Rounding can push the cosine of a straight or folded corner just past 1.
    const double cosine = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    return std::acos(cosine) * 180.0 / CV_PI;
}

}  // namespace

std::optional<double> largestCornerAngle(const OutlineQuad& q) {
    double largest = 0;
    for (int i = 2; i <= 4; ++i) {
        // The corner measured is q[i - 1], between the one after it and the one before it; for i =
        // 4 that is q[3] between q[0] and q[2].
        auto a = angleAt(q[i - 1], q[i % 4], q[i - 2]);
        if (!a) return std::nullopt;
        largest = std::max(largest, *a);
    }
    return largest;
}

bool isOutlineCandidate(const std::vector<cv::Point2f>& corners, OutlineForm form, OutlineQuad& out) {
    if (corners.size() != 4) return false;
    if (form == OutlineForm::Screenshot && (!passesCornerOrder(corners) || !passesSizeBand(corners))) return false;
    // Rounding comes before the angle test, so neighbouring corners that fall on the same pixel
    // give no angle and the contour is rejected. The output is already written by then, so it
    // counts only when the result is true.
    for (int i = 0; i < 4; ++i) out[i] = cv::Point(cvRound(corners[i].x), cvRound(corners[i].y));
    auto largest = largestCornerAngle(out);
    return largest && *largest < PageOutlineFinder::kMaxCornerAngle;
}

void PageOutlineFinder::collectCandidates(int mode, int method, OutlineForm form) {
    contours_.clear();
    candidates_.clear();
    cv::findContours(edges_, contours_, hierarchy_, mode, method);
    OutlineQuad quad;
    for (auto& contour : contours_) {
        points_.assign(contour.begin(), contour.end());
        // The tolerance is 3 % of the closed perimeter: a contour 2000 pixels long may stray 60
        // pixels from its simplified sides. The points are floats because approx_ must have the
        // same point type as the input.
        cv::approxPolyDP(points_, approx_, 0.03 * cv::arcLength(points_, true), true);
        if (isOutlineCandidate(approx_, form, quad)) candidates_.push_back(quad);
    }
}

bool PageOutlineFinder::findInScreenshot(const cv::Mat& rgb) {
    candidates_.clear();
    if (rgb.empty()) return false;
    cv::cvtColor(rgb, gray_, cv::COLOR_RGB2GRAY);
    cv::GaussianBlur(gray_, gray_, cv::Size(5, 5), 0);
    cv::Canny(gray_, gray_, 0, 60, 3);
    // With THRESH_OTSU the level is computed from the image and the 15 is ignored.
    cv::threshold(gray_, edges_, 15, 255, cv::THRESH_OTSU);
    // RETR_TREE also returns nested contours, so a page drawn inside another shape on the screen
    // can be found; the live search takes outermost contours alone.
    collectCandidates(cv::RETR_TREE, cv::CHAIN_APPROX_TC89_KCOS, OutlineForm::Screenshot);
    return !candidates_.empty();
}

bool PageOutlineFinder::findInFrame(const cv::Mat& rgba) {
    candidates_.clear();
    if (rgba.empty()) return false;
    cv::cvtColor(rgba, gray_, cv::COLOR_RGBA2GRAY);
    cv::GaussianBlur(gray_, gray_, cv::Size(5, 5), 0);
    cv::threshold(gray_, gray_, 0, 255, cv::THRESH_OTSU);
    // The input is already black and white, and equal thresholds leave no band of weak edges to be
    // linked.
    cv::Canny(gray_, edges_, 50, 50);
    collectCandidates(cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE, OutlineForm::Live);
    return !candidates_.empty();
}

bool PageOutlineFinder::cutOut(const cv::Mat& source, cv::Mat& out) const {
    if (candidates_.empty() || source.empty()) return false;
    const auto& q = candidates_.front();
    const float s = kResultSize;
    const cv::Point2f from[4] = {q[0], q[1], q[2], q[3]};
    // The corners run down the left side first, p1 to (0, 512) and p3 to (512, 0), the order
    // passesCornerOrder looks for. Live candidates are not put to that test, so their cut-out may
    // be turned or mirrored.
    const cv::Point2f to[4] = {{0, 0}, {0, s}, {s, s}, {s, 0}};
    cv::warpPerspective(source, out, cv::getPerspectiveTransform(from, to), cv::Size(kResultSize, kResultSize),
                        cv::INTER_LINEAR);
    return true;
}

}  // namespace pl
