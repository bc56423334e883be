#pragma once
// A rising, side-to-side swing for word bubbles, from the position at set().
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pl {

class ImageSwingPosition : public Behaviour {
public:
    PL_COPYABLE(ImageSwingPosition)

    float swingDistance = 50;
    float swingTime = 0.5f;
    float upPower = 10;

    void set();
    void onFrame() override;

    float power() const { return power_; }
    bool movingLeft() const { return left_; }

private:
    float power_ = 0;
    bool left_ = true;
    Vec3 rootPosition{};
    bool set_ = false;
};

}  // namespace pl
