#pragma once
// One opened camera (or anything that films): the camera-frame source and live camera pictures
// poll it once per engine frame for a new image.
#include <opencv2/core.hpp>

namespace pl {

struct FrameRequest {
    int width = 640;
    int height = 480;
    float fps = 30;
};

enum class FramePoll { None, NewFrame, Lost };

class FrameDevice {
public:
    virtual ~FrameDevice() = default;
    // Starts filming at about the requested size and rate; false when the device cannot start.
    virtual bool open(const FrameRequest& request) = 0;
    // `now` is the engine's time in seconds. A new image goes into `out` (CV_8UC4, red, green,
    // blue, alpha, top row first), reusing its buffer; Lost when the device went away.
    virtual FramePoll poll(double now, cv::Mat& out) = 0;
    virtual void close() = 0;
};

}  // namespace pl
