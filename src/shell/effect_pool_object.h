#pragma once
// One pooled effect: plays through its controller's "bPlay" and returns to the pool (inactive)
// when its animation ends.
#include <string_view>

#include "platform/core/object.h"
#include "platform/media/animation.h"
#include "platform/media/animator_controller.h"

namespace pl {

class EffectPoolObject : public Behaviour, public OperationTarget {
public:
    PL_COPYABLE(EffectPoolObject)

    void effectPlay();
    // Called by the effect animation's last frame.
    void onEffectEnd();

    bool callOperation(std::string_view name) override;
    void remapReferences(const RefMap& map) override { map.apply(animator_); }

private:
    AnimatorController* animator();

    AnimatorController* animator_ = nullptr;
};

}  // namespace pl
