#pragma once
// Shows an OpenCV matrix on this object's own renderer, sized one unit per pixel.
#include <opencv2/core.hpp>

#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "recognition/debug_drawing.h"

namespace pl {

class DebugHelpers : public Behaviour {
public:
    PL_COPYABLE(DebugHelpers)
    PictureRef shown;

    void showMat(const cv::Mat& mat);
};

}  // namespace pl
