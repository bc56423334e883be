/*
 * Starts the named clip, either directly or through callOperation, which returns false for a name
 * it does not handle.
 */
#include "shell/ar_object_animation.h"

namespace pl {

void ARObjectAnimation::onEnabled() {
    // A player assigned beforehand takes precedence.
    if (!animationMine) animationMine = gameObject().get<Animation>();
}

void ARObjectAnimation::DoAnimation() {
    if (animationMine && !animationMine->isPlaying()) animationMine->play(strAnimationName);
}

bool ARObjectAnimation::callOperation(std::string_view name) {
    if (name != "DoAnimation") return false;
    DoAnimation();
    return true;
}

}  // namespace pl
