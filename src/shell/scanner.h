#pragma once
// A still-picture document scanner: finds the outline of a sheet in the picture and shows the
// sheet flattened to 512 x 512.
#include <vector>

#include <opencv2/core.hpp>

#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/ui/graphics.h"

namespace pl {

class Scanner : public Behaviour {
public:
    static constexpr int kSize = 512;

    PictureRef baseTexture;
    UIRawImage* sourceRawImage = nullptr;
    UIRawImage* targetRawImage = nullptr;

    void onStarted() override;

    // The accepted quadrilaterals of the last scan, corners as found, rounded.
    const std::vector<std::vector<cv::Point>>& quads() const { return quads_; }
    // The flattened sheet of the last scan; none when no sheet was found.
    const PictureRef& result() const { return result_; }

    // Quadrilaterals among the outlines of a 3-channel picture matrix, in contour order.
    static std::vector<std::vector<cv::Point>> findQuads(const cv::Mat& bgr);

private:
    std::vector<std::vector<cv::Point>> quads_;
    PictureRef result_;
};

}  // namespace pl
