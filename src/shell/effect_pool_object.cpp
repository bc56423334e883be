#include "shell/effect_pool_object.h"

#include "platform/core/log.h"

namespace pl {

AnimatorController* EffectPoolObject::animator() {
    // Looked up on first use and kept for later calls.
    if (!animator_) animator_ = gameObject().get<AnimatorController>();
    return animator_;
}

void EffectPoolObject::effectPlay() {
    if (auto* a = animator())
        a->setBool("bPlay", true);
    else
        Log::error("effect \"" + gameObject().name + "\" has no animation controller");
}

void EffectPoolObject::onEffectEnd() {
    if (auto* a = animator()) a->setBool("bPlay", false);
    gameObject().setActive(false);
}

bool EffectPoolObject::callOperation(std::string_view name) {
    if (name != "ANIMENVET_EffectEnd") return false;
    onEffectEnd();
    return true;
}

}  // namespace pl
