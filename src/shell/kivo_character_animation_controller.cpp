#include "shell/kivo_character_animation_controller.h"

#include "platform/core/log.h"

namespace pl {

void KivoCharacterAnimationController::onCreated() {
    if (usesSpriteAnimation) {
        if (!spriteRenderer) spriteRenderer = gameObject().get<SpriteRenderer>();
        return;
    }
    if (!animationMine) animationMine = gameObject().get<Animation>();
    if (!animationMine) return;
    if (static_cast<int>(animationNames_.size()) != animationMine->clipCount()) {
        animationNames_.clear();
        for (const auto& clip : animationMine->clips) animationNames_.push_back(clip ? clip->name : std::string());
    }
}

void KivoCharacterAnimationController::doAnimation(int animIdx) {
    if (!gameObject().activeSelf()) gameObject().setActive(true);
    if (usesSpriteAnimation) {
        if (animIdx < 0 || animIdx >= static_cast<int>(unitAnimation.size())) {
            Log::error("character \"" + gameObject().name + "\" has no frame loop " + std::to_string(animIdx));
            return;
        }
        stopTask(sequenceHandle_);
        sequenceHandle_ = startTask(sequenceAnimation(animIdx));
        return;
    }
    playClip(animIdx);
}

void KivoCharacterAnimationController::playClip(int animIdx) {
    if (animIdx < 0 || animIdx >= static_cast<int>(animationNames_.size()) || !animationMine) {
        Log::error("character \"" + gameObject().name + "\" has no animation " + std::to_string(animIdx));
        return;
    }
    for (auto* o : disableObject)
        if (o) o->setActive(false);
    if (animIdx < static_cast<int>(animationActiveObject.size()))
        for (auto* o : animationActiveObject[animIdx].objects)
            if (o) o->setActive(true);
    animationMine->play(animationNames_[animIdx]);
}

Task KivoCharacterAnimationController::sequenceAnimation(int animation) {
    // The list is read afresh at every frame, as authoring may change it while the loop runs;
    // a loop with nothing to show ends rather than spinning.
    auto frameCount = [&] {
        return animation >= 0 && animation < static_cast<int>(unitAnimation.size())
                   ? unitAnimation[animation].sprites.size()
                   : size_t{0};
    };
    for (size_t i = 0; i < frameCount();) {
        const UIPictureRef& frame = unitAnimation[animation].sprites[i];
        if (spriteRenderer) spriteRenderer->sprite = frame ? frame->picture : nullptr;
        co_await wait::endOfFrame();
        co_await wait::endOfFrame();
        if (++i >= frameCount()) i = 0;
    }
}

}  // namespace pl
