#pragma once
// Cut-outs and previews as RGB pictures (alpha dropped).
#include <opencv2/core.hpp>

#include "platform/media/picture.h"

namespace pl {

// A 1-, 3- or 4-channel 8-bit matrix (top row first) into an RGB picture of its size. With
// `flip` the picture shows the matrix upright, as the matrix bridge copies; without it matrix
// row r becomes picture row r.
void matToRgbPicture(const cv::Mat& m, Picture& out, bool flip);

}  // namespace pl
