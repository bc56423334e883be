// Content placed from a pose lands on the card the camera picture shows.
#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/media/matrix_bridge.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "recognition/camera_model.h"
#include "recognition/pattern_tracking_info.h"
#include "support/render_fixture.h"

using namespace pl;

namespace {

constexpr int kFrameW = 480, kFrameH = 640, kScreenW = 1080, kScreenH = 1920;
constexpr int kDisplayLayer = 8;

// The four corners of the biggest region of the mask, in screen pixels: lines fitted to its
// four sides, intersected.
std::vector<cv::Point2f> regionCorners(const cv::Mat& mask) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.empty()) return {};
    // The reference points into contours, so the vector must stay unchanged while c is in use.
    auto& c = *std::max_element(contours.begin(), contours.end(),
                                [](const auto& a, const auto& b) { return cv::contourArea(a) < cv::contourArea(b); });
    std::vector<cv::Point> poly;
    // Corners may stray by 2% of the outline's length: a square with 400 px sides has a 1600 px
    // outline, so bends under 32 px are dropped. Anything that does not come down to four corners
    // gives an empty result, which the test's size checks catch.
    cv::approxPolyDP(c, poly, 0.02 * cv::arcLength(c, true), true);
    if (poly.size() != 4) return {};
    // Index of each rough corner on the contour.
    std::vector<size_t> at;
    // approxPolyDP keeps a subset of the contour's own points, so an exact comparison finds each
    // corner. The corners stay in contour order, so the points between two neighbouring indices
    // are one side.
    for (auto p : poly)
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i] == p) {
                at.push_back(i);
                break;
            }
    cv::Vec4f lines[4];
    for (int k = 0; k < 4; ++k) {
        // n counts the steps from corner a forward to corner b, past the contour's end if need be:
        // with 1000 points, a = 900 and b = 100 give n = 200.
        const size_t a = at[k], b = at[(k + 1) % 4], n = (b + c.size() - a) % c.size();
        std::vector<cv::Point2f> side;
        // An eighth is left out at each end, where the neighbouring side's pixels would bend the
        // fit: n = 200 uses steps 25 to 174.
        for (size_t i = n / 8; i < n - n / 8; ++i) {
            const auto& p = c[(a + i) % c.size()];
            side.push_back({p.x + 0.5f, p.y + 0.5f});
        }
        cv::fitLine(side, lines[k], cv::DIST_L2, 0, 0.01, 0.01);
    }
    std::vector<cv::Point2f> out;
    for (int k = 0; k < 4; ++k) {
        const cv::Vec4f& l1 = lines[(k + 3) % 4];
        const cv::Vec4f& l2 = lines[k];
        // p1 + t d1 = p2 + u d2
        const float det = l1[0] * (-l2[1]) - l1[1] * (-l2[0]);
        // fitLine stores the direction in elements 0 and 1 and a point on the line in 2 and 3.
        // This is Cramer's rule for t, the distance along l1.
        const float t = ((l2[2] - l1[2]) * (-l2[1]) - (l2[3] - l1[3]) * (-l2[0])) / det;
        out.push_back({l1[2] + t * l1[0], l1[3] + t * l1[1]});
    }
    return out;
}

float nearestDistance(const cv::Point2f& p, const std::vector<cv::Point2f>& set) {
    // An empty set leaves the huge start value, so the 2 px limits fail rather than pass.
    float best = 1e9f;
    for (const auto& q : set) best = std::min(best, static_cast<float>(cv::norm(p - q)));
    return best;
}

cv::Mat screenMask(const FrameRenderer& r, bool (*test)(Color)) {
    cv::Mat m(r.height(), r.width(), CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (test(r.pixel(x, y))) m.at<std::uint8_t>(y, x) = 255;
    return m;
}

}  // namespace

TEST(RenderAlignment, MeshPlacedFromPoseCoversTheSquareTheCameraPictureShows) {
    pltest::RenderFixture f(kScreenW, kScreenH);
    const CameraModel model = buildCameraModel(kFrameW, kFrameH, kScreenW, kScreenH);
    ASSERT_TRUE(model.fitByWidth);

    // A known pose of the card; its corners as the camera sees them.
    Pattern pattern;
    pattern.points3d = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const cv::Vec3d rvec(0.35, -0.25, 0.15), tvec(0.08, -0.05, 2.2);
    std::vector<cv::Point2f> frameCorners;
    cv::projectPoints(pattern.points3d, rvec, tvec, model.camMatrix, model.distCoeffs, frameCorners);
    PatternTrackingInfo info;
    info.points2d = frameCorners;
    info.computePose(pattern, model.camMatrix, model.distCoeffs);

    // The camera frame (top row first) with the card white on grey, shown on the display quad.
    // The projection treats pixel i as [i, i + 1); the polygon fill puts pixel centres on whole
    // numbers, hence the half-pixel shift.
    cv::Mat frame(kFrameH, kFrameW, CV_8UC4, cv::Scalar(60, 60, 60, 255));
    std::vector<cv::Point> poly;
    // Shift 4 in the fill means sixteenths of a pixel: a corner at x = 100.5 becomes 100.0 * 16 =
    // 1600.
    for (auto p : frameCorners) poly.push_back({cvRound((p.x - 0.5f) * 16), cvRound((p.y - 0.5f) * 16)});
    cv::fillConvexPoly(frame, poly, cv::Scalar(255, 255, 255, 255), cv::LINE_8, 4);
    auto texture = std::make_shared<Picture>(kFrameW, kFrameH);
    ASSERT_TRUE(fastMatToPicture(frame, *texture));

    auto* mainCam = f.engine.createObject("Main Camera")->add<Camera>();
    mainCam->orthographic = true;
    // Half the visible height in frame pixels: 480 * 1920 / 1080 / 2 = 426.7. The visible width is
    // then 480 units, so the quad fills the screen from side to side at one unit per frame pixel.
    mainCam->orthographicSize = (kFrameW * float(kScreenH) / kScreenW) * 0.5f;
    mainCam->cullingMask = 1u << kDisplayLayer;
    auto* quad = f.engine.createObject("Display Quad")->add<MeshRenderer>();
    quad->mesh = Mesh::quad();
    quad->layer = kDisplayLayer;
    quad->material.mainTexture = texture;
    quad->transform().localPosition = {0, 0, 500};
    quad->transform().localScale = {float(kFrameW), float(kFrameH), 1};

    auto* arCamObj = f.engine.createObject("ARCamera");
    // The camera is moved and turned so that leaving its own transform out of the chain below
    // would shift the card.
    arCamObj->transform.localPosition = {3, -2, 1};
    arCamObj->transform.localRotation = Quat::euler(10, 20, 5);
    auto* arCam = arCamObj->add<Camera>();
    arCam->fieldOfView = model.fieldOfView;
    arCam->depth = 1;
    arCam->clearFlags = CameraClear::DepthOnly;
    arCam->cullingMask = ~(1u << kDisplayLayer);
    auto* card = f.engine.createObject("ARObject")->add<MeshRenderer>();
    card->mesh = Mesh::quad();
    card->material.color = {1, 0, 0, 1};

    // Read from right to left: a card point goes through the z flip, the pose and the y flip into
    // camera space, then into the world.
    const Mat4 ARM = arCamObj->transform.localToWorldMatrix() * toMat4(model.invertYM) * toMat4(info.pose3d) *
                     toMat4(model.invertZM);
    setTransformFromMatrix(card->transform(), ARM);

    // Where the displayed picture puts each frame pixel: fitted by width, centred.
    const float s = float(kScreenW) / kFrameW;
    std::vector<cv::Point2f> expected;
    // With s = 1080 / 480 = 2.25 the frame's centre (240, 320) lands on the screen's centre (540,
    // 960).
    for (auto p : frameCorners) expected.push_back({p.x * s, kScreenH * 0.5f + (p.y - kFrameH * 0.5f) * s});

    f.engine.frame();
    const auto meshCorners =
        regionCorners(screenMask(*f.renderer, [](Color c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; }));
    // The red mesh covers the white card in the picture, so it is hidden and a second frame drawn
    // to measure the white one.
    card->gameObject().setActive(false);
    f.engine.frame();
    const auto shownCorners =
        regionCorners(screenMask(*f.renderer, [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }));

    ASSERT_EQ(meshCorners.size(), 4u);
    ASSERT_EQ(shownCorners.size(), 4u);
    for (const auto& c : meshCorners) {
        EXPECT_LE(nearestDistance(c, shownCorners), 2.0f) << c;
        EXPECT_LE(nearestDistance(c, expected), 2.0f) << c;
    }
    for (const auto& c : shownCorners) EXPECT_LE(nearestDistance(c, expected), 2.0f) << "shown " << c;
    // Checked in this direction too, because mesh corners bunched round one expected corner would
    // pass the checks above.
    for (const auto& c : expected) EXPECT_LE(nearestDistance(c, meshCorners), 2.0f) << c;
}
