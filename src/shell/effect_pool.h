#pragma once
// A pool of one-shot effects: entry 0 is the template, the others reusable copies; the pool
// grows by one copy whenever every copy is busy.
#include <vector>

#include "content/interface_effects.h"
#include "platform/core/instance.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "shell/effect_pool_object.h"

namespace pl {

class EffectPool : public Behaviour, public SingleInstance<EffectPool>, public InterfaceEffects {
public:
    std::vector<EffectPoolObject*> smokeEffectPool;

    void Effect(Vec3 localPos);

    void playEffect(Vec3 localPos) override { Effect(localPos); }

    void onCreated() override;
    void onDestroyed() override;
};

}  // namespace pl
