#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/synthetic_pictures.h"
#include "support/paths.h"
#include "recognition/pattern_detector.h"

namespace {

using pl::Pattern;
using pl::PatternDetector;

TEST(PatternTraining, CornerTablesAreFixedWhateverTheAspect) {
    PatternDetector detector;
    struct Case {
        int w, h;
    };
    for (Case c : {Case{640, 480}, Case{300, 300}, Case{400, 200}}) {
        Pattern p;
        detector.buildPatternFromImage(rectest::texturedColourPicture(c.w, c.h, 3), p);
        const float w = float(c.w), h = float(c.h);
        EXPECT_EQ(p.size, cv::Size2d(c.w, c.h));
        EXPECT_EQ(p.points2d, (std::vector<cv::Point2f>{{0, 0}, {w, 0}, {w, h}, {0, h}}));
        EXPECT_EQ(p.points3d,
                  (std::vector<cv::Point3f>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}));
        EXPECT_EQ(p.frame.type(), CV_8UC3);
        EXPECT_GT(p.keypoints.size(), 100u);
        EXPECT_EQ(p.descriptors.rows, int(p.keypoints.size()));
    }
}

TEST(PatternTraining, SingleChannelPictureIsItsOwnGreyImage) {
    PatternDetector detector;
    cv::Mat grey = rectest::texturedPicture(200, 150, 5);
    Pattern p;
    detector.buildPatternFromImage(grey, p);
    EXPECT_EQ(cv::norm(p.grayImg, grey, cv::NORM_INF), 0.0);
    EXPECT_NE(p.frame.data, grey.data);  // a deep copy
}

// A card is trained from its prepared reference (blue, green, red), from a picture file read in
// the same order, or from a camera-ordered RGBA picture; a camera frame of the same pixels is
// RGBA. All must give one grey image, bit for bit, or the ratio test loses the true matches.
TEST(PatternTraining, ACardAndACameraFrameOfTheSamePixelsHaveTheSameGrey) {
    const cv::Mat rgb = rectest::texturedColourPicture(120, 90, 9);
    cv::Mat rgba, bgr, cameraGrey, swappedGrey;
    cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    PatternDetector::getGray(rgba, cameraGrey);
    cv::cvtColor(rgb, swappedGrey, cv::COLOR_BGR2GRAY);
    ASSERT_GT(cv::norm(cameraGrey, swappedGrey, cv::NORM_INF), 20.0) << "the fixture's red and blue differ";

    PatternDetector detector;
    for (const cv::Mat* trained : {&bgr, &rgba}) {
        Pattern p;
        detector.buildPatternFromImage(*trained, p);
        EXPECT_EQ(cv::norm(p.grayImg, cameraGrey, cv::NORM_INF), 0.0) << trained->channels() << " channels";
        EXPECT_EQ(cv::norm(p.frame, *trained, cv::NORM_INF), 0.0) << "the reference itself is kept as given";
    }
}

TEST(PatternTraining, UnusableInputsLeaveOutputsAlone) {
    PatternDetector detector;
    cv::Mat gray(2, 2, CV_8UC1, cv::Scalar(7));
    PatternDetector::getGray(cv::Mat(4, 4, CV_8UC2, cv::Scalar(1, 2)), gray);
    EXPECT_EQ(gray.at<uchar>(0, 0), 7);

    std::vector<cv::KeyPoint> kp{cv::KeyPoint(1, 1, 1)};
    cv::Mat desc(1, 32, CV_8U, cv::Scalar(9));
    EXPECT_FALSE(detector.extractFeatures(cv::Mat(), kp, desc));
    EXPECT_FALSE(detector.extractFeatures(rectest::texturedColourPicture(64, 64, 1), kp, desc));
    EXPECT_EQ(kp.size(), 1u);
    EXPECT_EQ(desc.at<uchar>(0, 0), 9);
    // A flat picture: no keypoints, descriptors kept as they were.
    EXPECT_FALSE(detector.extractFeatures(cv::Mat(64, 64, CV_8UC1, cv::Scalar(50)), kp, desc));
    EXPECT_TRUE(kp.empty());
    EXPECT_EQ(desc.rows, 1);
}

// The default detector detects and describes in one ORB call; that must give exactly what a
// detect step and a separate describe step with the same settings give.
TEST(PatternTraining, OneOrbCallDescribesExactlyAsTwoSteps) {
    auto orb = [] {
        cv::Ptr<cv::ORB> o = cv::ORB::create();
        o->setMaxFeatures(1000);
        return o;
    };
    PatternDetector oneCall;
    PatternDetector twoSteps(orb(), orb());
    std::vector<cv::Mat> pictures;
    for (unsigned seed : {1u, 2u, 3u}) pictures.push_back(rectest::texturedPicture(640 + int(seed) * 37, 480, seed));
    pictures.push_back(
        rectest::warped(pictures[0], rectest::perspectiveView({677, 480}, {640, 480}, 0.7, 0.0004, 0, 25), {640, 480}));
    cv::Mat small;
    cv::resize(pictures[1], small, {97, 71});
    pictures.push_back(small);  // fewer levels of the pyramid hold keypoints
    const std::string shared = pltest::sharedDir();
    if (!shared.empty())
        pictures.push_back(cv::imread(shared + "/datasets/oxford-affine/graf/img3.png", cv::IMREAD_GRAYSCALE));
    for (size_t n = 0; n < pictures.size(); ++n) {
        SCOPED_TRACE(n);
        if (pictures[n].empty()) continue;
        std::vector<cv::KeyPoint> ka, kb;
        cv::Mat da, db;
        ASSERT_EQ(oneCall.extractFeatures(pictures[n], ka, da), twoSteps.extractFeatures(pictures[n], kb, db));
        ASSERT_EQ(ka.size(), kb.size());
        for (size_t i = 0; i < ka.size(); ++i) {
            EXPECT_EQ(ka[i].pt, kb[i].pt);
            EXPECT_EQ(ka[i].size, kb[i].size);
            EXPECT_EQ(ka[i].angle, kb[i].angle);
            EXPECT_EQ(ka[i].response, kb[i].response);
            EXPECT_EQ(ka[i].octave, kb[i].octave);
        }
        ASSERT_EQ(da.size(), db.size());
        EXPECT_EQ(cv::norm(da, db, cv::NORM_INF), 0.0);
    }
    // The refining search (two extractions) lands on the same homography, bit for bit.
    oneCall.enableHomographyRefinement = twoSteps.enableHomographyRefinement = true;
    oneCall.train(rectest::buildPattern(oneCall, pictures[0]));
    twoSteps.train(rectest::buildPattern(twoSteps, pictures[0]));
    pl::PatternTrackingInfo a, b;
    ASSERT_TRUE(oneCall.findPattern(pictures[3], a, 10));
    ASSERT_TRUE(twoSteps.findPattern(pictures[3], b, 10));
    EXPECT_EQ(cv::norm(a.homography, b.homography, cv::NORM_INF), 0.0);
    EXPECT_EQ(oneCall.lastMatchCount(), twoSteps.lastMatchCount());
    EXPECT_EQ(oneCall.lastInlierCount(), twoSteps.lastInlierCount());
}

TEST(PatternTraining, RetrainingReplacesThePattern) {
    PatternDetector detector;
    Pattern first = rectest::buildPattern(detector, rectest::texturedPicture(300, 200, 1));
    Pattern second = rectest::buildPattern(detector, rectest::texturedPicture(250, 250, 2));
    detector.train(first);
    detector.train(second);
    const auto& held = detector.matcher()->getTrainDescriptors();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(cv::norm(held[0], second.descriptors, cv::NORM_INF), 0.0);
    EXPECT_NE(held[0].data, second.descriptors.data);  // the matcher's own copy
    EXPECT_EQ(detector.pattern().size, second.size);
    EXPECT_EQ(detector.pattern().keypoints.size(), second.keypoints.size());

    pl::PatternTrackingInfo info;
    EXPECT_FALSE(detector.findPattern(first.grayImg, info, 10));
    EXPECT_TRUE(detector.findPattern(second.grayImg, info, 10));
}

// A blank card has no descriptors; it is never handed to a matcher (OpenCV's throws on an empty
// set), and it is never found, not even right after a textured pattern left results behind.
TEST(PatternTraining, BlankPictureIsNeverFound) {
    for (bool opencvMatcher : {false, true}) {
        SCOPED_TRACE(opencvMatcher ? "OpenCV matcher" : "own matcher");
        cv::Ptr<cv::DescriptorMatcher> matcher;
        if (opencvMatcher) matcher = cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING);
        for (bool refine : {false, true}) {
            PatternDetector detector(nullptr, nullptr, matcher ? matcher->clone(true) : nullptr, true, refine);
            Pattern textured = rectest::buildPattern(detector, rectest::texturedPicture(320, 240, 4));
            Pattern blank = rectest::buildPattern(detector, cv::Mat(240, 320, CV_8UC3, cv::Scalar::all(255)));
            EXPECT_TRUE(blank.keypoints.empty());
            EXPECT_EQ(blank.points2d.size(), 4u);
            pl::PatternTrackingInfo info;
            detector.train(textured);
            ASSERT_TRUE(detector.findPattern(textured.grayImg, info, 10));
            detector.train(blank);
            EXPECT_TRUE(detector.matcher()->empty());
            for (const cv::Mat& frame : {textured.grayImg, blank.grayImg, rectest::texturedPicture(640, 480, 8)})
                EXPECT_FALSE(detector.findPattern(frame, info, 0));
        }
    }
}

}  // namespace

// ORB's pyramid throws on a side of one pixel; such a picture, as a card or as a frame, is a
// featureless picture and nothing leaves the recognition core.
TEST(PatternTraining, APictureTooSmallForThePyramidIsFeatureless) {
    const cv::Mat good = [] {
        cv::Mat m(240, 320, CV_8UC3);
        cv::randu(m, 0, 256);
        return m;
    }();
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(1, 300), cv::Size(300, 1), cv::Size(2, 2)}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const cv::Mat tiny(size, CV_8UC3, cv::Scalar(20, 200, 40));
        pl::PatternDetector detector;
        pl::Pattern pattern;
        EXPECT_NO_THROW(detector.buildPatternFromImage(tiny, pattern));
        EXPECT_TRUE(pattern.keypoints.empty());
        EXPECT_NO_THROW(detector.train(pattern));
        pl::PatternTrackingInfo info;
        cv::Mat rgba;
        cv::cvtColor(tiny, rgba, cv::COLOR_BGR2RGBA);
        EXPECT_FALSE(detector.findPattern(rgba, info, 10));

        pl::Pattern card;
        detector.buildPatternFromImage(good, card);
        detector.multiPatternTrain({card, pattern});
        int index = 0;
        EXPECT_FALSE(detector.findMultiPattern(rgba, info, index, 10));
        EXPECT_EQ(index, -1);
    }
}
