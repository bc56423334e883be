/*
 * Derives a pinhole camera from the frame size, has OpenCV compute its viewing angles, and
 * corrects and picks one of them as the AR camera's field of view. The steps build on each other:
 * the fit direction decides the image size, which feeds both the calibration call and the
 * correction factors. Values are logged along the way, so moving a step can change the log's
 * order.
 */
#include "recognition/camera_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/calib3d.hpp>
#include <sstream>

namespace pl {
namespace {

std::string dump(const cv::Mat& m) {
    std::ostringstream out;
    out << m;
    return out.str();
}

template <class T>
std::string text(const T& v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

std::string matrixText(const cv::Matx44f& m) {
    std::string out;
    char cell[32];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            std::snprintf(cell, sizeof cell, c < 3 ? "%.5f\t" : "%.5f\n", double(m(r, c)));
            out += cell;
        }
    }
    return out;
}

CameraModel buildCameraModel(int w, int h, int screenW, int screenH, const CameraModelLog& log, bool scaleImageSize) {
    auto say = [&](const std::string& line) {
        if (log) log(line);
    };
    CameraModel model;
    const float widthScale = float(screenW) / float(w);
    const float heightScale = float(screenH) / float(h);
    // The smaller scale is the one at which the whole frame fits: 640 x 480 on a 1080 x 1920
    // screen gives 1.6875 against 4, so width decides.
    model.fitByWidth = widthScale < heightScale;

    const double f = double(std::max(w, h));
    const float cx = float(w) * 0.5f;
    const float cy = float(h) * 0.5f;
    model.camMatrix = (cv::Mat_<double>(3, 3) << f, 0, cx, 0, f, cy, 0, 0, 1);
    say("camMatrix " + dump(model.camMatrix));
    model.distCoeffs = cv::Mat::zeros(4, 1, CV_64F);
    say("distCoeffs " + dump(model.distCoeffs));

    // Fitted by width, the screen's height spans w * screenH / screenW frame pixels, which is the
    // scaled width: 640 * 1920 / 1080 is about 1137.8. The horizontal angle of the scaled size is
    // therefore the screen's vertical one.
    model.imageSizeScale = model.fitByWidth && scaleImageSize ? float(screenH) / float(screenW) : 1.0f;
    model.imageSize = cv::Size2d(double(model.imageSizeScale * float(w)), double(model.imageSizeScale * float(h)));
    // OpenCV takes whole pixels here; the scale formulas below keep the unrounded size.
    const cv::Size wholeSize(int(model.imageSize.width), int(model.imageSize.height));
    // With zero apertures OpenCV leaves the focal length and principal point in pixels.
    const double apertureWidth = 0, apertureHeight = 0;
    cv::calibrationMatrixValues(model.camMatrix, wholeSize, apertureWidth, apertureHeight, model.fovx, model.fovy,
                                model.focalLength, model.principalPoint, model.aspectRatio);
    say("imageSize " + text(model.imageSize));
    say("apertureWidth " + text(apertureWidth));
    say("apertureHeight " + text(apertureHeight));
    say("fovx " + text(model.fovx));
    say("fovy " + text(model.fovy));
    say("focalLength " + text(model.focalLength));
    say("principalPoint " + text(model.principalPoint));
    say("aspectratio " + text(model.aspectRatio));

    const float ff = float(f);
    const float iw = float(model.imageSize.width);
    const float ih = float(model.imageSize.height);
    // The principal point stays at the unscaled frame's centre, so a scaled size is seen
    // off-centre. The factor turns that angle into the centred one: about 83.3 / 78.5 = 1.06 for
    // the portrait example, and 1 when the size is unscaled.
    model.fovXScale = (2.0f * std::atan(iw / (2.0f * ff))) / (std::atan2(cx, ff) + std::atan2(iw - cx, ff));
    model.fovYScale = (2.0f * std::atan(ih / (2.0f * ff))) / (std::atan2(cy, ff) + std::atan2(ih - cy, ff));
    say("fovXScale " + text(model.fovXScale));
    say("fovYScale " + text(model.fovYScale));

    model.fieldOfView = model.fitByWidth ? model.fovXScale * float(model.fovx) : model.fovYScale * float(model.fovy);
    model.transformationM = cv::Matx44f::zeros();
    model.invertYM = cv::Matx44f::diag(cv::Vec4f(1, -1, 1, 1));
    say("invertYM " + matrixText(model.invertYM));
    model.invertZM = cv::Matx44f::diag(cv::Vec4f(1, 1, -1, 1));
    say("invertZM " + matrixText(model.invertZM));
    return model;
}

}  // namespace pl
