#pragma once
// The frames the recognition benchmarks measure, shared so that every program times the same
// work: synthetic 800 x 600 pages, and 640 x 480 frames showing one under perspective.
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace benchrig {

inline cv::Mat page(unsigned seed) {
    cv::RNG rng(seed);
    cv::Mat img(600, 800, CV_8UC1);
    rng.fill(img, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
    cv::normalize(img, img, 0, 255, cv::NORM_MINMAX);
    for (int i = 0; i < 200; ++i) {
        cv::Point p(rng.uniform(0, img.cols), rng.uniform(0, img.rows));
        cv::rectangle(img, p, p + cv::Point(rng.uniform(4, 40), rng.uniform(4, 40)), cv::Scalar(rng.uniform(0, 256)),
                      cv::FILLED);
    }
    return img;
}

inline cv::Mat frameShowing(const cv::Mat& picture) {
    cv::Mat centre = (cv::Mat_<double>(3, 3) << 1, 0, -picture.cols / 2.0, 0, 1, -picture.rows / 2.0, 0, 0, 1);
    cv::Mat view = (cv::Mat_<double>(3, 3) << 0.66, -0.12, 0, 0.12, 0.66, 0, 0.0004, 0.0002, 1);
    cv::Mat place = (cv::Mat_<double>(3, 3) << 1, 0, 320, 0, 1, 240, 0, 0, 1);
    cv::Mat frame;
    cv::warpPerspective(picture, frame, place * view * centre, {640, 480}, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(128));
    return frame;
}

// Seven synthetic pages; the frames show page 5 and page 6 (which no six-page search holds).
struct Pages {
    std::vector<cv::Mat> pages;
    cv::Mat lastInView, noneInView;
    Pages() {
        for (unsigned i = 0; i < 7; ++i) pages.push_back(page(100 + i));
        lastInView = frameShowing(pages[5]);
        noneInView = frameShowing(pages[6]);
    }
};

inline const Pages& pages() {
    static Pages p;
    return p;
}

// OpenCV's own ORB with the parameters the app uses: the reference every ratio is taken to.
inline cv::Ptr<cv::ORB> openCvOrb() { return cv::ORB::create(1000); }

}  // namespace benchrig
