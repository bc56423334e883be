/*
 * A look-alike copies a control and plays the shake in its place, as a task that ends by hiding
 * its own object. WrongShake judges the answer as the press ends and starts the shake only if its
 * object is disabled before its next onFrame.
 */
#include "app/look/shake_off.h"

#include <cmath>

namespace pl::look {

void ShakeOff::Play(GameObject& like) {
    stopTask(shakeHandle_);
    gameObject().setActive(true);
    if (image) {
        if (auto* src = like.get<UIImage>()) {
            image->sprite = src->sprite;
            image->color = src->color;
        }
    }
    UIImage* srcInner = nullptr;
    UIText* srcText = nullptr;
    for (GameObject* c : like.children()) {
        if (!srcInner && c->activeSelf()) srcInner = c->get<UIImage>();
        if (!srcText && c->activeSelf()) srcText = c->get<UIText>();
    }
    if (inner) {
        setShown(&inner->gameObject(), srcInner && srcInner->sprite);
        if (srcInner) inner->sprite = srcInner->sprite;
    }
    if (text) {
        setShown(&text->gameObject(), srcText != nullptr);
        if (srcText) {
            text->text = srcText->text;
            text->color = srcText->color;
        }
    }
    // The local position is taken over as it is, so both objects need parents with the same
    // origin.
    shakeHandle_ = startTask(shakeTask(like.transform.localPosition));
}

Task ShakeOff::shakeTask(Vec3 at) {
    const int frames = std::max(2, static_cast<int>(seconds * 60 + 0.5f));
    for (int f = 0; f <= frames; ++f) {
        // With amplitude 16 the swings reach about +13, -8 and +3, and the last pass, t = 1, draws
        // alpha 0.
        const float t = static_cast<float>(f) / frames;
        // Three swings that die away, and a fade over the last third.
        transform().localPosition = {at.x + amplitude * (1 - t) * std::sin(t * 6.2831853f * 1.5f), at.y, at.z};
        const float a = std::clamp(3 * (1 - t), 0.0f, 1.0f);
        if (image) image->color.a = a;
        if (inner) inner->color.a = a;
        if (text) text->color.a = a;
        co_await wait::frame();
    }
    shakeHandle_ = {};
    gameObject().setActive(false);
}

void WrongShake::onPressEnded() { armed_ = isRight && !isRight(gameObject()) && shake; }

void WrongShake::onDisabled() {
    if (!armed_) return;
    // Disarmed first, so one press gives at most one shake.
    armed_ = false;
    shake->Play(gameObject());
}

}  // namespace pl::look
