#pragma once
// A live camera picture opened by device name (the empty name: the default camera), as the
// speaking, word-quiz and camera scenes show it in a UI picture view.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/devices/camera_devices.h"
#include "platform/media/picture.h"

namespace pl {

class LiveCamera : public FramePoller {
public:
    // The cameras of the current engine's CameraDevices service (none without one).
    static std::vector<CameraDeviceInfo> devices();

    explicit LiveCamera(std::string deviceName = "", int requestedWidth = 640, int requestedHeight = 480,
                        float requestedFPS = 30);
    ~LiveCamera() override;
    LiveCamera(const LiveCamera&) = delete;
    LiveCamera& operator=(const LiveCamera&) = delete;

    // Starts the device; a missing or failing device is logged and the camera stays stopped.
    void play();
    void pause();
    void stop();
    // Stops and drops the picture.
    void release();
    bool isPlaying() const { return playing_; }
    bool didUpdateThisFrame() const { return didUpdate_; }
    // The device shown: the resolved name once started, the asked-for name before.
    const std::string& deviceName() const { return deviceName_; }
    bool isFrontFacing() const { return front_; }
    // RGBA, bottom row first; 16 x 16 black until the first image.
    const PictureRef& picture() const { return picture_; }
    int width() const { return picture_ ? picture_->width() : 0; }
    int height() const { return picture_ ? picture_->height() : 0; }

    void poll() override;

private:
    std::string deviceName_;
    FrameRequest request_;
    std::unique_ptr<FrameDevice> device_;
    PictureRef picture_;
    cv::Mat frame_;
    bool playing_ = false;
    bool didUpdate_ = false;
    bool front_ = false;
    Engine* engine_ = nullptr;
};

}  // namespace pl
