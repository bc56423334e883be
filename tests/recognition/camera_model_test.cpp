/*
 * Checks the camera model computed from a frame size and a screen size, the pose recovered from
 * four pattern corners, and two debug drawings. The pose tests feed the model's camera matrix and
 * distortion coefficients into computePose, so they depend on the model being right. Expected
 * values come from pinhole geometry worked out by hand or from OpenCV's own projection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "support/synthetic_pictures.h"
#include "recognition/camera_model.h"
#include "recognition/pattern_tracking_info.h"

namespace {

double degrees(double rad) { return rad * 180.0 / CV_PI; }

TEST(CameraModel, LandscapeFrameOnLandscapeScreenFitsByHeight) {
    std::vector<std::string> lines;
    // The screen is 3 times the frame's width but 2.25 times its height; the smaller ratio
    // decides, so the fit is by height.
    pl::CameraModel m = pl::buildCameraModel(640, 480, 1920, 1080, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(m.fitByWidth);
    // The focal length equals the frame's longer side, 640, and the principal point is half of
    // each side: 320 and 240.
    cv::Mat expected = (cv::Mat_<double>(3, 3) << 640, 0, 320, 0, 640, 240, 0, 0, 1);
    EXPECT_EQ(m.camMatrix.type(), CV_64FC1);
    EXPECT_EQ(cv::norm(m.camMatrix, expected, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::countNonZero(m.distCoeffs), 0);
    EXPECT_EQ(m.distCoeffs.total(), 4u);
    EXPECT_EQ(m.imageSizeScale, 1.0f);
    // The vertical angle: half the height over the focal length is 240 / 640 = 0.375, whose
    // arctangent doubled is about 41.11 degrees.
    EXPECT_NEAR(m.fieldOfView, degrees(2 * std::atan(480.0 / 1280.0)), 0.01);
    EXPECT_NEAR(m.fieldOfView, 41.112, 0.05);
    EXPECT_EQ(m.transformationM, cv::Matx44f::zeros());
    EXPECT_EQ(m.invertYM, cv::Matx44f::diag({1, -1, 1, 1}));
    EXPECT_EQ(m.invertZM, cv::Matx44f::diag({1, 1, -1, 1}));

    const std::vector<std::string> order{"camMatrix ",      "distCoeffs ",  "imageSize ", "apertureWidth ",
                                         "apertureHeight ", "fovx ",        "fovy ",      "focalLength ",
                                         "principalPoint ", "aspectratio ", "fovXScale ", "fovYScale ",
                                         "invertYM ",       "invertZM "};
    // Must stop the test on a mismatch, since the loop below indexes lines by the size of order.
    ASSERT_EQ(lines.size(), order.size());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(lines[i].rfind(order[i], 0), 0u) << lines[i];
    EXPECT_NE(lines[0].find("640, 0, 320"), std::string::npos) << lines[0];
}

TEST(CameraModel, PortraitFrameOnPortraitScreenFitsByWidth) {
    pl::CameraModel m = pl::buildCameraModel(480, 640, 1080, 1920);
    EXPECT_TRUE(m.fitByWidth);
    // Fitting by width scales the image by the screen's height over its width, 1.778; so 480
    // becomes 853.33 and 640 becomes 1137.78.
    EXPECT_FLOAT_EQ(m.imageSizeScale, 1920.0f / 1080.0f);
    EXPECT_NEAR(m.imageSize.width, 853.33, 0.01);
    EXPECT_NEAR(m.imageSize.height, 1137.78, 0.01);
    // Uses the scaled width: 853.33 / 1280 = 0.667, whose arctangent doubled is about 67.4
    // degrees.
    EXPECT_NEAR(m.fieldOfView, 67.36, 0.05);
    EXPECT_EQ(m.camMatrix.at<double>(0, 0), 640.0);
    EXPECT_EQ(m.camMatrix.at<double>(0, 2), 240.0);
}

TEST(CameraModel, EqualScalesFitByHeight) {
    EXPECT_FALSE(pl::buildCameraModel(640, 480, 1280, 960).fitByWidth);
    // One more screen row makes the height ratio 961 / 480, just over the width ratio of 2. Width
    // must be strictly smaller to win, so the tie above goes to height.
    EXPECT_TRUE(pl::buildCameraModel(640, 480, 1280, 961).fitByWidth);
}

TEST(Pose, HeadOnPatternIsNearIdentityInFront) {
    pl::CameraModel m = pl::buildCameraModel(640, 480, 1920, 1080);
    pl::Pattern pattern;
    // Corners are matched by index, so they must be listed in the same order as the image points.
    // Here y grows downwards in both, which is why no flip appears in the expected rotation.
    pattern.points3d = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    pl::PatternTrackingInfo info;
    const float half = 100;  // a unit square 3.2 units away spans 200 px at f = 640
    info.points2d = {
        {320 - half, 240 - half}, {320 + half, 240 - half}, {320 + half, 240 + half}, {320 - half, 240 + half}};
    info.computePose(pattern, m.camMatrix, m.distCoeffs);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(info.pose3d(r, c), r == c ? 1.0f : 0.0f, 1e-3) << r << c;
    EXPECT_NEAR(info.pose3d(0, 3), 0, 1e-3);
    EXPECT_NEAR(info.pose3d(1, 3), 0, 1e-3);
    EXPECT_NEAR(info.pose3d(2, 3), 3.2f, 1e-3);
    EXPECT_EQ(info.pose3d(3, 3), 1.0f);
    EXPECT_EQ(info.pose3d(3, 0), 0.0f);
}

TEST(Pose, TiltedPoseReprojectsOntoTheCorners) {
    pl::CameraModel m = pl::buildCameraModel(640, 480, 1920, 1080);
    pl::Pattern pattern;
    pattern.points3d = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    cv::Mat rvec = (cv::Mat_<double>(3, 1) << 0.3, -0.2, 0.1), tvec = (cv::Mat_<double>(3, 1) << 0.2, -0.1, 4.0);
    pl::PatternTrackingInfo info;
    // Makes exact image points from a known rotation and translation, so computePose has to
    // recover the inputs.
    cv::projectPoints(pattern.points3d, rvec, tvec, m.camMatrix, m.distCoeffs, info.points2d);
    info.computePose(pattern, m.camMatrix, m.distCoeffs);
    EXPECT_NEAR(info.pose3d(0, 3), 0.2f, 1e-3);
    EXPECT_NEAR(info.pose3d(2, 3), 4.0f, 1e-3);
    cv::Mat r;
    // Turns the rotation vector into a 3x3 matrix, the form that pose3d holds.
    cv::Rodrigues(rvec, r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(info.pose3d(i, j), r.at<double>(i, j), 1e-3);
}

TEST(Pose, ContourIsDrawnAlongTheCorners) {
    pl::PatternTrackingInfo info;
    info.points2d = {{10, 10}, {90, 10}, {90, 70}, {10, 70}};
    cv::Mat image(80, 100, CV_8UC3, cv::Scalar::all(0));
    info.draw2dContour(image, cv::Scalar(0, 255, 0));
    // Indexing is row first: this is x = 50, y = 10, on the top edge.
    EXPECT_EQ(image.at<cv::Vec3b>(10, 50)[1], 255);
    EXPECT_EQ(image.at<cv::Vec3b>(40, 10)[1], 255);  // the closing edge
    // The middle stays black: the outline is not filled.
    EXPECT_EQ(image.at<cv::Vec3b>(40, 50)[1], 0);
}

}  // namespace

#include "recognition/debug_drawing.h"

namespace {

TEST(DebugDrawing, MatchesImageIsSideBySideWithTheFirstMatchesOnly) {
    cv::Mat query(100, 120, CV_8UC3, cv::Scalar::all(0)), pattern(80, 60, CV_8UC3, cv::Scalar::all(0));
    std::vector<cv::KeyPoint> qk{cv::KeyPoint(10, 50, 4), cv::KeyPoint(100, 10, 4)};
    std::vector<cv::KeyPoint> tk{cv::KeyPoint(30, 40, 4), cv::KeyPoint(5, 5, 4)};
    std::vector<cv::DMatch> matches{cv::DMatch(0, 0, 1), cv::DMatch(1, 1, 1)};
    cv::Mat out = pl::getMatchesImage(query, pattern, qk, tk, matches, 1);
    // Widths add up, 120 + 60, and the height is that of the taller picture, 100.
    EXPECT_EQ(out.size(), cv::Size(180, 100));
    // The pattern is shifted by 120, so the line runs from (10, 50) to (150, 40). At x = 75 it has
    // risen by 4.6, to about row 45.
    const cv::Vec3b onLine = out.at<cv::Vec3b>(45, 75);  // the first match's line (antialiased)
    EXPECT_GT(onLine[1], 100);
    EXPECT_EQ(onLine[0], 0);
    EXPECT_EQ(onLine[2], 0);
    EXPECT_EQ(out.at<cv::Vec3b>(8, 140), cv::Vec3b(0, 0, 0));  // the second is not drawn
}

}  // namespace
