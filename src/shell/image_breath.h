#pragma once
// A breathing scale animation for buttons: narrower and taller over scaleTime seconds, then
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
        c->breathHandle_ = {};
        return c;
    }

    UIImage* targetImage = nullptr;
    float scaleX = 0.9f;
    float scaleY = 1.1f;
    float scaleTime = 1.5f;

    void onEnabled() override;
    void onDisabled() override;
    void remapReferences(const RefMap& map) override { map.apply(targetImage); }

    bool breathingIn() const { return scale_; }

private:
    Task breathTask();

    float scalePowerX_ = 0;
    float scalePowerY_ = 0;
    bool scale_ = true;
    TaskHandle breathHandle_;
};

}  // namespace pl
