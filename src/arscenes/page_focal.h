#pragma once
// The camera's focal length learnt from the page itself. The camera model guesses it from the
// frame size; a webcam's lens is often wider, and a pose fitted with the wrong focal length tips
// the page too far, so what stands on it drifts off the page as the page tilts. A tilted view of
// a flat page of known shape tells the focal length: its two sides must come out at right
// angles and of their true lengths.
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

namespace pl {

class PageFocal {
public:
    // The page's corners on its plane (x, y) and where they were found in the frame. Views too
    // square-on to tell are left out.
    void addView(const std::vector<cv::Point3f>& pageCorners, const std::vector<cv::Point2f>& frameCorners,
                 cv::Point2d principalPoint);
    // The median of the recent views' estimates; none before kMinViews tilted views, so one
    // frame's wrong match cannot change the lens.
    std::optional<double> focalLength() const;
    void reset() { estimates_.clear(); }

    static constexpr size_t kViews = 31;
    static constexpr size_t kMinViews = 5;
    // Opposite sides whose lengths differ by less than this share say too little.
    static constexpr double kMinPerspective = 0.06;

private:
    std::vector<double> estimates_;  // the latest kViews, oldest first
};

}  // namespace pl
