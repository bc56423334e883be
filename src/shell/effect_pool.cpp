#include "shell/effect_pool.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void EffectPool::onCreated() {
    claimInstance(this);
    engine().provide<InterfaceEffects>(this);
}

void EffectPool::onDestroyed() {
    // Withdraws the service only while it still points here, so another pool's registration
    // survives.
    if (engine().service<InterfaceEffects>() == this) engine().provide<InterfaceEffects>(nullptr);
}

void EffectPool::Effect(Vec3 localPos) {
    if (smokeEffectPool.empty() || !smokeEffectPool[0]) {
        Log::error("EffectPool: no effect template");
        return;
    }
    for (size_t i = 1; i < smokeEffectPool.size(); ++i) {
        EffectPoolObject* e = smokeEffectPool[i];
        if (!e || e->gameObject().activeSelf()) continue;
        e->transform().localPosition = localPos;
        e->gameObject().setActive(true);
        e->effectPlay();
        return;
    }
    GameObject* copy = engine().instantiate(smokeEffectPool[0]->gameObject(), nullptr);
    auto* effect = copy->get<EffectPoolObject>();
    copy->transform.localPosition = localPos;
    copy->setActive(true);
    smokeEffectPool.push_back(effect);
    effect->effectPlay();
}

}  // namespace pl
