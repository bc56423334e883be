#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/synthetic_pictures.h"
#include "recognition/pattern_detector.h"
#include "support/paths.h"

namespace {

struct Pair {
    const char* sequence;
    int to;
    double maxCornerError;
};

// The easy pairs of the real sequences: img1 trained, imgN searched, corners of img1 against
// the ground-truth homography, with and without refinement. Corner errors extrapolate to the
// image corners, so the bounds leave room above what this algorithm measured (2.4, 3.1, 1.0 and
// 6.5 px unrefined; 1.1 to 3.4 px refined).
TEST(OxfordAccuracy, EasyPairsAreFoundWithSmallCornerError) {
    const std::string shared = pltest::sharedDir();
    if (shared.empty()) GTEST_SKIP() << "no reference datasets beside the repository";
    const std::string root = shared + "/datasets/oxford-affine/";
    for (Pair p : {Pair{"graf", 2, 4.0}, Pair{"boat", 2, 5.0}, Pair{"boat", 3, 3.0}, Pair{"boat", 4, 9.0}}) {
        SCOPED_TRACE(std::string(p.sequence) + " 1->" + std::to_string(p.to));
        const std::string dir = root + p.sequence + "/";
        cv::Mat reference = cv::imread(dir + "img1.png", cv::IMREAD_GRAYSCALE);
        cv::Mat frame = cv::imread(dir + "img" + std::to_string(p.to) + ".png", cv::IMREAD_GRAYSCALE);
        cv::Mat truth = rectest::readHomography(dir + "H1to" + std::to_string(p.to) + "p");
        ASSERT_FALSE(reference.empty());
        ASSERT_FALSE(frame.empty());
        ASSERT_FALSE(truth.empty());
        for (bool refine : {false, true}) {
            pl::PatternDetector detector(nullptr, nullptr, nullptr, true, refine);
            detector.train(rectest::buildPattern(detector, reference));
            pl::PatternTrackingInfo info;
            ASSERT_TRUE(detector.findPattern(frame, info, 10)) << refine;
            EXPECT_GE(detector.lastInlierCount(), 50);
            EXPECT_LT(rectest::meanCornerError(info.points2d, rectest::projectCorners(truth, reference.size())),
                      p.maxCornerError)
                << refine;
        }
    }
}

// The generated picture under known views with noise and blur.
TEST(SyntheticAccuracy, WarpedNoisyBlurredViewsAreFound) {
    cv::Mat picture = rectest::texturedPicture(480, 360, 77);
    struct View {
        double scale, tiltX, tiltY, rot, noise, blur;
    };
    for (View v : {View{1.0, 0, 0, 0, 0, 0}, View{0.8, 0.0005, 0, 20, 4, 0.8}, View{1.1, -0.0004, 0.0004, -35, 8, 1.2},
                   View{0.6, 0.0008, -0.0003, 60, 6, 1.0}}) {
        SCOPED_TRACE(v.rot);
        cv::Mat h = rectest::perspectiveView(picture.size(), {640, 480}, v.scale, v.tiltX, v.tiltY, v.rot);
        cv::Mat frame = rectest::warped(picture, h, {640, 480});
        if (v.blur > 0) cv::GaussianBlur(frame, frame, cv::Size(0, 0), v.blur);
        cv::Mat noise(frame.size(), CV_16S);
        // Own generator: the global one carries whatever earlier tests drew.
        cv::RNG rng(unsigned(1000 + v.rot));
        rng.fill(noise, cv::RNG::NORMAL, 0, v.noise);
        cv::Mat noisy;
        frame.convertTo(noisy, CV_16S);
        cv::add(noisy, noise, noisy);
        noisy.convertTo(frame, CV_8U);
        for (bool refine : {false, true}) {
            pl::PatternDetector detector(nullptr, nullptr, nullptr, true, refine);
            detector.train(rectest::buildPattern(detector, picture));
            pl::PatternTrackingInfo info;
            ASSERT_TRUE(detector.findPattern(frame, info, 20)) << refine;
            EXPECT_LT(rectest::meanCornerError(info.points2d, rectest::projectCorners(h, picture.size())), 2.5);
        }
    }
}

}  // namespace
