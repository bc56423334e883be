#pragma once
// Seeded views of a printed card held up to the realistic camera, for measuring recognition the
// way a child uses it (the realism bench, `pack check`). View k of a seed is always the same
// pose, print, lighting and table, on every machine and run:
//
//   CardViews views;                       // 640 x 480, the "webcam" look, seed 1
//   cv::Mat frame;
//   for (int k = 0; k < 40; ++k) {
//       CardView v = views.film(cardRgba, k, frame);   // frame: RGBA as the camera gives it
//       ... search `frame`, compare the found corners with v.corners ...
//   }
#include <array>
#include <cstdint>
#include <string>

#include <opencv2/core.hpp>

#include "platform/devices/virtual_camera.h"

namespace pl {

// How a child holds a card: its picture takes a share of the frame width (held straight), it is
// tilted out of the frame's plane by up to maxTilt degrees in any direction and turned in it by
// up to maxTurn; it stays inside the frame.
struct ViewRanges {
    float minWidthShare = 0.30f;
    float maxWidthShare = 0.75f;
    float maxTilt = 40;
    float maxTurn = 25;
};

struct CardView {
    CardPose pose;
    // Where the picture's corners (top-left, top-right, bottom-right, bottom-left) are in the frame.
    std::array<cv::Point2f, 4> corners;
};

// The pose of view k: drawn from the seed, then moved towards the middle (and, for a big card
// turned and tilted, away) until the card is in the frame. `aspect` is the picture's height over its width.
CardPose seededPose(const VirtualCamera& camera, std::uint64_t seed, int k, float aspect, cv::Size frame,
                    const ViewRanges& ranges = {});

// The pose of a card held still: its picture a share of the frame width when straight, tipped
// back by `tilt` degrees about its horizontal axis, in the middle of the frame.
CardPose heldPose(const VirtualCamera& camera, float widthShare, float tilt, cv::Size frame);

class CardViews {
public:
    // The look is a preset of VirtualCamera::usePreset ("webcam" loads the table photographs).
    explicit CardViews(cv::Size frame = {640, 480}, std::uint64_t seed = 1, const std::string& preset = "webcam",
                       ViewRanges ranges = {});

    // View k of the card (RGBA, CV_8UC4) into `frame` (RGBA, reused): what the camera films.
    CardView film(const cv::Mat& cardRgba, int k, cv::Mat& frame);
    // The same for a pose of one's own; `lookSeed` draws the print and the light.
    CardView film(const cv::Mat& cardRgba, const CardPose& pose, std::uint64_t lookSeed, cv::Mat& frame);

    VirtualCamera& camera() { return camera_; }
    cv::Size frameSize() const { return frame_; }
    std::uint64_t seed() const { return seed_; }

private:
    VirtualCamera camera_;
    cv::Size frame_;
    std::uint64_t seed_;
    ViewRanges ranges_;
};

}  // namespace pl
