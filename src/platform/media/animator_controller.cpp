/*
 * Stores named switches and plays the clips tied to their changes.
 */
#include "platform/media/animator_controller.h"

#include "platform/core/log.h"

namespace pl {

void AnimatorController::addParameter(const std::string& name, bool defaultValue) {
    defaults_[name] = defaultValue;
    values_[name] = defaultValue;
}

bool AnimatorController::getBool(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second;
}

Animation* AnimatorController::playerInUse() {
    if (!player) player = gameObject().get<Animation>();
    return player;
}

void AnimatorController::setBool(const std::string& name, bool value) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        Log::error("animator parameter does not exist: " + name + " on " + gameObject().name);
        return;
    }
    // Setting the same value again does not restart the clip.
    if (it->second == value) return;
    it->second = value;
    // While inactive, the new value is kept but no clip starts, then or on enabling.
    if (!isActiveAndEnabled()) return;
    for (const AnimatorTransition& t : transitions)
        if (t.parameter == name && t.value == value)
            if (Animation* p = playerInUse()) p->play(t.clip);
}

// Assigned directly rather than through setBool, so the reset triggers no transitions.
void AnimatorController::onDisabled() { values_ = defaults_; }

}  // namespace pl
