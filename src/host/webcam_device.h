#pragma once
// Desktop webcams (OpenCV videoio over V4L2). A grabber thread reads the camera at its own
// pace; the engine's poll takes the newest image, so a slow camera never stalls a frame.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <opencv2/videoio.hpp>

#include "platform/devices/camera_devices.h"

namespace pl {

class WebcamDevice : public FrameDevice {
public:
    explicit WebcamDevice(int index) : index_(index) {}
    // A capture opened by name: a device path ("/dev/video2") with V4L2, or anything else the
    // capture API opens (an image sequence "dir/view%03d.png" with cv::CAP_IMAGES).
    WebcamDevice(std::string source, int api) : index_(-1), source_(std::move(source)), api_(api) {}
    ~WebcamDevice() override;

    bool open(const FrameRequest& request) override;
    FramePoll poll(double now, cv::Mat& out) override;
    void close() override;

private:
    void grabLoop();

    int index_;
    std::string source_;
    int api_ = cv::CAP_V4L2;
    cv::VideoCapture capture_;
    std::thread grabber_;
    std::mutex mutex_;
    cv::Mat latest_;              // BGR, guarded by mutex_
    std::uint64_t sequence_ = 0;  // guarded by mutex_
    std::uint64_t taken_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<bool> lost_{false};
};

// Adds every V4L2 camera of the machine ("/dev/videoN" that opens) under its driver name;
// returns how many. Desktop webcams film the user, but are listed as facing away unless asked,
// because the card scenes mirror front-facing frames and a mirrored card is not recognised.
int addWebcams(CameraDevices& devices, bool frontFacing = false);

}  // namespace pl
