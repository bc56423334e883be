#include "platform/devices/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/devices/asset_loader.h"
#include "platform/media/matrix_bridge.h"

namespace pl {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr size_t kNoiseFields = 7;

float lerp(float a, float b, float s) { return a + (b - a) * s; }

class VirtualCameraDevice : public FrameDevice {
public:
    explicit VirtualCameraDevice(std::shared_ptr<VirtualCamera> cam) : cam_(std::move(cam)) {}

    bool open(const FrameRequest& request) override {
        if (!cam_->connected || request.width <= 0 || request.height <= 0) return false;
        size_ = cv::Size(request.width, request.height);
        fps_ = cam_->fps > 0 ? cam_->fps : request.fps;
        if (fps_ <= 0) fps_ = 30;
        lastIndex_ = -1;
        open_ = true;
        return true;
    }

    FramePoll poll(double now, cv::Mat& out) override {
        if (!cam_->connected) return FramePoll::Lost;
        if (!open_ || !cam_->delivering) return FramePoll::None;
        // Frame k is due k / fps after the first poll; the tolerance keeps 30 fps on a 60 fps
        // clock exact.
        if (lastIndex_ < 0) startTime_ = now;
        const auto index = static_cast<long long>(std::floor((now - startTime_) * fps_ + 1e-6));
        if (index <= lastIndex_) return FramePoll::None;
        lastIndex_ = index;
        cam_->render(now, size_, out);
        return FramePoll::NewFrame;
    }

    void close() override { open_ = false; }

private:
    std::shared_ptr<VirtualCamera> cam_;
    cv::Size size_;
    double fps_ = 30;
    long long lastIndex_ = -1;
    double startTime_ = 0;
    bool open_ = false;
};

}  // namespace

void VirtualCamera::show(const cv::Mat& rgba, double from, double to, const CardPose& pose) {
    move(rgba, from, to, pose, pose);
}

void VirtualCamera::show(const Picture& picture, double from, double to, const CardPose& pose) {
    cv::Mat m;
    pictureToMat(picture, m);
    if (m.channels() == 3) cv::cvtColor(m, m, cv::COLOR_RGB2RGBA);
    show(m, from, to, pose);
}

void VirtualCamera::move(const cv::Mat& rgba, double from, double to, const CardPose& start, const CardPose& end) {
    if (rgba.empty() || rgba.depth() != CV_8U) return;
    if (rgba.channels() == 4) {
        shots.push_back(VirtualShot{rgba, from, to, start, end});
        return;
    }
    // Opaque pictures (RGB or grey) are filmed as they are.
    cv::Mat converted;
    if (rgba.channels() == 3) cv::cvtColor(rgba, converted, cv::COLOR_RGB2RGBA);
    if (rgba.channels() == 1) cv::cvtColor(rgba, converted, cv::COLOR_GRAY2RGBA);
    if (!converted.empty()) shots.push_back(VirtualShot{converted, from, to, start, end});
}

bool VirtualCamera::showFile(const std::string& file, double from, double to, const CardPose& pose) {
    cv::Mat bgr = readImageFile(file, cv::IMREAD_COLOR);
    if (bgr.empty()) return false;
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    show(rgba, from, to, pose);
    return true;
}

CardPose VirtualCamera::poseAt(const VirtualShot& shot, double t) {
    const double span = shot.to - shot.from;
    const float s = span > 0 && span < 1e299 ? static_cast<float>(std::clamp((t - shot.from) / span, 0.0, 1.0)) : 0.0f;
    const CardPose& a = shot.start;
    const CardPose& b = shot.end;
    return CardPose{lerp(a.x, b.x, s),         lerp(a.y, b.y, s),         lerp(a.distance, b.distance, s),
                    lerp(a.tiltX, b.tiltX, s), lerp(a.tiltY, b.tiltY, s), lerp(a.roll, b.roll, s)};
}

bool VirtualCamera::projectCorners(const CardPose& pose, float aspect, cv::Size size,
                                   std::array<cv::Point2f, 4>& out) const {
    const double f = size.height * 0.5 / std::tan(verticalFovDegrees * 0.5 * kDegToRad);
    const double cx = size.width * 0.5, cy = size.height * 0.5;
    const cv::Matx33d rx = [&] {
        double a = pose.tiltX * kDegToRad;
        return cv::Matx33d(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a));
    }();
    const cv::Matx33d ry = [&] {
        double a = pose.tiltY * kDegToRad;
        return cv::Matx33d(std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a));
    }();
    const cv::Matx33d rz = [&] {
        double a = pose.roll * kDegToRad;
        return cv::Matx33d(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
    }();
    const cv::Matx33d r = rz * rx * ry;
    const double hw = 0.5, hh = 0.5 * aspect;
    const cv::Vec3d local[4] = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    for (int i = 0; i < 4; ++i) {
        cv::Vec3d p = r * local[i] + cv::Vec3d(pose.x, pose.y, pose.distance);
        if (p[2] <= 1e-6) return false;
        out[i] = cv::Point2f(static_cast<float>(f * p[0] / p[2] + cx), static_cast<float>(f * p[1] / p[2] + cy));
    }
    return true;
}

void VirtualCamera::render(double t, cv::Size size, cv::Mat& out) const {
    out.create(size, CV_8UC4);
    if (!background.empty()) {
        if (backgroundScaled_.size() != size) cv::resize(background, backgroundScaled_, size, 0, 0, cv::INTER_AREA);
        backgroundScaled_.copyTo(out);
    } else {
        out.setTo(backgroundColor);
    }
    for (const VirtualShot& shot : shots) {
        if (t < shot.from || t >= shot.to) continue;
        const float w = static_cast<float>(shot.picture.cols), h = static_cast<float>(shot.picture.rows);
        std::array<cv::Point2f, 4> corners;
        if (!projectCorners(poseAt(shot, t), h / w, size, corners)) continue;
        const cv::Point2f src[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        const cv::Mat homography = cv::getPerspectiveTransform(src, corners.data());
        cv::warpPerspective(shot.picture, out, homography, size, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }
    if (blurSigma > 0) cv::GaussianBlur(out, out, cv::Size(0, 0), blurSigma);
    if (brightness != 0) out.convertTo(out, CV_8UC4, 1.0, brightness);
    if (noiseSigma > 0) {
        // A few noise fields made once per size and strength, taken in turn by the time: the
        // same script gives the same frames on every run, and a frame costs one addition.
        if (noiseFields_.empty() || noiseFields_[0].size() != size || noiseFieldSigma_ != noiseSigma) {
            noiseFields_.assign(kNoiseFields, cv::Mat());
            cv::RNG rng(seed);
            for (cv::Mat& field : noiseFields_) {
                field.create(size, CV_16SC4);
                rng.fill(field, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar(noiseSigma, noiseSigma, noiseSigma, 0));
            }
            noiseFieldSigma_ = noiseSigma;
        }
        const auto pick = static_cast<size_t>(std::llround(t * 1000.0)) % noiseFields_.size();
        cv::add(out, noiseFields_[pick], out, cv::noArray(), CV_8UC4);
    }
    if (brightness != 0 || noiseSigma > 0) {
        // Alpha stays opaque whatever the colour changes did.
        if (opaque_.size() != size) opaque_.create(size, CV_8UC1), opaque_.setTo(255);
        const int fromTo[] = {0, 3};
        cv::mixChannels(&opaque_, 1, &out, 1, fromTo, 1);
    }
}

void addVirtualCamera(CameraDevices& devices, std::shared_ptr<VirtualCamera> camera) {
    CameraDeviceInfo info{camera->name, camera->frontFacing};
    devices.add(info, [camera] { return std::make_unique<VirtualCameraDevice>(camera); });
}

}  // namespace pl
