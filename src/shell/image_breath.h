#pragma once
// A breathing scale animation for buttons: narrower and taller over fScaleTime seconds, then
// back, for as long as the object is enabled.
#include <memory>

#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace pl {

class ImageBreath : public Behaviour {
public:
    // A copy runs its own loop, never the original's.
    std::unique_ptr<Component> clone() const override {
        auto c = std::make_unique<ImageBreath>(*this);
        c->coroutineBreath = {};
        return c;
    }

    UIImage* imageTarget = nullptr;
    float fScaleX = 0.9f;
    float fScaleY = 1.1f;
    float fScaleTime = 1.5f;

    void onEnabled() override;
    void onDisabled() override;
    void remapReferences(const RefMap& map) override { map.apply(imageTarget); }

    bool breathingIn() const { return bScale; }

private:
    Task IBreath();

    float fScalePowerX = 0;
    float fScalePowerY = 0;
    bool bScale = true;
    TaskHandle coroutineBreath;
};

}  // namespace pl
