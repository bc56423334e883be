#pragma once
// The phone's or tablet's camera as the page films it (getUserMedia): each new video frame the
// page writes into the page camera's buffer becomes one camera image, copied once.
#include <cstdint>

#include "platform/devices/frame_device.h"

namespace pl {

class BrowserCamera : public FrameDevice {
public:
    explicit BrowserCamera(bool front) : front_(front) {}
    ~BrowserCamera() override { close(); }
    bool open(const FrameRequest& request) override;
    FramePoll poll(double now, cv::Mat& out) override;
    void close() override;

private:
    bool front_;
    bool open_ = false;
    std::uint64_t seen_ = 0;
};

}  // namespace pl
