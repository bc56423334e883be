/*
 * Exercises the search for a trained pattern in a frame: the ratio test on nearest neighbours, the
 * homography estimate with its inlier filter, and the optional refining pass. The end-to-end tests
 * train on a generated picture and search either that picture or a known perspective view of it.
 * Matching and filtering are also called directly on hand-made descriptors and keypoints, so that
 * their limits are hit exactly. Info objects prefilled with sentinel values reveal whether a
 * search wrote its output.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "support/synthetic_pictures.h"
#include "recognition/pattern_detector.h"

namespace {

using pl::Pattern;
using pl::PatternDetector;
using pl::PatternTrackingInfo;

const std::vector<cv::Point2f> kSentinel{{-7, -7}, {-7, -7}, {-7, -7}, {-7, -7}};

PatternTrackingInfo sentinelInfo() {
    PatternTrackingInfo info;
    info.points2d = kSentinel;
    // Element (0, 0) becomes 5, the value the blank-frame test reads back.
    info.homography = cv::Mat::eye(3, 3, CV_64F) * 5;
    return info;
}

// Members initialise in declaration order, and each one uses those above it, so the order must
// stay picture, truthH, frame.
struct Scene {
    cv::Mat picture = rectest::texturedPicture(400, 300, 11);
    cv::Mat truthH = rectest::perspectiveView(picture.size(), {640, 480}, 0.9, 0.0004, -0.0003, 12);
    cv::Mat frame = rectest::warped(picture, truthH, {640, 480});
};

TEST(PatternSearch, FindsThePatternsOwnGreyImage) {
    PatternDetector detector(nullptr, nullptr, nullptr, true, false);
    Pattern p = rectest::buildPattern(detector, rectest::texturedPicture(400, 300, 3));
    detector.train(p);
    PatternTrackingInfo info;
    ASSERT_TRUE(detector.findPattern(p.grayImg, info, 10));
    ASSERT_EQ(info.points2d.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_LT(cv::norm(info.points2d[i] - p.points2d[i]), 3.0) << i;
}

TEST(PatternSearch, FindsAWarpedViewWithAndWithoutRefinement) {
    Scene s;
    for (bool refine : {false, true}) {
        PatternDetector detector(nullptr, nullptr, nullptr, true, refine);
        detector.train(rectest::buildPattern(detector, s.picture));
        PatternTrackingInfo info;
        ASSERT_TRUE(detector.findPattern(s.frame, info, 20)) << refine;
        EXPECT_LT(rectest::meanCornerError(info.points2d, rectest::projectCorners(s.truthH, s.picture.size())), 2.0);
    }
}

TEST(PatternSearch, RatioTestInSinglePrecisionRejectsExactlyTwoThirds) {
    // As doubles 20/30 is slightly below 0.6666667 and would pass a strict comparison; rounded to
    // float both become the same value, about 0.66666669, so it fails. 19/30, about 0.633, passes
    // either way.
    EXPECT_LT(20.0 / 30.0, 0.6666667);  // why single precision matters
    EXPECT_FALSE(PatternDetector::passesRatioTest(20, 30));
    EXPECT_TRUE(PatternDetector::passesRatioTest(19, 30));
    EXPECT_FALSE(PatternDetector::passesRatioTest(0, 0));
    EXPECT_TRUE(PatternDetector::passesRatioTest(0, 1));

    // The same through the matcher: train rows at Hamming distance 20 and 30 from the query.
    auto flipBits = [](cv::Mat row, int bits) {
        // Bit b sits in byte b / 8, so 20 flips fill bytes 0 and 1 and the low four bits of byte
        // 2, at distance 20 from an all-zero row. The row is passed by value but shares its pixels
        // with the descriptors, so the flips land there.
        for (int b = 0; b < bits; ++b) row.at<uchar>(0, b / 8) ^= uchar(1 << (b % 8));
    };
    for (int nearest : {20, 19}) {
        PatternDetector detector;
        cv::Mat query(1, 32, CV_8U, cv::Scalar(0));
        Pattern p;
        p.descriptors = cv::Mat(2, 32, CV_8U, cv::Scalar(0));
        flipBits(p.descriptors.row(0), nearest);
        flipBits(p.descriptors.row(1), 30);
        detector.train(p);
        // Starts with three stale entries, so the expected sizes of 0 and 1 also prove that old
        // content is discarded.
        std::vector<cv::DMatch> matches(3);
        detector.getMatches(query, matches);
        EXPECT_EQ(matches.size(), nearest == 19 ? 1u : 0u) << nearest;
    }
}

TEST(PatternSearch, QueryWithASingleNeighbourIsDropped) {
    PatternDetector detector;
    Pattern p;
    // One train row means no second neighbour to form a ratio with. Only with the ratio test off
    // do the five query rows each keep their match.
    p.descriptors = cv::Mat(1, 32, CV_8U, cv::Scalar(3));
    detector.train(p);
    cv::Mat query(5, 32, CV_8U, cv::Scalar(3));
    std::vector<cv::DMatch> matches;
    detector.getMatches(query, matches);
    EXPECT_TRUE(matches.empty());
    detector.enableRatioTest = false;
    detector.getMatches(query, matches);
    EXPECT_EQ(matches.size(), 5u);
}

// Keypoints on a known homography for the first `good` matches, scattered for the rest.
struct Correspondences {
    std::vector<cv::KeyPoint> query, train;
    std::vector<cv::DMatch> matches;
};

Correspondences makeCorrespondences(int good, int bad) {
    Correspondences c;
    cv::RNG rng(17);
    // The small bottom row makes this a true perspective: (400, 300) maps to (500, 270) divided by
    // 1.11, about (450, 243).
    cv::Mat h = (cv::Mat_<double>(3, 3) << 1.1, 0.1, 30, -0.05, 0.9, 20, 0.0002, 0.0001, 1);
    for (int i = 0; i < good + bad; ++i) {
        cv::Point2f t(rng.uniform(0.f, 400.f), rng.uniform(0.f, 300.f));
        std::vector<cv::Point2f> in{t}, out;
        cv::perspectiveTransform(in, out, h);
        // Replaces the exact projection with a random frame position, which makes this match an
        // outlier.
        if (i >= good) out[0] = {rng.uniform(0.f, 640.f), rng.uniform(0.f, 480.f)};
        c.train.emplace_back(t, 1.f);
        c.query.emplace_back(out[0], 1.f);
        c.matches.emplace_back(i, i, 0.f);
    }
    return c;
}

TEST(PatternSearch, MoreThanTheMinimumGoesInBeforeTheInlierFilter) {
    {
        Correspondences c = makeCorrespondences(5, 5);  // exactly the minimum of 10
        cv::Mat h;
        // Ten is not more than ten, so the result is false, yet the estimate still ran: h is
        // filled and the outliers are gone from the matches.
        EXPECT_FALSE(PatternDetector::refineMatchesWithHomography(c.query, c.train, 3.0f, c.matches, h, 10));
        EXPECT_EQ(h.size(), cv::Size(3, 3));
        EXPECT_LT(c.matches.size(), 10u);
    }
    {
        Correspondences c = makeCorrespondences(4, 7);  // one more, only four agree
        cv::Mat h;
        // Eleven go in, which decides the result; the handful left after filtering does not turn
        // it back to false. A scattered pair may fit by chance, hence four or five.
        EXPECT_TRUE(PatternDetector::refineMatchesWithHomography(c.query, c.train, 3.0f, c.matches, h, 10));
        EXPECT_LE(c.matches.size(), 5u);
        EXPECT_GE(c.matches.size(), 4u);
    }
    {
        Correspondences c = makeCorrespondences(3, 0);  // under four the estimator is never asked
        cv::Mat h = cv::Mat::eye(3, 3, CV_64F);
        // Three matches exceed the minimum of 2, but a homography needs four point pairs, so h
        // must keep the identity it came with.
        EXPECT_FALSE(PatternDetector::refineMatchesWithHomography(c.query, c.train, 3.0f, c.matches, h, 2));
        EXPECT_EQ(c.matches.size(), 3u);
        EXPECT_EQ(cv::norm(h, cv::Mat::eye(3, 3, CV_64F), cv::NORM_INF), 0.0);
    }
    {
        Correspondences c = makeCorrespondences(9, 0);  // below the minimum: nothing touched
        cv::Mat h;
        EXPECT_FALSE(PatternDetector::refineMatchesWithHomography(c.query, c.train, 3.0f, c.matches, h, 10));
        EXPECT_TRUE(h.empty());
        EXPECT_EQ(c.matches.size(), 9u);
    }
}

TEST(PatternSearch, UnrefinedInfoSharesTheRoughHomography) {
    Scene s;
    PatternDetector detector(nullptr, nullptr, nullptr, true, false);
    detector.train(rectest::buildPattern(detector, s.picture));
    cv::Mat secondH = rectest::perspectiveView(s.picture.size(), {640, 480}, 0.7, -0.0003, 0.0002, -20);
    PatternTrackingInfo info;
    ASSERT_TRUE(detector.findPattern(s.frame, info, 20));
    ASSERT_TRUE(detector.findPattern(rectest::warped(s.picture, secondH, {640, 480}), info, 20));
    // Without refinement info holds the detector's own matrix rather than a copy, so writing into
    // one changes the other. A caller that needs an independent matrix must clone it.
    EXPECT_EQ(info.homography.data, detector.roughHomography().data);
    std::vector<cv::Point2f> corners;
    cv::perspectiveTransform(detector.pattern().points2d, corners, info.homography);
    EXPECT_LT(rectest::meanCornerError(corners, rectest::projectCorners(secondH, s.picture.size())), 2.0);
}

TEST(PatternSearch, FrameWithoutKeypointsLeavesInfoAlone) {
    Scene s;
    for (bool refine : {false, true}) {
        PatternDetector detector(nullptr, nullptr, nullptr, true, refine);
        detector.train(rectest::buildPattern(detector, s.picture));
        PatternTrackingInfo info;
        // A successful search first leaves matches and homographies in the detector, so the blank
        // frame below would expose any leftovers reported as a new find.
        ASSERT_TRUE(detector.findPattern(s.frame, info, 20));
        info = sentinelInfo();
        EXPECT_FALSE(detector.findPattern(cv::Mat(480, 640, CV_8UC4, cv::Scalar::all(30)), info, 0));
        EXPECT_EQ(info.points2d, kSentinel);
        EXPECT_EQ(info.homography.at<double>(0, 0), 5.0);
    }
}

// Runs ORB, but from the third call on (after the pattern and the frame: the refining pass)
// keeps only the strongest `cap` keypoints, so the refining pass sees a chosen number of matches.
class CappedOrb : public cv::Feature2D {
public:
    explicit CappedOrb(int cap) : cap_(cap) { orb_->setMaxFeatures(1000); }
    void detect(cv::InputArray image, std::vector<cv::KeyPoint>& keypoints, cv::InputArray mask) override {
        orb_->detect(image, keypoints, mask);
        // The counter is compared before it is incremented, so calls 0 and 1 pass uncapped and the
        // cap starts at the third.
        if (calls_++ >= 2 && int(keypoints.size()) > cap_) {
            cv::KeyPointsFilter::retainBest(keypoints, cap_);
            // retainBest also keeps keypoints that tie with the weakest one retained, so the list
            // can still be longer than the cap.
            keypoints.resize(size_t(cap_));
        }
    }

private:
    cv::Ptr<cv::ORB> orb_ = cv::ORB::create();
    int cap_;
    int calls_ = 0;
};

TEST(PatternSearch, RefiningPassNeedsOnlyMoreThanTen) {
    Scene s;
    struct Outcome {
        bool found;
        int refinedMatches;
        bool infoWritten;
    };
    auto search = [&](int cap) {
        // Each search needs a fresh CappedOrb, because the call count that tells the refining pass
        // apart belongs to the instance.
        PatternDetector detector(cv::makePtr<CappedOrb>(cap), nullptr, nullptr, true, true);
        detector.train(rectest::buildPattern(detector, s.picture));
        PatternTrackingInfo info = sentinelInfo();
        // The minimum of 50 applies to the first pass; the match count read next is that of the
        // refining pass.
        bool found = detector.findPattern(s.frame, info, 50);
        return Outcome{found, detector.lastMatchCount(), info.points2d != kSentinel};
    };
    Outcome many = search(40);  // fewer than 50 matches in the refining pass still pass
    EXPECT_TRUE(many.found);
    EXPECT_GT(many.refinedMatches, 10);
    EXPECT_LT(many.refinedMatches, 50);
    EXPECT_TRUE(many.infoWritten);

    for (int cap : {0, 6}) {  // no homography estimated in this search: nothing composed
        Outcome none = search(cap);
        EXPECT_FALSE(none.found) << cap;
        EXPECT_FALSE(none.infoWritten) << cap;
    }

    bool sawExactlyTen = false;
    // How many keypoints survive matching is not known beforehand, so the cap rises until exactly
    // ten matches remain. It starts at 10 because there cannot be more matches than keypoints.
    for (int cap = 10; cap <= 24 && !sawExactlyTen; ++cap) {
        Outcome o = search(cap);
        if (o.refinedMatches != 10) continue;
        sawExactlyTen = true;
        EXPECT_FALSE(o.found);
        EXPECT_TRUE(o.infoWritten);  // estimated but not more than ten: composed as usual
    }
    // Without this check the loop could end having never tested the boundary case.
    EXPECT_TRUE(sawExactlyTen);
}

TEST(PatternSearch, RefinedInfoNeverWritesIntoTheSharedRoughHomography) {
    Scene s;
    PatternDetector detector(nullptr, nullptr, nullptr, true, false);
    detector.train(rectest::buildPattern(detector, s.picture));
    PatternTrackingInfo info;
    ASSERT_TRUE(detector.findPattern(s.frame, info, 20));
    // After the unrefined search info still shares the rough homography's buffer. Composing the
    // refined result in place would overwrite the rough matrix, so the next search must give info
    // a different one.
    detector.enableHomographyRefinement = true;
    ASSERT_TRUE(detector.findPattern(s.frame, info, 20));
    EXPECT_NE(info.homography.data, detector.roughHomography().data);
    // Read right to left: a pattern point goes through the refined homography first, then through
    // the rough one into the frame.
    cv::Mat expected = detector.roughHomography() * detector.refinedHomography();
    EXPECT_LT(cv::norm(info.homography, expected, cv::NORM_INF), 1e-9);
}

}  // namespace
