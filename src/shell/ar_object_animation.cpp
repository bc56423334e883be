#include "shell/ar_object_animation.h"

namespace pl {

void ARObjectAnimation::onEnabled() {
    // A player assigned beforehand takes precedence.
    if (!animationMine) animationMine = gameObject().get<Animation>();
}

void ARObjectAnimation::doAnimation() {
    if (animationMine && !animationMine->isPlaying()) animationMine->play(animationName);
}

bool ARObjectAnimation::callOperation(std::string_view name) {
    if (name != "DoAnimation") return false;
    doAnimation();
    return true;
}

}  // namespace pl
