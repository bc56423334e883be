#pragma once
// A camera that films files: an image sequence (shown at the requested rate) or a video file
// (at its own rate), frame by frame. Tests and `pagelens play --camera FILE` use it.
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/devices/camera_devices.h"
#include "platform/media/video_file.h"

namespace pl {

class FileFrameDevice : public FrameDevice {
public:
    // The pictures in order.
    explicit FileFrameDevice(std::vector<std::string> pictures, bool loop = false);
    // A video file.
    explicit FileFrameDevice(std::string video, bool loop = false);

    bool open(const FrameRequest& request) override;
    FramePoll poll(double now, cv::Mat& out) override;
    void close() override;

private:
    bool readFrame(long long index, cv::Mat& out);

    std::vector<std::string> pictures_;
    std::string video_;
    bool loop_;
    FilmReader film_;
    cv::Mat bgr_;
    double fps_ = 30;
    double startTime_ = 0;
    long long lastIndex_ = -1;
    long long played_ = 0;
    bool open_ = false;
    bool ended_ = false;
};

// Registers a device that films the files; a folder means the pictures in it, by name.
void addFileCamera(CameraDevices& devices, const std::string& name, const std::string& path, bool loop = true);

}  // namespace pl
