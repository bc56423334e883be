#pragma once
// Copies between engine pictures (bottom row first) and OpenCV matrices (top row first):
// every copy flips vertically, so a picture shown upright is a matrix read upright.
#include <opencv2/core.hpp>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"

namespace pl {

// 1, 3 or 4 channel 8-bit matrix into the picture (RGBA32 for 1 and 4 channels, RGB24 for 3);
// the picture is resized to fit.
void matToPicture(const cv::Mat& mat, Picture& picture);
// The picture into a matrix of its channel count (CV_8UC3 or CV_8UC4), flipped.
void pictureToMat(const Picture& picture, cv::Mat& mat);
// The per-frame display copy: a 4-channel matrix into an RGBA picture of the same size,
// flipped, with no conversion and no allocation.
bool fastMatToPicture(const cv::Mat& rgba, Picture& picture);

Mat4 toMat4(const cv::Mat& m);  // 4 x 4 of float or double
Mat4 toMat4(const cv::Matx44f& m);
cv::Matx44f toMatx(const Mat4& m);
// translation from the last column, rotation and scale from the first three columns
void setTransformFromMatrix(Transform& t, const Mat4& m);

}  // namespace pl
