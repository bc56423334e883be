/*
 * Swings an object sideways around the position it had at set() while raising it; onFrame does
 * nothing before that call.
 */
#include "activities/image_swing_position.h"

#include "platform/core/engine.h"

namespace pl {

void ImageSwingPosition::set() {
    rootPosition = transform().localPosition;
    power_ = Time::deltaTime() * swingDistance / swingTime;
    set_ = true;
}

void ImageSwingPosition::onFrame() {
    if (!set_) return;
    // left_ decides the direction, so the step's sign is matched to it.
    if ((left_ && power_ > 0) || (!left_ && power_ < 0)) power_ = -power_;
    Vec3& p = transform().localPosition;
    p.x += power_;
    p.y += upPower * Time::deltaTime();
    if (p.x > rootPosition.x + swingDistance)
        left_ = true;
    else if (p.x < rootPosition.x - swingDistance)
        left_ = false;
}

}  // namespace pl
