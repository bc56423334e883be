// The realistic camera: seeded, each effect doing what a cheap webcam over a home print does,
// and the seeded views that benches and the pack check show cards in.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/devices/card_views.h"
#include "platform/devices/virtual_camera.h"

namespace {

using namespace pl;

cv::Mat flatCard(int level) { return cv::Mat(300, 400, CV_8UC4, cv::Scalar(level, level, level, 255)); }

cv::Mat colourCard() {
    cv::Mat card(300, 400, CV_8UC4);
    cv::randu(card, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::GaussianBlur(card, card, cv::Size(0, 0), 3);
    return card;
}

// Mean and spread of one channel inside a box.
cv::Scalar meanStd(const cv::Mat& frame, cv::Rect box, cv::Scalar* spread = nullptr) {
    cv::Scalar mean, dev;
    cv::meanStdDev(frame(box), mean, dev);
    if (spread) *spread = dev;
    return mean;
}

VirtualCamera only(auto set) {
    VirtualCamera cam;
    set(cam.look);
    return cam;
}

TEST(WebcamLook, TheDefaultIsCleanAndThePresetIsNot) {
    EXPECT_TRUE(WebcamLook().clean());
    EXPECT_FALSE(WebcamLook::webcam().clean());
    VirtualCamera cam;
    EXPECT_TRUE(cam.usePreset("webcam"));
    EXPECT_FALSE(cam.look.clean());
    EXPECT_TRUE(cam.usePreset("clean"));
    EXPECT_TRUE(cam.look.clean());
    EXPECT_FALSE(cam.usePreset("fisheye"));
}

TEST(WebcamLook, EachEffectChangesTheFrameAsAWebcamWould) {
    const cv::Size size(320, 240);
    const CardPose near{0, 0, 0.9f};  // the card fills the middle of the frame
    const cv::Rect middle(130, 95, 60, 50);
    cv::Mat frame;
    auto film = [&](VirtualCamera& cam, const cv::Mat& card) {
        cam.shots.clear();
        cam.show(card, 0, 10, near);
        cam.render(1.0, size, frame);
        return frame;
    };

    {  // The print: white no lighter than the paper, black no darker than the ink, colour weaker.
        auto cam = only([](WebcamLook& l) {
            l.paperWhite = {230, 230};
            l.inkBlack = {40, 40};
            l.inkSaturation = {0.5f, 0.5f};
        });
        EXPECT_NEAR(meanStd(film(cam, flatCard(255)), middle)[0], 230, 1);
        EXPECT_NEAR(meanStd(film(cam, flatCard(0)), middle)[0], 40, 1);
        cv::Mat red(300, 400, CV_8UC4, cv::Scalar(255, 0, 0, 255));
        const cv::Scalar c = meanStd(film(cam, red), middle);
        EXPECT_GT(c[1], 60) << "the green of a printed red is lifted";
        EXPECT_LT(c[0], 200);
    }
    {  // The margin: white paper just outside the picture's corners, on a dark table.
        auto cam = only([](WebcamLook& l) { l.margin = {0.06f, 0.06f}; });
        cam.backgroundColor = cv::Scalar(20, 20, 20, 255);
        std::array<cv::Point2f, 4> c;
        ASSERT_TRUE(cam.projectCorners(near, 0.75f, size, c));
        film(cam, flatCard(0));
        EXPECT_GT(frame.at<cv::Vec4b>(cvRound(c[0].y) - 4, cvRound(c[0].x) - 4)[0], 240);
        EXPECT_LT(frame.at<cv::Vec4b>(cvRound(c[0].y) + 6, cvRound(c[0].x) + 6)[0], 10);
    }
    {  // Vignette: the frame's corners get less light than its middle.
        auto cam = only([](WebcamLook& l) { l.vignette = {0.3f, 0.3f}; });
        cam.backgroundColor = cv::Scalar(200, 200, 200, 255);
        film(cam, flatCard(200));
        EXPECT_LT(meanStd(frame, {0, 0, 20, 20})[0], meanStd(frame, middle)[0] - 30);
    }
    {  // Sensor noise grows with brightness.
        auto cam = only([](WebcamLook& l) {
            l.readNoise = {1, 1};
            l.shotNoise = {8, 8};
        });
        cv::Scalar dark, bright;
        meanStd(film(cam, flatCard(20)), middle, &dark);
        meanStd(film(cam, flatCard(220)), middle, &bright);
        EXPECT_GT(bright[0], 2 * dark[0]);
        EXPECT_GT(dark[0], 0.5);
    }
    {  // White balance: a grey card filmed under warm light comes out reddish or bluish.
        auto cam = only([](WebcamLook& l) { l.whiteBalance = {0.1f, 0.1f}; });
        const cv::Scalar c = meanStd(film(cam, flatCard(150)), middle);
        EXPECT_GT(std::abs(c[0] - c[2]), 20);
    }
    {  // Blur and JPEG soften a sharp edge and change pixels, and alpha stays opaque.
        auto cam = only([](WebcamLook& l) {
            l.defocus = {1.5f, 1.5f};
            l.jpegQuality = {60, 60};
        });
        cv::Mat halves = flatCard(0);
        halves(cv::Rect(200, 0, 200, 300)).setTo(cv::Scalar(255, 255, 255, 255));
        film(cam, halves);
        int between = 0;
        for (int x = 140; x < 180; ++x)
            between += frame.at<cv::Vec4b>(120, x)[1] > 40 && frame.at<cv::Vec4b>(120, x)[1] < 215;
        EXPECT_GE(between, 3) << "the edge is spread over several pixels";
        std::vector<cv::Mat> ch;
        cv::split(frame, ch);
        EXPECT_EQ(cv::countNonZero(ch[3] != 255), 0);
    }
}

// The webcam's compression is JPEG as a codec makes it: the frame with it is, bit for bit, the
// frame without it through OpenCV's encoder and decoder at that quality.
TEST(WebcamLook, TheCompressionIsThatOfAJpegCodecBitForBit) {
    const cv::Mat card = colourCard();
    for (int quality : {60, 85}) {
        SCOPED_TRACE(quality);
        cv::Mat plain, compressed;
        for (cv::Mat* frame : {&plain, &compressed}) {
            auto cam = only([&](WebcamLook& l) {
                l.vignette = {0.2f, 0.2f};
                l.readNoise = {2, 2};
                l.jpegQuality = frame == &plain ? LookRange{0, 0} : LookRange{float(quality), float(quality)};
            });
            cam.show(card, 0, 10, CardPose{0.05f, 0, 1.2f, 15, -10, 5});
            cam.render(1.0, {320, 240}, *frame);
        }
        cv::Mat bgr, expected;
        std::vector<uchar> bytes;
        cv::cvtColor(plain, bgr, cv::COLOR_RGBA2BGR);
        ASSERT_TRUE(cv::imencode(".jpg", bgr, bytes, {cv::IMWRITE_JPEG_QUALITY, quality}));
        cv::cvtColor(cv::imdecode(bytes, cv::IMREAD_COLOR), expected, cv::COLOR_BGR2RGBA);
        ASSERT_EQ(compressed.size(), expected.size());
        EXPECT_EQ(cv::norm(compressed, expected, cv::NORM_INF), 0);
        EXPECT_GT(cv::norm(compressed, plain, cv::NORM_INF), 0) << "the compression shows";
    }
}

TEST(WebcamLook, TheTableIsARealPhotographOrPlainWithOneLogLine) {
    VirtualCamera cam;
    LogCapture log;
    const bool photos = cam.usePreset("webcam");
    ASSERT_TRUE(photos);
    cv::Mat frame;
    cam.render(0.5, {320, 240}, frame);
    if (cam.tablePhotos.empty()) {
        EXPECT_TRUE(log.contains("no table photographs found"));
        GTEST_SKIP() << "no table photographs on this machine";
    }
    cv::Scalar mean, spread;
    cv::meanStdDev(frame, mean, spread);
    EXPECT_GT(spread[1], 15) << "a photograph, not a plain colour";
}

TEST(CardViews, SeededViewsRepeatBitForBitAndStayInRange) {
    const cv::Mat card = colourCard();
    CardViews a, b;
    cv::Mat fa, fb;
    int tilted = 0;
    for (int k = 0; k < 30; ++k) {
        const CardView va = a.film(card, k, fa);
        const CardView vb = b.film(card, k, fb);
        ASSERT_EQ(cv::norm(fa, fb, cv::NORM_INF), 0.0) << "view " << k;
        EXPECT_EQ(va.corners, vb.corners);
        // Straight, the picture would take 30 to 75 % of the frame's width.
        const float f = 240.f / std::tan(30.f * 3.14159265f / 180.f);
        const float share = f / va.pose.distance / 640.f;
        EXPECT_GE(share, 0.30f - 1e-4f);
        EXPECT_LE(share, 0.75f + 1e-4f);
        EXPECT_LE(std::hypot(va.pose.tiltX, va.pose.tiltY), 40.f + 1e-3f);
        EXPECT_LE(std::abs(va.pose.roll), 25.f);
        tilted += std::hypot(va.pose.tiltX, va.pose.tiltY) > 20;
        for (const cv::Point2f& p : va.corners) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 640);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 480);
        }
        std::array<cv::Point2f, 4> expected;
        ASSERT_TRUE(a.camera().projectCorners(va.pose, 0.75f, {640, 480}, expected));
        EXPECT_EQ(va.corners, expected);
    }
    EXPECT_GT(tilted, 5) << "the views are spread over the tilts";
    a.film(card, 1, fa);
    b.film(card, 2, fb);
    EXPECT_GT(cv::norm(fa, fb, cv::NORM_L1), 0.0);
}

}  // namespace
