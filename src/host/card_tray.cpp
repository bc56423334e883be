#include "host/card_tray.h"

#include <algorithm>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"

namespace pl {

namespace {
constexpr double kForever = 1e300;
}

CardTray::CardTray(std::shared_ptr<VirtualCamera> camera, std::vector<TrayItem> items)
    : camera_(std::move(camera)), items_(std::move(items)) {}

void CardTray::setScreen(int width, int height) {
    width_ = width;
    height_ = height;
    scrollBy(0);
}

cv::Rect CardTray::stripRect() const { return {0, height_ - kStripHeight, width_, kStripHeight}; }

cv::Rect CardTray::previousButton() const {
    return {0, height_ - kStripHeight + kCaptionHeight, kArrowWidth, kStripHeight - kCaptionHeight};
}

cv::Rect CardTray::nextButton() const {
    return {width_ - kArrowWidth, height_ - kStripHeight + kCaptionHeight, kArrowWidth, kStripHeight - kCaptionHeight};
}

int CardTray::visibleCount() const {
    const int room = std::max(0, (width_ - 2 * kArrowWidth) / kSlotWidth);
    return std::min(room, static_cast<int>(items_.size()) - first_);
}

cv::Rect CardTray::slotRect(int k) const {
    const int room = std::max(1, (width_ - 2 * kArrowWidth) / kSlotWidth);
    // The slots are centred between the arrows.
    const int left = kArrowWidth + (width_ - 2 * kArrowWidth - room * kSlotWidth) / 2;
    const int top = height_ - kStripHeight + kCaptionHeight;
    const int pad = (kSlotWidth - kThumbSize) / 2;
    return {left + k * kSlotWidth + pad, top + (kStripHeight - kCaptionHeight - kThumbSize) / 2, kThumbSize, kThumbSize};
}

bool CardTray::inStrip(int x, int y) const { return visible_ && stripRect().contains({x, y}); }

int CardTray::itemAt(int x, int y) const {
    if (!inStrip(x, y)) return -1;
    for (int k = 0, n = visibleCount(); k < n; ++k)
        if (slotRect(k).contains({x, y})) return first_ + k;
    return -1;
}

void CardTray::scrollBy(int slots) {
    const int room = std::max(1, (width_ - 2 * kArrowWidth) / kSlotWidth);
    const int last = std::max(0, static_cast<int>(items_.size()) - room);
    first_ = std::clamp(first_ + slots, 0, last);
}

bool CardTray::click(int x, int y, double now) {
    if (!inStrip(x, y)) return false;
    const int room = std::max(1, (width_ - 2 * kArrowWidth) / kSlotWidth);
    if (previousButton().contains({x, y})) {
        scrollBy(-room);
    } else if (nextButton().contains({x, y})) {
        scrollBy(room);
    } else if (const int item = itemAt(x, y); item >= 0) {
        if (item == held_)
            putDown();
        else
            hold(item, now);
    }
    return true;  // the strip covers the app there, so the press is never the app's
}

bool CardTray::wheel(int x, int y, int steps, double now) {
    if (steps == 0) return false;
    if (inStrip(x, y)) {
        scrollBy(-steps);
        return true;
    }
    if (held_ < 0) return false;
    float d = pose_.distance;
    for (int i = 0; i < std::abs(steps); ++i) d = steps > 0 ? d * kDistanceFactor : d / kDistanceFactor;
    pose_.distance = std::clamp(d, kMinDistance, kMaxDistance);
    showHeld(now);
    return true;
}

bool CardTray::key(Key k, double now) {
    auto tilt = [&](float& angle, float by) {
        angle = std::clamp(angle + by, -kMaxTilt, kMaxTilt);
        if (held_ >= 0) showHeld(now);
        return true;
    };
    switch (k) {
        case Key::Toggle:
            visible_ = !visible_;
            return true;
        case Key::PutDown:
            if (held_ < 0) return false;
            putDown();
            return true;
        // Up takes the top edge away from the camera, as tipping a card back does.
        case Key::TiltUp: return tilt(pose_.tiltX, -kTiltStep);
        case Key::TiltDown: return tilt(pose_.tiltX, kTiltStep);
        case Key::TiltLeft: return tilt(pose_.tiltY, -kTiltStep);
        case Key::TiltRight: return tilt(pose_.tiltY, kTiltStep);
    }
    return false;
}

bool CardTray::hold(int index, double now) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    const cv::Mat bgr = cv::imread(items_[index].file, cv::IMREAD_COLOR);
    if (bgr.empty()) {
        Log::error("tray: picture not readable: " + items_[index].file);
        return false;
    }
    cv::cvtColor(bgr, heldPicture_, cv::COLOR_BGR2RGBA);
    held_ = index;
    // Each time a card is taken up it gets its own print and light, kept while it is tilted.
    holdSeed_ = mixSeed(camera_ ? camera_->seed : 1, ++holds_);
    pose_ = CardPose{};  // a picture taken up is held straight, whatever the last one did
    showHeld(now);
    return true;
}

void CardTray::putDown() {
    held_ = -1;
    heldPicture_.release();
    if (camera_) camera_->shots.clear();
}

void CardTray::showHeld(double now) {
    if (!camera_ || held_ < 0) return;
    camera_->shots.clear();
    camera_->show(heldPicture_, now, kForever, pose_);
    if (!camera_->shots.empty()) camera_->shots.back().lookSeed = holdSeed_;
}

}  // namespace pl
