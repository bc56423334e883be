/*
 * Turns a one-, three- or four-channel matrix into a new RGBA picture for the object's renderer;
 * an empty matrix or another channel count changes nothing.
 */
#include "examples/debug_helpers.h"

#include <opencv2/imgproc.hpp>

#include "platform/media/matrix_bridge.h"
#include "platform/render/renderers.h"

namespace pl {

void DebugHelpers::showMat(const cv::Mat& mat) {
    if (mat.empty()) return;
    cv::Mat rgba;
    switch (mat.channels()) {
        case 1: cv::cvtColor(mat, rgba, cv::COLOR_GRAY2RGBA); break;
        case 3: cv::cvtColor(mat, rgba, cv::COLOR_RGB2RGBA); break;
        // Shares the caller's pixels; no copy is made at this point.
        case 4: rgba = mat; break;
        default: return;
    }
    shown = std::make_shared<Picture>(rgba.cols, rgba.rows, PictureFormat::RGBA32);
    fastMatToPicture(rgba, *shown);
    transform().localScale = {float(mat.cols), float(mat.rows), 1.0f};
    if (auto* renderer = gameObject().get<Renderer>()) renderer->material.mainTexture = shown;
}

}  // namespace pl
