/*
 * Finds four-cornered outlines in a picture and warps the first one to a square. onStarted() turns
 * the picture into a matrix, passes it to findQuads(), then maps the corners of quads_[0] onto a
 * kSize square and shows the result. With no picture or no quadrilateral it stops early and
 * result_ is left unset.
 */
#include "shell/scanner.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/media/matrix_bridge.h"

namespace pl {

namespace {

// The unsigned angle at b between a - b and c - b, in degrees.
double angleAt(cv::Point2f a, cv::Point2f b, cv::Point2f c) {
    // A zero-length side has no direction, so it counts as 180 degrees, which findQuads() rejects.
    // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN. For sides
    // (1,0) and (0,1) the cosine is 0 and the angle 90.
    const cv::Point2f u = a - b, v = c - b;
    const double nu = std::hypot(u.x, u.y), nv = std::hypot(v.x, v.y);
    if (nu == 0 || nv == 0) return 180;
    const double cosine = std::clamp((u.x * v.x + u.y * v.y) / (nu * nv), -1.0, 1.0);
    return std::acos(cosine) * 180.0 / CV_PI;
}

}  // namespace

std::vector<std::vector<cv::Point>> Scanner::findQuads(const cv::Mat& bgr) {
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(gray, gray, {5, 5}, 0);
    // Otsu's method picks the threshold from the histogram, so the 0 passed here is not used.
    cv::threshold(gray, gray, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::Canny(gray, gray, 50, 50);
    std::vector<std::vector<cv::Point>> contours;
    // Only outermost outlines are returned; a shape nested inside another outline is not
    // considered.
    cv::findContours(gray, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);

    std::vector<std::vector<cv::Point>> quads;
    std::vector<cv::Point2f> approx;
    for (const auto& contour : contours) {
        std::vector<cv::Point2f> curve(contour.begin(), contour.end());
        // The tolerance is 3% of the perimeter, so an outline 2000 pixels long may stray 60 pixels
        // from its simplified shape.
        cv::approxPolyDP(curve, approx, 0.03 * cv::arcLength(curve, true), true);
        if (approx.size() != 4) continue;
        const double largest =
            std::max({angleAt(approx[2], approx[1], approx[0]), angleAt(approx[3], approx[2], approx[1]),
                      angleAt(approx[0], approx[3], approx[2])});
        if (largest >= 135) continue;
        std::vector<cv::Point> quad;
        for (const auto& p : approx) quad.emplace_back(cvRound(p.x), cvRound(p.y));
        quads.push_back(std::move(quad));
    }
    return quads;
}

void Scanner::onStarted() {
    if (!baseTexture || baseTexture->empty()) {
        Log::error("Scanner: no picture to scan");
        return;
    }
    if (sourceRawImage) sourceRawImage->texture = baseTexture;
    cv::Mat m;
    pictureToMat(*baseTexture, m);
    if (m.channels() == 4) cv::cvtColor(m, m, cv::COLOR_RGBA2RGB);
    cv::Mat g = m.clone();

    quads_ = findQuads(g);
    if (quads_.empty()) return;
    std::vector<cv::Point2f> from(quads_[0].begin(), quads_[0].end());
    // Corners pair by position: corner 0 goes to (0,0), corner 1 to (0,512), corner 2 to (512,512)
    // and corner 3 to (512,0).
    const std::vector<cv::Point2f> to{{0, 0}, {0, kSize}, {kSize, kSize}, {kSize, 0}};
    cv::Mat warped;
    cv::warpPerspective(m, warped, cv::getPerspectiveTransform(from, to), {kSize, kSize}, cv::INTER_LINEAR);
    result_ = std::make_shared<Picture>(kSize, kSize, PictureFormat::RGB24);
    matToPicture(warped, *result_);
    if (targetRawImage) targetRawImage->texture = result_;
}

}  // namespace pl
