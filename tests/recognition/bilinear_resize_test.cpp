#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "recognition/bilinear_resize.h"

namespace {

// Byte for byte OpenCV's bit-exact bilinear resize: a pyramid's chain of levels, shrinking and
// growing by other factors, sizes near the two-pixel limit, into a view of a larger picture, and
// the same object reused for another pair of sizes.
TEST(BilinearResize, AnswersExactlyAsOpenCVsBitExactResize) {
    pl::BilinearResize resize;
    cv::RNG rng(3);
    for (cv::Size size : {cv::Size(640, 480), cv::Size(333, 517), cv::Size(1024, 96), cv::Size(17, 5), cv::Size(3, 3),
                          cv::Size(2, 40), cv::Size(1, 1)}) {
        cv::Mat src(size, CV_8U);
        rng.fill(src, cv::RNG::UNIFORM, 0, 256);
        for (double f : {1 / 1.2, 1 / 1.44, 0.5, 0.3, 1.7, 1.0}) {
            const cv::Size to(std::max(1, cvRound(size.width * f)), std::max(1, cvRound(size.height * f)));
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " to " +
                         std::to_string(to.width) + "x" + std::to_string(to.height));
            cv::Mat expected, frame(to.height + 6, to.width + 6, CV_8U, cv::Scalar(7));
            cv::resize(src, expected, to, 0, 0, cv::INTER_LINEAR_EXACT);
            cv::Mat ours = frame(cv::Rect(3, 3, to.width, to.height));
            resize.resize(src, ours);
            EXPECT_EQ(cv::norm(ours, expected, cv::NORM_INF), 0);
            EXPECT_EQ(frame.at<uchar>(0, 0), 7);  // nothing written outside the view
        }
    }
    cv::Mat level(480, 640, CV_8U), next;
    rng.fill(level, cv::RNG::UNIFORM, 0, 256);
    for (int l = 1; l < 8; ++l) {
        const cv::Size to(cvRound(level.cols / 1.2), cvRound(level.rows / 1.2));
        cv::Mat expected;
        cv::resize(level, expected, to, 0, 0, cv::INTER_LINEAR_EXACT);
        next.create(to, CV_8U);
        resize.resize(level, next);
        ASSERT_EQ(cv::norm(next, expected, cv::NORM_INF), 0) << "level " << l;
        level = next.clone();
    }
}

}  // namespace
