#pragma once
// A rising, side-to-side swing for word bubbles, from the position at Set.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pl {

class ImageSwingPosition : public Behaviour {
public:
    PL_COPYABLE(ImageSwingPosition)

    float fSwingDistance = 50;
    float fTime = 0.5f;
    float fUpPower = 10;

    void Set();
    void onFrame() override;

    float power() const { return fPower; }
    bool movingLeft() const { return bLeft; }

private:
    float fPower = 0;
    bool bLeft = true;
    Vec3 rootPosition{};
    bool bSet = false;
};

}  // namespace pl
