#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/calib3d.hpp>

#include "arscenes/page_focal.h"

namespace {

const std::vector<cv::Point3f> kPage{{-0.5f, -0.375f, 0}, {0.5f, -0.375f, 0}, {0.5f, 0.375f, 0}, {-0.5f, 0.375f, 0}};

// The page's corners filmed by a pinhole of focal length f (principal point 320, 240), turned
// by the tilts and held at the distance.
std::vector<cv::Point2f> filmed(double f, double tiltX, double tiltY, double distance) {
    const cv::Vec3d rotation(tiltX * CV_PI / 180, tiltY * CV_PI / 180, 0);
    const cv::Matx33d k(f, 0, 320, 0, f, 240, 0, 0, 1);
    std::vector<cv::Point2f> out;
    cv::projectPoints(kPage, rotation, cv::Vec3d(0.05, -0.03, distance), k, cv::noArray(), out);
    return out;
}

TEST(PageFocal, TiltedViewsTellTheLensAndSquareOnesDoNot) {
    struct Case {
        double f, tiltX, tiltY, distance;
        bool told;
    } cases[] = {
        {415.7, 20, 0, 1.4, true},  // a wide webcam lens
        {640, -40, 0, 1.3, true},   // the frame-size guess itself
        {900, 15, 25, 2.0, true},   // narrow, turned both ways
        {415.7, 0, 0, 1.4, false},  // square on: any lens films it alike
        {415.7, 2, 1, 1.4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("f " + std::to_string(c.f) + " tilt " + std::to_string(c.tiltX) + "/" + std::to_string(c.tiltY));
        pl::PageFocal focal;
        for (size_t v = 0; v < pl::PageFocal::kMinViews; ++v) {
            EXPECT_FALSE(focal.focalLength()) << "after " << v << " views";
            focal.addView(kPage, filmed(c.f, c.tiltX, c.tiltY, c.distance), {320, 240});
        }
        ASSERT_EQ(focal.focalLength().has_value(), c.told);
        if (c.told) {
            EXPECT_NEAR(*focal.focalLength(), c.f, c.f * 0.01);
        }
    }
}

TEST(PageFocal, AFewWrongViewsDoNotMoveTheMedian) {
    pl::PageFocal focal;
    for (int v = 0; v < 12; ++v) focal.addView(kPage, filmed(500, 30, 0, 1.5), {320, 240});
    // A wrong match: the page's corners thrown about.
    auto wrong = filmed(500, 30, 0, 1.5);
    wrong[2].x += 120;
    wrong[0].y -= 60;
    for (int v = 0; v < 4; ++v) focal.addView(kPage, wrong, {320, 240});
    ASSERT_TRUE(focal.focalLength());
    EXPECT_NEAR(*focal.focalLength(), 500, 5);
}

}  // namespace
