/*
 * Exercises searching one frame against a list of trained pages. A fixture generates page pictures
 * and builds one pattern per page with its own detector; a helper warps one or two of those pages
 * onto a grey frame. The tests then train the detector with the list, search the frame and check
 * the reported index, the tracking info and the detector's counters. Training has to come before
 * the search, and a page's position in the trained list is the index a hit reports.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "support/synthetic_pictures.h"
#include "recognition/pattern_detector.h"

namespace {

using pl::Pattern;
using pl::PatternDetector;
using pl::PatternTrackingInfo;

struct Pages {
    // The last argument turns homography refinement off, so a test that wants it must set the flag
    // itself.
    PatternDetector detector{nullptr, nullptr, nullptr, true, false};
    std::vector<cv::Mat> pictures;
    std::vector<Pattern> patterns;
    std::vector<std::string> logged;

    // Each page gets its own seed, 40 + i, so no two share a texture. The default blankAt of -1
    // equals no i and leaves every page textured; otherwise that page is a flat grey picture with
    // nothing to detect.
    explicit Pages(int count, int blankAt = -1) {
        for (int i = 0; i < count; ++i) {
            cv::Mat picture = i == blankAt ? cv::Mat(240, 320, CV_8UC1, cv::Scalar(200))
                                           : rectest::texturedPicture(320, 240, 40 + unsigned(i));
            pictures.push_back(picture);
            patterns.push_back(rectest::buildPattern(detector, picture, i));
        }
        // The sink captures this, so a Pages object must stay where it was built: a copy's
        // detector would still log into the original.
        detector.logSink = [this](const std::string& line) { logged.push_back(line); };
    }
};

// Page `i` (or two pages) on a 640 x 480 frame, tilted.
cv::Mat frameShowing(const Pages& pages, std::vector<int> shown) {
    cv::Mat frame(480, 640, CV_8UC1, cv::Scalar(128));
    for (size_t n = 0; n < shown.size(); ++n) {
        const cv::Mat& pic = pages.pictures[size_t(shown[n])];
        // A 320 px wide page alone is scaled by 1.4 to about 448 px; two pages use 0.9, about 288
        // px, so each fits its 320 px half of the frame.
        cv::Mat h = rectest::perspectiveView(pic.size(), {640, 480}, shown.size() == 1 ? 1.4 : 0.9, 0.0003, 0, 5);
        // Projected points are divided by the homography's third row, so the 160 px shift is
        // multiplied by h(2,2) to survive that division.
        if (shown.size() == 2) h.at<double>(0, 2) += (n == 0 ? -160 : 160) * h.at<double>(2, 2);
        // Warping an all-white picture gives the page's footprint; the threshold drops the faint
        // border pixels, which keep the frame's grey.
        cv::Mat mask = rectest::warped(cv::Mat(pic.size(), CV_8UC1, cv::Scalar(255)), h, frame.size());
        cv::Mat w = rectest::warped(pic, h, frame.size());
        w.copyTo(frame, mask > 128);
    }
    return frame;
}

TEST(MultiPattern, ReportsTheShownPageAndStopsThere) {
    Pages pages(5);
    pages.detector.multiPatternTrain(pages.patterns);
    PatternTrackingInfo info;
    int index = -9;
    ASSERT_TRUE(pages.detector.findMultiPattern(frameShowing(pages, {3}), info, index, 14));
    EXPECT_EQ(index, 3);
    // Pages 0, 1, 2 and 3 were tried; page 4 was not, because the search ended at the hit.
    EXPECT_EQ(pages.detector.patternsTried(), 4);
    ASSERT_EQ(pages.logged.size(), 1u);
    EXPECT_NE(pages.logged[0].find('3'), std::string::npos);
    // Equal data pointers mean the info shares the detector's matrix buffer and holds no copy of
    // it.
    EXPECT_EQ(info.homography.data, pages.detector.roughHomography().data);
    EXPECT_EQ(info.points2d.size(), 4u);
}

TEST(MultiPattern, EarlierPageWinsWhenTwoAreInView) {
    Pages pages(5);
    pages.detector.multiPatternTrain(pages.patterns);
    PatternTrackingInfo info;
    int index = -9;
    // Page 3 is drawn on the left and page 1 on the right, yet training order decides: 0 misses, 1
    // hits, two tried.
    ASSERT_TRUE(pages.detector.findMultiPattern(frameShowing(pages, {3, 1}), info, index, 14));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(pages.detector.patternsTried(), 2);
}

TEST(MultiPattern, MissLeavesInfoAloneAndIndexMinusOne) {
    Pages pages(4);
    pages.detector.multiPatternTrain(pages.patterns);
    PatternTrackingInfo info;
    int index = -9;
    ASSERT_TRUE(pages.detector.findMultiPattern(frameShowing(pages, {2}), info, index, 14));
    const std::vector<cv::Point2f> before = info.points2d;
    // A plain Mat assignment would share the buffer and change along with it, so the comparison
    // needs a clone.
    const cv::Mat homographyBefore = info.homography.clone();
    // One frame has texture that belongs to no page, the other is flat, so a miss is checked both
    // with and without features to match.
    for (const cv::Mat& frame : {rectest::texturedPicture(640, 480, 999), cv::Mat(480, 640, CV_8UC1, cv::Scalar(9))}) {
        EXPECT_FALSE(pages.detector.findMultiPattern(frame, info, index, 14));
        EXPECT_EQ(index, -1);
        EXPECT_EQ(info.points2d, before);
        EXPECT_EQ(cv::norm(info.homography, homographyBefore, cv::NORM_INF), 0.0);
    }
    PatternDetector untrained;
    untrained.multiPatternTrain({});
    EXPECT_FALSE(untrained.findMultiPattern(frameShowing(pages, {2}), info, index, 14));
    EXPECT_EQ(index, -1);
}

TEST(MultiPattern, RefinementFlagChangesNothing) {
    Pages pages(3);
    pages.detector.multiPatternTrain(pages.patterns);
    const cv::Mat frame = frameShowing(pages, {1});
    PatternTrackingInfo plain, refined;
    int a = -9, b = -9;
    ASSERT_TRUE(pages.detector.findMultiPattern(frame, plain, a, 14));
    const std::vector<cv::Point2f> plainCorners = plain.points2d;
    // Set after training and without training again, so the same matchers serve both searches.
    pages.detector.enableHomographyRefinement = true;
    ASSERT_TRUE(pages.detector.findMultiPattern(frame, refined, b, 14));
    EXPECT_EQ(a, b);
    EXPECT_EQ(refined.points2d, plainCorners);
}

// The blank page keeps its place: no matcher ever holds an empty set, and a page tried after
// a page that matched reads nothing of that page's results.
TEST(MultiPattern, FeaturelessPageKeepsIndicesAligned) {
    Pages pages(3, 1);
    pages.detector.multiPatternTrain(pages.patterns);
    ASSERT_EQ(pages.detector.matchers().size(), 3u);
    EXPECT_TRUE(pages.detector.matchers()[1]->empty());
    PatternTrackingInfo info;
    int index = -9;
    // The second pass starts from what the hit on page 2 left behind, then meets blank page 1
    // before reaching page 2 again.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(pages.detector.findMultiPattern(frameShowing(pages, {2}), info, index, 14));
        EXPECT_EQ(index, 2);
    }
    // With the blank page first, the second frame tries it directly after the previous frame's hit
    // on page 1.
    Pages blankFirst(2, 0);
    blankFirst.detector.multiPatternTrain(blankFirst.patterns);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(blankFirst.detector.findMultiPattern(frameShowing(blankFirst, {1}), info, index, 14));
        EXPECT_EQ(index, 1);
    }
}

TEST(MultiPattern, SecondTrainingReplacesTheMatchers) {
    Pages first(4), second(2);
    PatternDetector& detector = first.detector;
    detector.multiPatternTrain(first.patterns);
    detector.multiPatternTrain(second.patterns);
    ASSERT_EQ(detector.matchers().size(), 2u);
    // A maximum difference of zero means each matcher holds exactly the second list's descriptors,
    // in list order.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(
            cv::norm(detector.matchers()[i]->getTrainDescriptors()[0], second.patterns[i].descriptors, cv::NORM_INF),
            0.0);
    PatternTrackingInfo info;
    int index = -9;
    ASSERT_TRUE(detector.findMultiPattern(frameShowing(second, {1}), info, index, 14));
    EXPECT_EQ(index, 1);
}

// Callers may hand over a list that they do not keep.
TEST(MultiPattern, DetectorKeepsItsOwnPatterns) {
    Pages pages(2);
    {
        // This list is destroyed at the end of the block, before the multi-page search below runs.
        std::vector<Pattern> temporary = pages.patterns;
        pages.detector.multiPatternTrain(temporary);
        Pattern single = pages.patterns[0];
        PatternDetector other;
        other.train(single);
        // Overwrites the caller's pattern between training and searching, so the search has to
        // rely on what the detector kept.
        single = Pattern();
        PatternTrackingInfo info;
        EXPECT_TRUE(other.findPattern(pages.pictures[0], info, 14));
    }
    PatternTrackingInfo info;
    int index = -9;
    EXPECT_TRUE(pages.detector.findMultiPattern(frameShowing(pages, {1}), info, index, 14));
    EXPECT_EQ(index, 1);
}

}  // namespace
