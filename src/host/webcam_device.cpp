/*
 * Reads a webcam on its own thread and hands the engine the newest picture. grabLoop() overwrites
 * latest_ and raises sequence_ under mutex_, and poll() converts that picture when the number has
 * moved on. addWebcams() lists the cameras that open, each with a factory that makes its
 * WebcamDevice later.
 */
#include "host/webcam_device.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"

namespace pl {

namespace {
// A camera that fails this many reads in a row is gone (unplugged, driver reset).
constexpr int kFailedReadsForLost = 30;
}  // namespace

WebcamDevice::~WebcamDevice() { close(); }

bool WebcamDevice::open(const FrameRequest& request) {
    close();
    const bool opened = source_.empty() ? capture_.open(index_, cv::CAP_V4L2) : capture_.open(source_, api_);
    if (!opened || !capture_.isOpened()) return false;
    // Size and rate are requests: the driver may settle on others, so the frames tell the real
    // size.
    capture_.set(cv::CAP_PROP_FRAME_WIDTH, request.width);
    capture_.set(cv::CAP_PROP_FRAME_HEIGHT, request.height);
    capture_.set(cv::CAP_PROP_FPS, request.fps);
    // Both flags are set before the thread starts, because grabLoop() leaves at once when running_
    // is false.
    lost_ = false;
    running_ = true;
    grabber_ = std::thread([this] { grabLoop(); });
    return true;
}

void WebcamDevice::grabLoop() {
    cv::Mat frame;
    int failures = 0;
    while (running_) {
        // The read happens outside the lock, so poll() does not wait for a slow camera.
        if (!capture_.read(frame) || frame.empty()) {
            // With the 10 ms pauses, 30 failures take at least 0.29 s; one good read resets the
            // count.
            if (++failures >= kFailedReadsForLost) {
                lost_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        failures = 0;
        std::lock_guard<std::mutex> lock(mutex_);
        frame.copyTo(latest_);
        ++sequence_;
    }
}

FramePoll WebcamDevice::poll(double, cv::Mat& out) {
    if (lost_) return FramePoll::Lost;
    std::lock_guard<std::mutex> lock(mutex_);
    if (sequence_ == taken_ || latest_.empty()) return FramePoll::None;
    // Pictures in between are skipped: with taken_ at 3 and sequence_ at 5, picture 4 is never
    // delivered.
    taken_ = sequence_;
    cv::cvtColor(latest_, out, latest_.channels() == 1 ? cv::COLOR_GRAY2RGBA : cv::COLOR_BGR2RGBA);
    return FramePoll::NewFrame;
}

void WebcamDevice::close() {
    running_ = false;
    // The grabber uses capture_, so it must have ended before the release. A thread that stopped
    // by itself after a loss still needs this join.
    if (grabber_.joinable()) grabber_.join();
    capture_.release();
}

int addWebcams(CameraDevices& devices, bool frontFacing) {
    namespace fs = std::filesystem;
    std::vector<int> indices;
    std::error_code ec;
    for (auto& e : fs::directory_iterator("/dev", ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("video", 0) != 0 || n.size() <= 5) continue;
        try {
            // "video10" gives 10; a name without a number after "video" throws and is passed over.
            indices.push_back(std::stoi(n.substr(5)));
        } catch (...) {}
    }
    // Directory order is arbitrary; sorting numbers puts 2 before 10.
    std::sort(indices.begin(), indices.end());
    int added = 0;
    for (int i : indices) {
        // Metadata nodes of the same camera do not deliver images; probe before listing.
        cv::VideoCapture probe(i, cv::CAP_V4L2);
        if (!probe.isOpened()) continue;
        probe.release();
        std::string name;
        std::ifstream sys("/sys/class/video4linux/video" + std::to_string(i) + "/name");
        std::getline(sys, name);
        if (name.empty()) name = "Webcam";
        // The number keeps two cameras of the same model apart.
        name += " (" + std::to_string(i) + ")";
        devices.add({name, frontFacing, false}, [i] { return std::make_unique<WebcamDevice>(i); });
        ++added;
    }
    if (added == 0) Log::info("no webcam found");
    return added;
}

}  // namespace pl
