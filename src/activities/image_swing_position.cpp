/*
 * Moves its transform by a fixed sideways step each frame, turning back once it passes the swing
 * distance, while it rises steadily; nothing moves before Set.
 */
#include "activities/image_swing_position.h"

#include "platform/core/engine.h"

namespace pl {

void ImageSwingPosition::Set() {
    rootPosition = transform().localPosition;
    fPower = Time::deltaTime() * fSwingDistance / fTime;
    bSet = true;
}

void ImageSwingPosition::onFrame() {
    if (!bSet) return;
    // Only the sign changes, so the step keeps its size.
    if ((bLeft && fPower > 0) || (!bLeft && fPower < 0)) fPower = -fPower;
    Vec3& p = transform().localPosition;
    p.x += fPower;
    p.y += fUpPower * Time::deltaTime();
    if (p.x > rootPosition.x + fSwingDistance)
        bLeft = true;
    else if (p.x < rootPosition.x - fSwingDistance)
        bLeft = false;
}

}  // namespace pl
