#pragma once
// A second opinion on a found page before its colours are taken: the page is cut out of the
// camera frame at the reference picture's size, and its four border strips are compared with
// the printed page's. White on the printed page is not compared, a nearby match may stand in
// for a differing pixel, and every failure makes the next comparison a little more tolerant.
#include <opencv2/core.hpp>
#include <vector>

#include "platform/core/math.h"
#include "platform/media/picture.h"

namespace pl {

// The strips' thickness: 5 % of the side, in single precision, truncated.
int borderStripHeight(int pictureHeight);
int borderStripWidth(int pictureWidth);

struct BorderStrips {
    std::vector<Color> top, bottom, left, right;
};
// The four border blocks of a picture, each read from its lowest row upwards.
void readBorderStrips(const Picture& picture, BorderStrips& out);

class EdgeColourCheck {
public:
    static constexpr float kToleranceStep = 0.01f;
    static constexpr float kToleranceLimit = 0.95f;
    static constexpr float kWhite = 0.98f;

    PictureRef patternTexture;
    std::vector<Color> colorsPatternTop, colorsPatternBot, colorsPatternLeft, colorsPatternRight;
    // The latest rectified page (RGB); a new picture every run, so a captured one stays as it was.
    PictureRef finalTexture;
    float colourDifference = 0.85f;

    // The printed page's strips, from patternTexture.
    void takeReferenceStrips();
    // Cuts the page with these frame corners (top-left, top-right, bottom-right, bottom-left)
    // out of the RGBA frame into finalTexture; false when there is no page or no four corners.
    bool rectifyPage(const cv::Mat& frame, const std::vector<cv::Point2f>& corners);
    // finalTexture's strips against the printed page's: top, bottom, left, right, stopping at
    // the first failure.
    bool checkBorderStrips();
    // One strip of the rectified page against the same strip of the printed page; cropedWidth
    // is the strip's row length.
    bool checkColours(const std::vector<Color>& crop, const std::vector<Color>& pattern, int cropedWidth);

    // How many strips the last checkBorderStrips compared.
    int stripsCompared() const { return stripsCompared_; }

private:
    bool neighbourMatches(const std::vector<Color>& crop, Color p, int i, int cropedWidth) const;
    void raiseTolerance();

    cv::Mat warped_;
    std::vector<Color> crop_;
    int stripsCompared_ = 0;
};

}  // namespace pl
