/*
 * Lays out the thumbnail strip, turns mouse and key input into scrolling or card handling, and
 * feeds the held picture to the virtual camera. The rectangles are all derived from the screen
 * size on demand, so drawing and hit tests agree without stored layout. Scroll changes go through
 * scrollBy, which keeps the first visible index in range. Holding, tilting and moving a card end
 * in showHeld, which replaces the camera's shot with one in the current pose.
 */
#include "host/card_tray.h"

#include <algorithm>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"

namespace pl {

namespace {
// An end time that is never reached in practice: a held card stays until its shot is cleared.
constexpr double kForever = 1e300;
}

CardTray::CardTray(std::shared_ptr<VirtualCamera> camera, std::vector<TrayItem> items)
    : camera_(std::move(camera)), items_(std::move(items)) {}

// held_ is an index into the old list, so the file name is copied before the list is replaced and
// looked up again afterwards. A picture no longer listed is put down.
void CardTray::setItems(std::vector<TrayItem> items) {
    const std::string heldFile = held_ >= 0 ? items_[held_].file : std::string();
    items_ = std::move(items);
    if (held_ >= 0) {
        auto it = std::find_if(items_.begin(), items_.end(), [&](const TrayItem& i) { return i.file == heldFile; });
        if (it == items_.end())
            putDown();
        else
            held_ = static_cast<int>(it - items_.begin());
    }
    scrollBy(0);
}

void CardTray::setScreen(int width, int height) {
    width_ = width;
    height_ = height;
    // A new size can change the page size and the column count, so the scroll position is clamped
    // again.
    scrollBy(0);
}

cv::Size CardTray::windowSize() const {
    if (!visible_) return {width_, height_};
    return beside() ? cv::Size{width_ + kSideWidth, height_} : cv::Size{width_, height_ + kStripHeight};
}

cv::Rect CardTray::stripRect() const {
    return beside() ? cv::Rect{width_, 0, kSideWidth, height_} : cv::Rect{0, height_, width_, kStripHeight};
}

cv::Rect CardTray::captionRect() const {
    const cv::Rect s = stripRect();
    return {s.x, s.y, s.width, beside() ? kSideCaptionHeight : kCaptionHeight};
}

cv::Rect CardTray::previousButton() const {
    const cv::Rect s = stripRect(), c = captionRect();
    if (beside()) return {s.x, c.y + c.height, s.width, kArrowWidth};
    return {s.x, c.y + c.height, kArrowWidth, s.height - c.height};
}

cv::Rect CardTray::nextButton() const {
    const cv::Rect s = stripRect(), c = captionRect();
    if (beside()) return {s.x, s.y + s.height - kArrowWidth, s.width, kArrowWidth};
    return {s.x + s.width - kArrowWidth, c.y + c.height, kArrowWidth, s.height - c.height};
}

// Between the caption and the arrows.
cv::Rect CardTray::gridRect() const {
    // On a 1280 x 720 screen the strip starts at y 720 and the arrows at y 744, which leaves a
    // grid of 1208 x 100 from x 36. The max keeps the size from going negative when the arrows
    // meet.
    const cv::Rect p = previousButton(), n = nextButton();
    if (beside()) return {p.x, p.y + p.height, p.width, std::max(0, n.y - p.y - p.height)};
    return {p.x + p.width, p.y, std::max(0, n.x - p.x - p.width), p.height};
}

// At least one column and one row, even in a tiny window, so scrollBy and slotRect never divide by
// zero.
int CardTray::columns() const { return std::max(1, gridRect().width / kSlotWidth); }
int CardTray::rows() const { return beside() ? std::max(1, gridRect().height / kSlotWidth) : 1; }
int CardTray::pageSize() const { return columns() * rows(); }

int CardTray::visibleCount() const {
    return std::max(0, std::min(pageSize(), static_cast<int>(items_.size()) - first_));
}

cv::Rect CardTray::slotRect(int k) const {
    const cv::Rect g = gridRect();
    const int cols = columns(), rws = rows();
    // The slots are centred between the arrows.
    const int left = g.x + (g.width - cols * kSlotWidth) / 2;
    const int top = g.y + (g.height - rws * kSlotWidth) / 2;
    // The padding centres the 88 pixel thumbnail in its 100 pixel slot, 6 on each side. With 12
    // columns in a 1208 wide grid from x 36, slot 0 has its thumbnail at x 36 + 4 + 6 = 46.
    const int pad = (kSlotWidth - kThumbSize) / 2;
    return {left + (k % cols) * kSlotWidth + pad, top + (k / cols) * kSlotWidth + pad, kThumbSize, kThumbSize};
}

bool CardTray::inStrip(int x, int y) const { return visible_ && stripRect().contains({x, y}); }

int CardTray::itemAt(int x, int y) const {
    if (!inStrip(x, y)) return -1;
    for (int k = 0, n = visibleCount(); k < n; ++k)
        if (slotRect(k).contains({x, y})) return first_ + k;
    return -1;
}

void CardTray::scrollBy(int slots) {
    // Whole rows of a column, so a thumbnail keeps its place in it; the last page is a full one.
    const int cols = beside() ? columns() : 1, n = static_cast<int>(items_.size());
    // Rounded up to whole rows: 31 items in 2 columns with 20 to a page give (31 - 20 + 1) / 2 =
    // 6, so the last page starts at item 12 and has one empty slot. Below the screen a row counts
    // as one item, so 30 items with 12 to a page stop at 18.
    const int lastRow = std::max(0, (n - pageSize() + cols - 1) / cols);
    const int row = std::clamp((first_ + slots) / cols, 0, lastRow);
    first_ = row * cols;
}

bool CardTray::scrollTo(const std::string& captionStart) {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].caption.compare(0, captionStart.size(), captionStart) == 0) {
            // Starting from 0 makes the relative scroll an absolute one. Near the end of the list
            // the clamp leaves the match further along the page instead of first.
            first_ = 0;
            scrollBy(static_cast<int>(i));
            return true;
        }
    return false;
}

bool CardTray::showUnit(int unit) {
    if (items_.empty() || unit < 1) return false;
    const std::string& shown = items_[std::min<size_t>(first_, items_.size() - 1)].caption;
    // The step is cut at the space after its number: "Step 2 Unit 7 card" gives "Step 2". Captions
    // of another form fall back to step 1.
    const std::string step = shown.compare(0, 5, "Step ") == 0 ? shown.substr(0, shown.find(' ', 5)) : "Step 1";
    // The trailing space keeps unit 1 from matching "Unit 10".
    return scrollTo(step + " Unit " + std::to_string(unit) + " ") || scrollTo("Step " + std::to_string(unit) + " ");
}

bool CardTray::click(int x, int y, double now) {
    if (!inStrip(x, y)) return false;
    if (previousButton().contains({x, y})) {
        scrollBy(-pageSize());
    } else if (nextButton().contains({x, y})) {
        scrollBy(pageSize());
    } else if (const int item = itemAt(x, y); item >= 0) {
        // Clicking the held item again puts it down. A click on the caption or between thumbnails
        // changes nothing but is still taken.
        if (item == held_)
            putDown();
        else
            hold(item, now);
    }
    return true;  // the strip is beside the app, so the press is never the app's
}

bool CardTray::wheel(int x, int y, int steps, double now) {
    if (steps == 0) return false;
    if (inStrip(x, y)) {
        // A positive step turns back towards the start of the list.
        scrollBy(-steps * pageSize());
        return true;
    }
    if (held_ < 0) return false;
    float d = pose_.distance;
    // Steps multiply, so the move is proportional: two steps nearer take a distance of 1 to 0.81,
    // and the clamp stops at 0.6 and 5.
    for (int i = 0; i < std::abs(steps); ++i) d = steps > 0 ? d * kDistanceFactor : d / kDistanceFactor;
    pose_.distance = std::clamp(d, kMinDistance, kMaxDistance);
    showHeld(now);
    return true;
}

bool CardTray::key(Key k, double now) {
    auto tilt = [&](float& angle, float by) {
        // The angle changes and the key is taken even with nothing held, but hold resets the pose,
        // so this does not carry over to the next card.
        angle = std::clamp(angle + by, -kMaxTilt, kMaxTilt);
        if (held_ >= 0) showHeld(now);
        return true;
    };
    switch (k) {
        case Key::Toggle: visible_ = !visible_; return true;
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
    std::string tooLarge;
    // The picture is read before any state changes, so a failed read leaves the card held until
    // now in place.
    const cv::Mat bgr = readImageFile(items_[index].file, cv::IMREAD_COLOR, kMaxPictureSide, &tooLarge);
    if (bgr.empty()) {
        Log::error((tooLarge.empty() ? "tray: picture not readable: " : "tray: picture too large " + tooLarge + ": ") +
                   Log::quoted(items_[index].file));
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

// The old shot is cleared first so that poses do not pile up. The new shot is given the card's
// seed again, because each call makes a fresh one.
void CardTray::showHeld(double now) {
    if (!camera_ || held_ < 0) return;
    camera_->shots.clear();
    camera_->show(heldPicture_, now, kForever, pose_);
    if (!camera_->shots.empty()) camera_->shots.back().lookSeed = holdSeed_;
}

}  // namespace pl
