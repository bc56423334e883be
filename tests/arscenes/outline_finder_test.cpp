#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "arscenes/outline_finder.h"

namespace pl {
namespace {

std::vector<cv::Point2f> quad(std::initializer_list<cv::Point2f> p) { return p; }

// Corners as a contour of a page traced from its top-left corner: top-left, bottom-left,
// bottom-right, top-right.
const std::vector<cv::Point2f> kPage = quad({{100, 100}, {100, 400}, {500, 400}, {500, 100}});

TEST(OutlineFinder, QuadStartingAtItsBottomRightIsDroppedByTheScreenshotFormOnly) {
    const auto fromBottomRight = quad({{500, 400}, {500, 100}, {100, 100}, {100, 400}});
    OutlineQuad q;
    EXPECT_TRUE(isOutlineCandidate(kPage, OutlineForm::Screenshot, q));
    EXPECT_FALSE(passesCornerOrder(fromBottomRight));  // p2 lies left of p0
    EXPECT_FALSE(isOutlineCandidate(fromBottomRight, OutlineForm::Screenshot, q));
    EXPECT_TRUE(isOutlineCandidate(fromBottomRight, OutlineForm::Live, q));
    EXPECT_EQ(q[0], cv::Point(500, 400));
}

TEST(OutlineFinder, WideAngleCountsAtP1ToP3OnlyWhereverItLies) {
    // The corner at (250, 200) is about 149 degrees, the others at most 90.
    const std::vector<cv::Point2f> ring = {{250, 200}, {100, 400}, {500, 400}, {500, 100}};
    for (int wideAt = 0; wideAt < 4; ++wideAt) {
        std::vector<cv::Point2f> c(4);
        for (int i = 0; i < 4; ++i) c[(i + wideAt) % 4] = ring[i];
        OutlineQuad q;
        SCOPED_TRACE("wide corner at p" + std::to_string(wideAt));
        EXPECT_EQ(isOutlineCandidate(c, OutlineForm::Live, q), wideAt == 0);
    }
    OutlineQuad q{cv::Point(250, 200), cv::Point(100, 400), cv::Point(500, 400), cv::Point(500, 100)};
    EXPECT_NEAR(*largestCornerAngle(q), 90.0, 1e-9);
}

TEST(OutlineFinder, DegenerateCornersAreRejected) {
    OutlineQuad q;
    // A zero-length side, a straight corner, and a straight corner whose cosine comes out
    // just below -1 in double precision (unclamped, its angle would be lost as NaN).
    for (auto c : {quad({{100, 100}, {100, 400}, {100, 400}, {500, 100}}),
                   quad({{100, 100}, {100, 400}, {100, 700}, {500, 100}}),
                   quad({{1144, 95246}, {1600000, 4400000}, {1600868, 4402337}, {1600000, 0}})}) {
        EXPECT_FALSE(isOutlineCandidate(c, OutlineForm::Live, q)) << c[1] << c[2];
    }
    EXPECT_FALSE(largestCornerAngle(OutlineQuad{cv::Point(1, 1), cv::Point(1, 1), cv::Point(5, 5), cv::Point(9, 1)}));
}

TEST(OutlineFinder, ScreenshotFormKeepsPagesInsideTheSizeBand) {
    struct Case {
        float w, h;
        bool kept;
    } cases[] = {{250, 300, false},  {251, 300, true},    {400, 200, false}, {400, 201, true},
                 {1999, 1500, true}, {2000, 1500, false}, {400, 2000, false}};
    for (auto& k : cases) {
        auto c = quad({{10, 10}, {10, 10 + k.h}, {10 + k.w, 10 + k.h}, {10 + k.w, 10}});
        OutlineQuad q;
        EXPECT_EQ(isOutlineCandidate(c, OutlineForm::Screenshot, q), k.kept) << k.w << " x " << k.h;
        EXPECT_TRUE(isOutlineCandidate(c, OutlineForm::Live, q));
    }
}

// A screen with pages drawn on a dark table; each page has a red mark near its top-left
// corner and a green one near its bottom-right.
cv::Mat screen(const std::vector<std::vector<cv::Point>>& pages, const std::vector<cv::Scalar>& paper, int channels) {
    cv::Mat img(720, 1280, CV_8UC3, cv::Scalar(40, 40, 40));
    for (size_t i = 0; i < pages.size(); ++i) {
        cv::fillConvexPoly(img, pages[i], paper[i], cv::LINE_AA);
        auto tl = pages[i][0], br = pages[i][2];
        cv::circle(img, tl + (br - tl) / 12, 8, cv::Scalar(255, 0, 0), cv::FILLED);
        cv::circle(img, br - (br - tl) / 12, 8, cv::Scalar(0, 255, 0), cv::FILLED);
    }
    if (channels == 4) cv::cvtColor(img, img, cv::COLOR_RGB2RGBA);
    return img;
}

TEST(OutlineFinder, FirstCandidateIsCutOutWithP0AtTheOriginAndP2AtTheFarCorner) {
    // Corners listed top-left, top-right, bottom-right, bottom-left.
    const std::vector<std::vector<cv::Point>> pages = {{{120, 130}, {520, 150}, {540, 560}, {100, 540}},
                                                       {{760, 120}, {1180, 160}, {1160, 600}, {740, 580}}};
    const std::vector<cv::Scalar> paper = {{250, 250, 250}, {200, 220, 250}};
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels == 3 ? "screenshot form" : "live form");
        PageOutlineFinder finder;
        cv::Mat img = screen(pages, paper, channels);
        bool found = channels == 3 ? finder.findInScreenshot(img) : finder.findInFrame(img);
        ASSERT_TRUE(found);
        EXPECT_EQ(finder.edges().type(), CV_8UC1);
        // Whichever page comes first, the cut-out is that page the right way round.
        auto first = finder.candidates().front();
        int page = first[0].x < 640 ? 0 : 1;
        EXPECT_NEAR(first[0].x, pages[page][0].x, 8);
        EXPECT_NEAR(first[0].y, pages[page][0].y, 8);
        cv::Mat out;
        ASSERT_TRUE(finder.cutOut(img, out));
        ASSERT_EQ(out.size(), cv::Size(512, 512));
        EXPECT_EQ(out.channels(), channels);
        auto at = [&](int x, int y) { return out.at<cv::Vec3b>(y, x); };
        if (channels == 4) cv::cvtColor(out, out, cv::COLOR_RGBA2RGB);
        EXPECT_GT(at(42, 42)[0], 200);  // red near p0
        EXPECT_LT(at(42, 42)[1], 60);
        EXPECT_GT(at(470, 470)[1], 200);  // green near p2
        EXPECT_LT(at(470, 470)[0], 60);
        EXPECT_NEAR(at(256, 300)[0], paper[page][0], 6);
    }
}

TEST(OutlineFinder, NothingPageShapedGivesNoCandidate) {
    cv::Mat img(480, 640, CV_8UC3, cv::Scalar(40, 40, 40));
    cv::circle(img, {320, 240}, 150, cv::Scalar(250, 250, 250), cv::FILLED);
    cv::rectangle(img, {20, 20, 100, 60}, cv::Scalar(250, 250, 250), cv::FILLED);  // below the size band
    PageOutlineFinder finder;
    EXPECT_FALSE(finder.findInScreenshot(img));
    cv::Mat out;
    EXPECT_FALSE(finder.cutOut(img, out));
    EXPECT_FALSE(finder.findInScreenshot(cv::Mat()));
}

}  // namespace
}  // namespace pl
