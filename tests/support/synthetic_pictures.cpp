/*
 * Makes repeatable test pictures and the geometry to judge recognition against. A picture is drawn
 * from a seed, perspectiveView gives a homography for it, warped renders that view, and
 * projectCorners gives the true corners that meanCornerError compares with the found ones.
 */
#include "support/synthetic_pictures.h"

#include <cmath>
#include <fstream>
#include <opencv2/imgproc.hpp>

namespace rectest {

cv::Mat texturedPicture(int w, int h, unsigned seed) {
    cv::RNG rng(seed);
    // Blurred noise under the shapes makes every picture's corners its own.
    cv::Mat img(h, w, CV_8UC1);
    rng.fill(img, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
    // Blurring pulls the noise towards mid grey; this stretches it back over the full range.
    cv::normalize(img, img, 0, 255, cv::NORM_MINMAX);
    // One shape per 2500 pixels: 640 x 480 gets 122.
    const int shapes = (w * h) / 2500;
    for (int i = 0; i < shapes; ++i) {
        cv::Point p(rng.uniform(0, w), rng.uniform(0, h));
        // The upper bound is exclusive and kept at 6 or more, so that small pictures still have a
        // valid range. At 640 x 480 sizes run from 4 to 47.
        const int s = rng.uniform(4, std::max(6, std::min(w, h) / 10));
        const cv::Scalar c(rng.uniform(0, 256));
        switch (rng.uniform(0, 4)) {
            case 0: cv::rectangle(img, p, p + cv::Point(s, rng.uniform(3, s + 4)), c, cv::FILLED); break;
            case 1: cv::circle(img, p, s / 2 + 1, c, cv::FILLED); break;
            case 2:
                cv::line(img, p, p + cv::Point(rng.uniform(-s, s), rng.uniform(-s, s)), c, rng.uniform(1, 4));
                break;
            default: {
                const std::string letter(1, char('A' + rng.uniform(0, 26)));
                cv::putText(img, letter, p, cv::FONT_HERSHEY_SIMPLEX, s / 18.0 + 0.4, c, 2);
            }
        }
    }
    return img;
}

cv::Mat texturedColourPicture(int w, int h, unsigned seed) {
    std::vector<cv::Mat> ch{texturedPicture(w, h, seed), texturedPicture(w, h, seed + 101),
                            texturedPicture(w, h, seed + 202)};
    cv::Mat out;
    cv::merge(ch, out);
    return out;
}

// h maps picture points to canvas points, the same direction projectCorners uses.
cv::Mat warped(const cv::Mat& picture, const cv::Mat& h, cv::Size size) {
    cv::Mat out;
    cv::warpPerspective(picture, out, h, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(128));
    return out;
}

// Read right to left, the product moves the picture's centre to the origin, scales, turns and
// tilts it there, then moves it to the frame's centre, so the centre stays put at any tilt. Tilts
// are per picture pixel: with tiltX 0.001, a point 100 to the right is divided by 1.1.
cv::Mat perspectiveView(cv::Size picture, cv::Size frame, double scale, double tiltX, double tiltY, double rotDeg) {
    const double a = rotDeg * CV_PI / 180.0;
    cv::Mat centre = (cv::Mat_<double>(3, 3) << 1, 0, -picture.width / 2.0, 0, 1, -picture.height / 2.0, 0, 0, 1);
    cv::Mat rot = (cv::Mat_<double>(3, 3) << scale * std::cos(a), -scale * std::sin(a), 0, scale * std::sin(a),
                   scale * std::cos(a), 0, tiltX, tiltY, 1);
    cv::Mat place = (cv::Mat_<double>(3, 3) << 1, 0, frame.width / 2.0, 0, 1, frame.height / 2.0, 0, 0, 1);
    cv::Mat h = place * rot * centre;
    // Scales the last element to 1. Before that it is 1 - tiltX * width / 2 - tiltY * height / 2,
    // which must not be zero.
    return h / h.at<double>(2, 2);
}

std::vector<cv::Point2f> projectCorners(const cv::Mat& h, cv::Size picture) {
    const float w = float(picture.width), ht = float(picture.height);
    std::vector<cv::Point2f> corners{{0, 0}, {w, 0}, {w, ht}, {0, ht}}, out;
    cv::perspectiveTransform(corners, out, h);
    return out;
}

// Both lists must have the same corner order, found at least as many points as truth, and truth at
// least one.
double meanCornerError(const std::vector<cv::Point2f>& found, const std::vector<cv::Point2f>& truth) {
    double sum = 0;
    for (size_t i = 0; i < truth.size(); ++i) sum += cv::norm(found[i] - truth[i]);
    return sum / double(truth.size());
}

pl::Pattern buildPattern(pl::PatternDetector& detector, const cv::Mat& picture, int index) {
    pl::Pattern p;
    detector.buildPatternFromImage(picture, p);
    p.index = index;
    return p;
}

cv::Mat readHomography(const std::string& path) {
    std::ifstream in(path);
    cv::Mat h(3, 3, CV_64F);
    // Numbers are read row by row: i = 5 goes to row 1, column 2.
    for (int i = 0; i < 9; ++i) in >> h.at<double>(i / 3, i % 3);
    return in ? h : cv::Mat();
}

}  // namespace rectest
