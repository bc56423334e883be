#pragma once
// The one-shot effects the activities set off (the smoke of a popped word bubble). The effect
// pool provides itself through Engine::provide<InterfaceEffects>; without one nothing shows.
#include "platform/core/math.h"

namespace pl {

class InterfaceEffects {
public:
    virtual ~InterfaceEffects() = default;
    // One effect at the local position, in the pool's own parent.
    virtual void playEffect(Vec3 localPos) = 0;
};

}  // namespace pl
