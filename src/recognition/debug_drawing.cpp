/*
 * Draws a limited number of keypoint matches between two pictures into a new image.
 */
#include "recognition/debug_drawing.h"

#include <algorithm>

namespace pl {

cv::Mat getMatchesImage(const cv::Mat& query, const cv::Mat& pattern, const std::vector<cv::KeyPoint>& queryKp,
                        const std::vector<cv::KeyPoint>& trainKp, const std::vector<cv::DMatch>& matches,
                        int maxMatchesDrawn) {
    // The clamp keeps the end iterator inside the list: a negative limit draws no matches, and one
    // above the list's size draws them all.
    std::vector<cv::DMatch> drawn(matches.begin(),
                                  matches.begin() + std::clamp<long>(maxMatchesDrawn, 0, long(matches.size())));
    cv::Mat out;
    cv::drawMatches(query, queryKp, pattern, trainKp, drawn, out, cv::Scalar(0, 200, 0, 255), cv::Scalar::all(-1),
                    std::vector<char>());
    return out;
}

}  // namespace pl
