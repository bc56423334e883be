#pragma once
// The ideal pinhole camera derived from the frame size alone, the AR camera's field of view
// that shows the frame fitted to the screen, and the axis flips between OpenCV and the engine.
#include <functional>
#include <opencv2/core.hpp>
#include <string>

namespace pl {

struct CameraModel {
    cv::Mat camMatrix;   // 3 x 3, CV_64FC1
    cv::Mat distCoeffs;  // 4 x 1 doubles, all zero
    bool fitByWidth = false;
    float imageSizeScale = 1.0f;
    cv::Size2d imageSize;
    double fovx = 0, fovy = 0, focalLength = 0, aspectRatio = 0;
    cv::Point2d principalPoint;
    float fovXScale = 1.0f, fovYScale = 1.0f;
    float fieldOfView = 0;  // vertical angle of the AR camera, degrees
    cv::Matx44f invertYM = cv::Matx44f::eye();
    cv::Matx44f invertZM = cv::Matx44f::eye();
    cv::Matx44f transformationM = cv::Matx44f::zeros();
    cv::Matx44f ARM = cv::Matx44f::eye();
};

using CameraModelLog = std::function<void(const std::string&)>;

// w, h: the camera frame; screenW, screenH: the screen, in pixels. Each diagnostic line goes
// to `log` in its fixed order. Without scaleImageSize the calibration sees the frame size as it
// is, even when the frame is fitted by width.
CameraModel buildCameraModel(int w, int h, int screenW, int screenH, const CameraModelLog& log = {},
                             bool scaleImageSize = true);

std::string matrixText(const cv::Matx44f& m);

}  // namespace pl
