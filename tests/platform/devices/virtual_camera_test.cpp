/*
 * Checks the simulated camera against geometry worked out separately with OpenCV, then its timing,
 * repeatability and motion. The first test projects a card's corners through a pinhole model,
 * warps the card onto them and compares that with the rendered frame. The others render one script
 * at chosen times, or ask for a shot's pose directly without rendering.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/devices/virtual_camera.h"

namespace {

using namespace pl;

// Random opaque blocks of 10 pixels give edges all over the card, so a small shift or a mirrored
// picture shows up in the difference. The fixed seed gives the same card on each call.
cv::Mat texturedCard() {
    cv::Mat card(150, 200, CV_8UC4);
    cv::RNG rng(7);
    for (int y = 0; y < card.rows; y += 10)
        for (int x = 0; x < card.cols; x += 10)
            card(cv::Rect(x, y, 10, 10))
                .setTo(cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256), 255));
    return card;
}

// The expected frame: the card warped straight onto the plain background.
cv::Mat directWarp(const cv::Mat& card, const std::vector<cv::Point2f>& corners, cv::Size size, cv::Scalar bg) {
    cv::Mat out(size, CV_8UC4, bg);
    const float w = static_cast<float>(card.cols), h = static_cast<float>(card.rows);
    // The corners run clockwise from the top left, the same order as the 3D points in the test
    // below; the warp pairs them by index.
    const std::vector<cv::Point2f> src = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    cv::warpPerspective(card, out, cv::getPerspectiveTransform(src, corners), size, cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);
    return out;
}

TEST(VirtualCamera, FramesMatchADirectWarpAtKnownPoses) {
    const cv::Mat card = texturedCard();
    const cv::Size size(640, 480);
    // Half the frame height over the tangent of 30 degrees, a vertical view of 60 degrees: 240 /
    // 0.577 is about 416 pixels.
    const double f = 240.0 / std::tan(30.0 * 3.14159265358979 / 180.0);
    const double aspect = 150.0 / 200.0;
    struct Case {
        const char* what;
        CardPose pose;
    };
    const Case cases[] = {
        {"frontal, off centre", CardPose{0.2f, -0.1f, 1.5f, 0, 0, 0}},
        {"tilted away at the bottom", CardPose{0, 0, 1.2f, 35, 0, 0}},
    };
    for (const Case& c : cases) {
        // Projected independently: the card's corners as 3D points through a pinhole camera.
        const std::vector<cv::Point3f> object = {{-0.5f, float(-aspect / 2), 0},
                                                 {0.5f, float(-aspect / 2), 0},
                                                 {0.5f, float(aspect / 2), 0},
                                                 {-0.5f, float(aspect / 2), 0}};
        const cv::Matx33d k(f, 0, 320, 0, f, 240, 0, 0, 1);
        // Only tiltX enters the rotation, so a case with another tilt or a roll would need a
        // fuller rotation here.
        const cv::Vec3d rvec(c.pose.tiltX * 3.14159265358979 / 180.0, 0, 0);
        // The card is one unit wide. In the first case it spans 416 / 1.5, about 277 pixels, with
        // its centre near x = 320 + 0.2 * 277 = 375.
        const cv::Vec3d tvec(c.pose.x, c.pose.y, c.pose.distance);
        std::vector<cv::Point2f> corners;
        cv::projectPoints(object, rvec, tvec, k, cv::noArray(), corners);

        VirtualCamera cam;
        cam.show(card, 0, 10, c.pose);
        cv::Mat frame;
        cam.render(1.0, size, frame);
        const cv::Mat expected = directWarp(card, corners, size, cam.backgroundColor);
        cv::Mat diff;
        cv::absdiff(frame, expected, diff);
        EXPECT_LT(cv::mean(diff)[0], 0.5) << c.what;
        // Only edge pixels may differ noticeably.
        cv::Mat grey;
        cv::extractChannel(diff, grey, 0);
        EXPECT_LT(cv::countNonZero(grey > 40), 400) << c.what;
    }
}

TEST(VirtualCamera, TheScriptShowsPicturesOnlyInTheirTimeAndRunsTheSameTwice) {
    VirtualCamera cam;
    cam.show(texturedCard(), 1.0, 4.0, CardPose{});
    cam.noiseSigma = 6;
    cam.blurSigma = 1;
    cam.brightness = 10;
    cv::Mat a, b, before, after;
    cam.render(0.5, {320, 240}, before);
    // The end time is exclusive: a shot from 1 to 4 is already gone at exactly 4.0.
    cam.render(4.0, {320, 240}, after);
    cv::Mat beforeGrey;
    cv::extractChannel(before, beforeGrey, 1);
    cv::Scalar mean, dev;
    cv::meanStdDev(beforeGrey, mean, dev);
    EXPECT_NEAR(mean[0], 104 + 10, 1.0) << "background, brightened";
    EXPECT_LT(dev[0], 10) << "no picture yet, only noise";
    cam.render(2.0, {320, 240}, a);
    cam.render(2.0, {320, 240}, b);
    // A zero maximum difference means that not one byte differs, noise included, so the noise must
    // repeat for the same time.
    EXPECT_EQ(cv::norm(a, b, cv::NORM_INF), 0.0);
    cv::Mat aGrey;
    cv::extractChannel(a, aGrey, 1);
    cv::meanStdDev(aGrey, mean, dev);
    EXPECT_GT(dev[0], 20) << "the card is in view";
    cv::Mat alpha;
    cv::extractChannel(a, alpha, 3);
    EXPECT_EQ(cv::countNonZero(alpha != 255), 0);
    cv::Mat afterGrey;
    cv::extractChannel(after, afterGrey, 1);
    cv::meanStdDev(afterGrey, mean, dev);
    EXPECT_LT(dev[0], 10) << "the shot has ended at 4 s";
}

TEST(VirtualCamera, AMovingPictureFollowsItsPoseOverTime) {
    VirtualShot shot;
    shot.from = 1;
    shot.to = 3;
    shot.start = CardPose{-0.4f, 0, 2, 0, 0, 0};
    shot.end = CardPose{0.4f, 0, 1, 0, 0, 20};
    // Time 2 is halfway between 1 and 3, so each value is the mean of its ends, such as distance
    // (2 + 1) / 2 = 1.5. Times outside the shot hold the nearer end's pose.
    const CardPose mid = VirtualCamera::poseAt(shot, 2.0);
    EXPECT_FLOAT_EQ(mid.x, 0);
    EXPECT_FLOAT_EQ(mid.distance, 1.5f);
    EXPECT_FLOAT_EQ(mid.roll, 10);
    EXPECT_FLOAT_EQ(VirtualCamera::poseAt(shot, 0.0).x, -0.4f);
    EXPECT_FLOAT_EQ(VirtualCamera::poseAt(shot, 9.0).x, 0.4f);
}

}  // namespace
