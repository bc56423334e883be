#pragma once
// The tray of printed cards and pages that a desktop player holds up to the virtual camera: a
// strip of thumbnails next to the course's screen, never over it (below a landscape screen,
// beside a portrait one; the window grows by it). A click on a thumbnail holds that picture in
// front of the camera (a second click puts it down); keys tilt it and the wheel moves it nearer
// or further. Hiding the strip keeps whatever is held.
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
    static constexpr int kStripHeight = 124;   // below the screen
    static constexpr int kCaptionHeight = 24;  // the top of the strip, above the thumbnails
    static constexpr int kSideColumns = 2;     // beside the screen
    static constexpr int kSideWidth = kSideColumns * 100 + 24;
    static constexpr int kSideCaptionHeight = 132;  // a few wrapped lines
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
    // The list again (more of the pack has arrived): a picture held stays held if listed.
    void setItems(std::vector<TrayItem> items);
    // The size of the course's screen, which the tray sits next to.
    void setScreen(int width, int height);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Beside the screen (a column of thumbnails) rather than below it (a row).
    bool beside() const { return height_ > width_; }
    // The window that holds the screen at its top left and the tray when it is shown.
    cv::Size windowSize() const;

    // The layout in window pixels (y down from the top).
    cv::Rect stripRect() const;
    cv::Rect captionRect() const;
    cv::Rect previousButton() const;
    cv::Rect nextButton() const;
    int visibleCount() const;
    // Thumbnails on one page of the tray; the wheel and the arrows turn whole pages.
    int pageSize() const;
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
    // Scrolls to the first item whose caption starts with the text ("Step 2 Unit 7"); false
    // when none does.
    bool scrollTo(const std::string& captionStart);
    // Scrolls to a unit's cards and pages, in the step of the thumbnails in view; a number no
    // unit has is taken as a step ("Step 2 "). False when neither is in the tray.
    bool showUnit(int unit);

    // Shows the item's picture to the camera from `now` on, held straight at the default
    // distance; false (logged) when unreadable.
    bool hold(int index, double now);
    void putDown();
    int held() const { return held_; }
    const CardPose& pose() const { return pose_; }

private:
    void showHeld(double now);
    int columns() const;
    int rows() const;
    cv::Rect gridRect() const;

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
