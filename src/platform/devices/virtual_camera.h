#pragma once
// The virtual camera: films printed pictures lying in front of it under a scripted pose, on a
// background, deterministically. Tests and the demo hold it up to the app:
//
//   auto cam = std::make_shared<VirtualCamera>();
//   cam->show(cardPicture, 1.0, 4.0, CardPose{.distance = 1.5f, .tiltX = 20});
//   addVirtualCamera(devices, cam);
//
// Script times are engine seconds. Frames come at the requested rate (a 30 fps camera on the
// 60 fps virtual clock brings an image every second engine frame).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/devices/camera_devices.h"
#include "platform/devices/webcam_look.h"
#include "platform/media/picture.h"

namespace pl {

// Where a printed picture lies, seen from the camera (x right, y down, z forward). Lengths are
// in picture widths: distance 1 puts the picture one of its widths in front of the lens.
struct CardPose {
    float x = 0;  // centre offset from the optical axis
    float y = 0;
    float distance = 1.5f;
    float tiltX = 0;  // degrees about the picture's horizontal axis (positive: bottom edge away)
    float tiltY = 0;  // degrees about its vertical axis
    float roll = 0;   // degrees about the optical axis
};

struct VirtualShot {
    cv::Mat picture;  // CV_8UC4 RGBA, top row first
    double from = 0;
    double to = 1e300;
    CardPose start;
    CardPose end;  // the pose moves linearly from start (at `from`) to end (at `to`)
    // Draws the shot's lighting, print and table (WebcamLook); 0 when added: the camera gives
    // each shot a seed of its own.
    std::uint64_t lookSeed = 0;
};

class VirtualCamera {
public:
    std::string name = "Virtual Camera";
    bool frontFacing = false;
    float verticalFovDegrees = 60;
    cv::Scalar backgroundColor{96, 104, 112, 255};  // RGBA
    cv::Mat background;                             // CV_8UC4; stretched to the frame when set
    float blurSigma = 0;                            // Gaussian blur of the whole frame
    float noiseSigma = 0;                           // Gaussian noise, 8-bit units
    float brightness = 0;                           // added to every colour channel
    std::uint64_t seed = 1;
    // False: the camera starts but never brings an image (tests of the start-up time-out).
    bool delivering = true;
    // False: the camera was pulled out; open devices report themselves lost.
    bool connected = true;
    // Keeps the request's rate when 0.
    float fps = 0;
    // The realistic camera's effects; clean (all off) unless set, e.g. to WebcamLook::webcam().
    WebcamLook look;
    // RGBA photographs the look may put behind the card (loadTablePhotos fills it).
    std::vector<cv::Mat> tablePhotos;
    // True: each shot lies on a table of its own (seeded views); false: one table for the
    // camera's seed, whatever is held up (a desk in front of the webcam).
    bool tablePerShot = true;

    // Reads the table photographs a Debian package ships; false, with one log line saying the
    // table stays plain, when there are none.
    bool loadTablePhotos();
    // The look and the table photographs of the named preset: "webcam", or "clean".
    bool usePreset(const std::string& preset);

    std::vector<VirtualShot> shots;

    // Shows the picture from `from` to `to` seconds, held still at `pose`.
    void show(const cv::Mat& rgba, double from, double to, const CardPose& pose);
    void show(const Picture& picture, double from, double to, const CardPose& pose);
    // Moves it from `start` to `end` over the time.
    void move(const cv::Mat& rgba, double from, double to, const CardPose& start, const CardPose& end);
    // A picture file (PNG, JPEG); false when it cannot be read.
    bool showFile(const std::string& file, double from, double to, const CardPose& pose);

    // The frame at time t, w x h, into out (reused).
    void render(double t, cv::Size size, cv::Mat& out) const;
    // Where the picture's corners (top-left, top-right, bottom-right, bottom-left) land in a
    // frame of that size at that pose; false when a corner is behind the camera.
    bool projectCorners(const CardPose& pose, float aspect, cv::Size size, std::array<cv::Point2f, 4>& out) const;
    static CardPose poseAt(const VirtualShot& shot, double t);

private:
    void addShot(VirtualShot shot);
    void renderClean(double t, cv::Size size, cv::Mat& out) const;
    void renderRealistic(double t, cv::Size size, cv::Mat& out) const;
    void legacyEffects(double t, cv::Size size, cv::Mat& out) const;
    const ShotLook& shotLook(const VirtualShot& shot) const;
    void tableFrame(std::uint64_t key, cv::Size size, cv::Mat& out) const;
    const cv::Mat& printed(const VirtualShot& shot, const ShotLook& l, int& marginPx) const;
    const cv::Mat& lightMap(const ShotLook& l, std::uint64_t lookSeed, cv::Size size,
                            const std::array<cv::Point2f, 4>& corners) const;

    std::uint64_t shotsAdded_ = 0;
    // The realistic look's working pictures, kept for the shot they were made for.
    mutable std::uint64_t lookSeedCached_ = 0;
    mutable ShotLook lookCached_;
    mutable std::uint64_t tableKey_ = 0;
    mutable cv::Mat table_;
    mutable std::uint64_t printSeed_ = 0;
    mutable const uchar* printSource_ = nullptr;
    mutable int printMargin_ = 0;
    mutable cv::Mat print_;
    mutable std::uint64_t lightSeed_ = 0;
    mutable std::array<cv::Point2f, 4> lightCorners_{};
    mutable cv::Mat light_;                   // CV_32FC1
    mutable std::vector<cv::Mat> unitNoise_;  // CV_16SC3, standard normal x 256
    mutable cv::Mat motionKernel_;
    mutable cv::Mat bgr_;
    mutable std::vector<uchar> jpeg_;
    mutable cv::Mat backgroundScaled_;
    mutable std::vector<cv::Mat> noiseFields_;
    mutable float noiseFieldSigma_ = 0;
    mutable cv::Mat opaque_;
};

// Registers the camera under its name and facing; each open films the shared script.
void addVirtualCamera(CameraDevices& devices, std::shared_ptr<VirtualCamera> camera, bool turnsWithScreen = true);

}  // namespace pl
