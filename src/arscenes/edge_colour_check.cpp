/*
 * Judges whether a found page looks like the printed one by comparing thin strips along its
 * borders. The reference strips must be taken once patternTexture is set; after that, each frame's
 * page is warped to the reference size and the same four strips are read back from it. The equal
 * size is what lets pixels be compared by index. A colour mismatch loosens colourDifference, which
 * lasts beyond the call, so earlier failures affect later checks.
 */
#include "arscenes/edge_colour_check.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "arscenes/rgb_copy.h"
#include "platform/core/log.h"

namespace pl {

// A side of 512 gives 25 (25.6 truncated); below 20 pixels the strip is empty.
int borderStripHeight(int pictureHeight) { return static_cast<int>(static_cast<float>(pictureHeight) * 0.05f); }
int borderStripWidth(int pictureWidth) { return static_cast<int>(static_cast<float>(pictureWidth) * 0.05f); }

namespace {

enum class Strip { Top, Bottom, Left, Right };

void readStrip(const Picture& p, Strip s, std::vector<Color>& out) {
    const int W = p.width(), H = p.height();
    const int bh = borderStripHeight(H), bw = borderStripWidth(W);
    switch (s) {
        // Picture rows count from the bottom, so the top strip starts at H - bh and the bottom one
        // at 0.
        case Strip::Top: p.getPixels(0, H - bh, W, bh, out); break;
        case Strip::Bottom: p.getPixels(0, 0, W, bh, out); break;
        case Strip::Left: p.getPixels(0, 0, bw, H, out); break;
        case Strip::Right: p.getPixels(W - bw, 0, bw, H, out); break;
    }
}

bool within(Color p, Color c, float tolerance) {
    return std::fabs(p.r - c.r) <= tolerance && std::fabs(p.g - c.g) <= tolerance && std::fabs(p.b - c.b) <= tolerance;
}

bool strictlyWithin(Color p, Color c, float tolerance) {
    return std::fabs(p.r - c.r) < tolerance && std::fabs(p.g - c.g) < tolerance && std::fabs(p.b - c.b) < tolerance;
}

}  // namespace

void readBorderStrips(const Picture& picture, BorderStrips& out) {
    readStrip(picture, Strip::Top, out.top);
    readStrip(picture, Strip::Bottom, out.bottom);
    readStrip(picture, Strip::Left, out.left);
    readStrip(picture, Strip::Right, out.right);
}

void EdgeColourCheck::takeReferenceStrips() {
    colorsPatternTop.clear();
    colorsPatternBot.clear();
    colorsPatternLeft.clear();
    colorsPatternRight.clear();
    if (!patternTexture) return;
    readStrip(*patternTexture, Strip::Top, colorsPatternTop);
    readStrip(*patternTexture, Strip::Bottom, colorsPatternBot);
    readStrip(*patternTexture, Strip::Left, colorsPatternLeft);
    readStrip(*patternTexture, Strip::Right, colorsPatternRight);
}

bool EdgeColourCheck::rectifyPage(const cv::Mat& frame, const std::vector<cv::Point2f>& corners) {
    if (!patternTexture || patternTexture->empty() || frame.empty() || corners.size() < 4) return false;
    const int W = patternTexture->width(), H = patternTexture->height();
    cv::Mat whole;
    // Converting to integers rounds the corners to whole pixels; they go back to float because
    // getPerspectiveTransform needs float points.
    cv::Mat(corners).rowRange(0, 4).convertTo(whole, CV_32S);
    cv::Mat src;
    whole.convertTo(src, CV_32F);
    const cv::Point2f dst[4] = {{0, 0}, {float(W), 0}, {float(W), float(H)}, {0, float(H)}};
    cv::Mat M = cv::getPerspectiveTransform(src.reshape(2, 4), cv::Mat(4, 1, CV_32FC2, const_cast<cv::Point2f*>(dst)));
    cv::warpPerspective(frame, warped_, M, cv::Size(W, H), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    auto page = std::make_shared<Picture>();
    matToRgbPicture(warped_, *page, true);
    finalTexture = std::move(page);
    return true;
}

bool EdgeColourCheck::checkBorderStrips() {
    stripsCompared_ = 0;
    if (!finalTexture || !patternTexture) return false;
    const int W = patternTexture->width(), bw = borderStripWidth(W);
    const struct {
        Strip strip;
        const std::vector<Color>& reference;
        // Stepping by this many entries moves one row in the strip, so the side strips need bw
        // here and not the page width.
        int rowLength;
    } order[] = {{Strip::Top, colorsPatternTop, W},
                 {Strip::Bottom, colorsPatternBot, W},
                 {Strip::Left, colorsPatternLeft, bw},
                 {Strip::Right, colorsPatternRight, bw}};
    for (auto& s : order) {
        readStrip(*finalTexture, s.strip, crop_);
        ++stripsCompared_;
        if (!checkColours(crop_, s.reference, s.rowLength)) return false;
    }
    return true;
}

bool EdgeColourCheck::checkColours(const std::vector<Color>& crop, const std::vector<Color>& pattern, int cropedWidth) {
    // A size mismatch fails without touching the tolerance, as loosening it could not help.
    if (crop.size() != pattern.size()) {
        Log::info("Dif Length");
        return false;
    }
    for (size_t i = 0; i < pattern.size(); ++i) {
        const Color p = pattern[i];
        // All three channels must exceed kWhite for the pixel to be skipped; a strongly tinted
        // light pixel is still compared.
        if (p.r > kWhite && p.g > kWhite && p.b > kWhite) continue;
        if (within(p, crop[i], colourDifference)) continue;
        if (neighbourMatches(crop, p, static_cast<int>(i), cropedWidth)) continue;
        // One unmatched pixel fails the whole strip, so the tolerance rises at most once per call.
        raiseTolerance();
        return false;
    }
    return true;
}

bool EdgeColourCheck::neighbourMatches(const std::vector<Color>& crop, Color p, int i, int cropedWidth) const {
    // The reach is 1 % of the page width, truncated, and j stays below it: 512 gives 5, so offsets
    // 1 to 4 are tried, while a width under 200 tries none.
    const int range = patternTexture ? static_cast<int>(static_cast<float>(patternTexture->width()) * 0.01f) : 0;
    const long long n = static_cast<long long>(crop.size());
    for (int j = 1; j < range; ++j) {
        // Both directions along the row, then both across rows; computed in 64 bits so that the
        // row step cannot overflow.
        const long long tries[4] = {static_cast<long long>(i) - j, static_cast<long long>(i) + j,
                                    static_cast<long long>(i) + static_cast<long long>(j) * cropedWidth,
                                    static_cast<long long>(i) - static_cast<long long>(j) * cropedWidth};
        for (long long k : tries)
            if (k >= 0 && k < n && strictlyWithin(p, crop[static_cast<size_t>(k)], colourDifference)) return true;
    }
    return false;
}

void EdgeColourCheck::raiseTolerance() {
    // From 0.85 about ten failures reach the cap. It stays below 1, so a channel at 0 still never
    // matches one at 1.
    colourDifference = std::min(colourDifference + kToleranceStep, kToleranceLimit);
}

}  // namespace pl
