/*
 * Plays pictures or a film as if a camera were filming them. Opening picks the rate and resets the
 * counters; each poll then turns engine time into a frame index and, once that index has moved on,
 * fetches one image as RGBA. Time decides only when a frame is due, while the count of delivered
 * frames decides which picture comes. The registering function at the end stores a factory that
 * builds such a device for a folder, a single picture or a video.
 */
#include "platform/devices/file_frame_device.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/video_file.h"

namespace pl {

FileFrameDevice::FileFrameDevice(std::vector<std::string> pictures, bool loop)
    : pictures_(std::move(pictures)), loop_(loop) {}

FileFrameDevice::FileFrameDevice(std::string video, bool loop) : video_(std::move(video)), loop_(loop) {}

bool FileFrameDevice::open(const FrameRequest& request) {
    fps_ = request.fps > 0 ? request.fps : 30;
    if (!video_.empty()) {
        if (!film_.open(video_, kMaxCameraFilmSide)) {
            Log::error("video could not be opened: " + video_ + " (" + film_.error() + ")");
            return false;
        }
        const double rate = film_.fps();
        // A film's own rate counts only between 0 and 1000; otherwise the requested rate, or 30,
        // stays.
        if (rate > 0 && rate < 1000) fps_ = rate;
    } else if (pictures_.empty()) {
        return false;
    }
    lastIndex_ = -1;
    played_ = 0;
    ended_ = false;
    open_ = true;
    return true;
}

void FileFrameDevice::close() {
    film_.release();
    open_ = false;
}

bool FileFrameDevice::readFrame(long long index, cv::Mat& out) {
    if (!video_.empty()) {
        // A failed read is taken as the end of the film. Looping reopens it and reads its first
        // frame; if that fails too, the film ends.
        if (!film_.read(bgr_) || bgr_.empty()) {
            if (!loop_) return false;
            film_.release();
            if (!film_.open(video_, kMaxCameraFilmSide) || !film_.read(bgr_) || bgr_.empty()) return false;
        }
    } else {
        const auto n = static_cast<long long>(pictures_.size());
        if (index >= n && !loop_) return false;
        // Looping wraps the count: with 3 pictures, index 3 gives picture 0 again. n is not zero
        // here, since open refuses an empty list.
        const std::string& file = pictures_[static_cast<size_t>(index % n)];
        bgr_ = readImageFile(file, cv::IMREAD_COLOR);
        if (bgr_.empty()) {
            Log::error("camera picture could not be read: " + file);
            return false;
        }
    }
    cv::cvtColor(bgr_, out, bgr_.channels() == 1 ? cv::COLOR_GRAY2RGBA : cv::COLOR_BGR2RGBA);
    return true;
}

FramePoll FileFrameDevice::poll(double now, cv::Mat& out) {
    if (!open_ || ended_) return FramePoll::None;
    if (lastIndex_ < 0) startTime_ = now;
    // The small addend keeps rounding from delaying a due frame: 2.9999999999 still floors to 3.
    const auto index = static_cast<long long>(std::floor((now - startTime_) * fps_ + 1e-6));
    if (index <= lastIndex_) return FramePoll::None;
    // Missed indexes are not made up: a jump from 3 to 7 delivers one image, and the next is due
    // at 8.
    lastIndex_ = index;
    // Frame by frame: a slow engine sees every file, one per new frame.
    if (!readFrame(played_, out)) {
        ended_ = true;  // the last image stays; a film that ends is not a lost camera
        return FramePoll::None;
    }
    ++played_;
    return FramePoll::NewFrame;
}

void addFileCamera(CameraDevices& devices, const std::string& name, const std::string& path, bool loop) {
    namespace fs = std::filesystem;
    // Files hold their pictures the way they are to be seen: a portrait screen never turns them
    // as it turns a phone's sensor.
    const CameraDeviceInfo info{name, false, false};
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<std::string> files;
        for (auto& e : fs::directory_iterator(path, ec)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".PNG" || ext == ".JPG")
                files.push_back(e.path().string());
        }
        // Directory order is unspecified, so the paths are sorted as plain text: "10.png" comes
        // before "2.png".
        std::sort(files.begin(), files.end());
        devices.add(info, [files, loop] { return std::make_unique<FileFrameDevice>(files, loop); });
        return;
    }
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        std::vector<std::string> one{path};
        // A single picture loops whatever the caller asked, so it keeps giving frames instead of
        // ending after one.
        devices.add(info, [one] { return std::make_unique<FileFrameDevice>(one, true); });
        return;
    }
    devices.add(info, [path, loop] { return std::make_unique<FileFrameDevice>(path, loop); });
}

}  // namespace pl
