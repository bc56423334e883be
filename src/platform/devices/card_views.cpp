#include "platform/devices/card_views.h"

#include <cmath>
#include <numbers>

namespace pl {

namespace {

float focalPixels(const VirtualCamera& camera, cv::Size frame) {
    return float(frame.height * 0.5 / std::tan(camera.verticalFovDegrees * 0.5 * (std::numbers::pi / 180.0)));
}

// A picture one width wide at distance d is f / d pixels wide.
float distanceForShare(const VirtualCamera& camera, float share, cv::Size frame) {
    return focalPixels(camera, frame) / (share * float(frame.width));
}

bool inside(const std::array<cv::Point2f, 4>& c, cv::Size frame, float border) {
    for (const cv::Point2f& p : c)
        if (p.x < border || p.y < border || p.x > frame.width - border || p.y > frame.height - border) return false;
    return true;
}

float unit(std::uint64_t& state) {
    state = mixSeed(state, 7);
    return float(state >> 40) / float(1u << 24);
}

}  // namespace

CardPose seededPose(const VirtualCamera& camera, std::uint64_t seed, int k, float aspect, cv::Size frame,
                    const ViewRanges& r) {
    std::uint64_t s = mixSeed(seed, std::uint64_t(k) + 0x51ed);
    CardPose pose;
    const float share = r.minWidthShare + (r.maxWidthShare - r.minWidthShare) * unit(s);
    pose.distance = distanceForShare(camera, share, frame);
    const float tilt = r.maxTilt * unit(s);
    const float direction = float(2 * 3.14159265358979323846) * unit(s);
    pose.tiltX = tilt * std::cos(direction);
    pose.tiltY = tilt * std::sin(direction);
    pose.roll = r.maxTurn * (2 * unit(s) - 1);
    // Off the middle by up to what the frame leaves; nearer the middle until the card fits.
    const float f = focalPixels(camera, frame);
    const float roomX = std::max(0.f, (frame.width * 0.5f / f) * pose.distance - 0.5f);
    const float roomY = std::max(0.f, (frame.height * 0.5f / f) * pose.distance - 0.5f * aspect);
    const float ox = 2 * unit(s) - 1, oy = 2 * unit(s) - 1;
    std::array<cv::Point2f, 4> corners;
    for (float pull = 1; pull > 0.01f; pull *= 0.7f) {
        pose.x = ox * roomX * pull;
        pose.y = oy * roomY * pull;
        if (camera.projectCorners(pose, aspect, frame, corners) && inside(corners, frame, 2)) return pose;
    }
    // A big card turned and tilted may not fit even in the middle: held a little further away.
    pose.x = pose.y = 0;
    for (int i = 0; i < 40; ++i) {
        if (camera.projectCorners(pose, aspect, frame, corners) && inside(corners, frame, 2)) break;
        pose.distance *= 1.03f;
    }
    return pose;
}

CardPose heldPose(const VirtualCamera& camera, float widthShare, float tilt, cv::Size frame) {
    CardPose pose;
    pose.distance = distanceForShare(camera, widthShare, frame);
    pose.tiltX = -tilt;  // the top edge away, as a card tipped back
    return pose;
}

CardViews::CardViews(cv::Size frame, std::uint64_t seed, const std::string& preset, ViewRanges ranges)
    : frame_(frame), seed_(seed), ranges_(ranges) {
    camera_.seed = seed;
    camera_.usePreset(preset);
}

CardView CardViews::film(const cv::Mat& cardRgba, int k, cv::Mat& frame) {
    const float aspect = float(cardRgba.rows) / float(std::max(1, cardRgba.cols));
    return film(cardRgba, seededPose(camera_, seed_, k, aspect, frame_, ranges_), mixSeed(seed_, std::uint64_t(k)),
                frame);
}

CardView CardViews::film(const cv::Mat& cardRgba, const CardPose& pose, std::uint64_t lookSeed, cv::Mat& frame) {
    CardView view{pose, {}};
    camera_.shots.clear();
    camera_.show(cardRgba, 0, 1e300, pose);
    if (!camera_.shots.empty()) camera_.shots.back().lookSeed = lookSeed == 0 ? 1 : lookSeed;
    camera_.projectCorners(pose, float(cardRgba.rows) / float(std::max(1, cardRgba.cols)), frame_, view.corners);
    // A time of the view's own, so sensor noise and drift differ from view to view.
    camera_.render(double(lookSeed % 100000) / 30.0, frame_, frame);
    return view;
}

}  // namespace pl
