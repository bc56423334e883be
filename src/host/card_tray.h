#pragma once
// The tray of printed cards and pages that a desktop player holds up to the virtual camera: a
// strip of thumbnails along the bottom edge of the screen. A click on a thumbnail holds that
// picture in front of the camera (a second click puts it down); keys tilt it and the wheel
// moves it nearer or further. Hiding the strip keeps whatever is held.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/devices/virtual_camera.h"

namespace pl {

struct TrayItem {
    std::string caption;  // "Step 1 Unit 3 card"
    std::string file;     // the picture file (PNG, JPEG)
};

class CardTray {
public:
    static constexpr int kStripHeight = 124;
    static constexpr int kCaptionHeight = 24;  // the top of the strip, above the thumbnails
    static constexpr int kSlotWidth = 100;
    static constexpr int kThumbSize = 88;
    static constexpr int kArrowWidth = 36;
    static constexpr float kTiltStep = 5;
    static constexpr float kMaxTilt = 70;
    static constexpr float kDistanceFactor = 0.9f;  // one wheel step nearer
    static constexpr float kMinDistance = 0.6f;
    static constexpr float kMaxDistance = 5;

    enum class Key { Toggle, PutDown, TiltUp, TiltDown, TiltLeft, TiltRight };

    CardTray(std::shared_ptr<VirtualCamera> camera, std::vector<TrayItem> items);

    const std::vector<TrayItem>& items() const { return items_; }
    void setScreen(int width, int height);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // The strip's layout on the screen (y down from the top).
    cv::Rect stripRect() const;
    cv::Rect previousButton() const;
    cv::Rect nextButton() const;
    int visibleCount() const;
    int firstVisible() const { return first_; }
    // The thumbnail box of the k-th visible slot.
    cv::Rect slotRect(int k) const;
    // The item whose thumbnail is at the point; -1 for none (or when hidden).
    int itemAt(int x, int y) const;
    bool inStrip(int x, int y) const;

    // Input at a screen point; true when the tray took it (the app does not see it).
    bool click(int x, int y, double now);
    bool wheel(int x, int y, int steps, double now);
    bool key(Key k, double now);
    void scrollBy(int slots);

    // Shows the item's picture to the camera from `now` on, held straight at the default
    // distance; false (logged) when unreadable.
    bool hold(int index, double now);
    void putDown();
    int held() const { return held_; }
    const CardPose& pose() const { return pose_; }

private:
    void showHeld(double now);

    std::shared_ptr<VirtualCamera> camera_;
    std::vector<TrayItem> items_;
    int width_ = 1280;
    int height_ = 720;
    bool visible_ = true;
    int first_ = 0;
    int held_ = -1;
    cv::Mat heldPicture_;  // RGBA
    std::uint64_t holds_ = 0;
    std::uint64_t holdSeed_ = 1;
    CardPose pose_;
};

}  // namespace pl
