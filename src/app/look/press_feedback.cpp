#include "app/look/press_feedback.h"

#include <algorithm>

#include "app/look/palette.h"
#include "platform/core/engine.h"

namespace pl::look {

namespace {

Vec3 scaled(Vec3 v, float f) { return {v.x * f, v.y * f, v.z}; }

}  // namespace

void PressFeedback::onCreated() {
    if (!image) image = gameObject().get<UIImage>();
}

void PressFeedback::rest() {
    if (!shown_) return;
    transform().localScale = restScale_;
    if (image) image->color = restColor_;
    shown_ = false;
}

void PressFeedback::onDisabled() {
    // A control hidden mid-press comes back at rest.
    stopTask(coroutineFeedback);
    pressed_ = false;
    rest();
}

void PressFeedback::OnPressStarted() {
    stopTask(coroutineFeedback);
    if (!shown_) {
        restScale_ = transform().localScale;
        if (image) restColor_ = image->color;
        shown_ = true;
    }
    pressed_ = true;
    pressStart_ = engine().time();
    if (image) image->color = pressedShade(restColor_);
    coroutineFeedback = startTask(IPress());
}

void PressFeedback::OnPressEnded() {
    if (!pressed_) return;
    pressed_ = false;
    stopTask(coroutineFeedback);
    coroutineFeedback = startTask(IRelease());
}

Task PressFeedback::IPress() {
    const int frames = std::max(1, static_cast<int>(downSeconds * 60 + 0.5f));
    for (int i = 1; i <= frames; ++i) {
        co_await wait::frame();
        transform().localScale = scaled(restScale_, 1 + (pressedScale - 1) * static_cast<float>(i) / frames);
    }
}

Task PressFeedback::IRelease() {
    const float held = engine().time() - pressStart_;
    if (held < shortestPress) co_await wait::seconds(shortestPress - held);
    transform().localScale = scaled(restScale_, pressedScale);
    if (image) image->color = restColor_;
    // Past the rest size and back: a spring, not a slide.
    const int frames = std::max(2, static_cast<int>(springSeconds * 60 + 0.5f));
    const float overshoot = 1 + (1 - pressedScale) * 0.5f;
    for (int i = 1; i <= frames; ++i) {
        co_await wait::frame();
        const float t = static_cast<float>(i) / frames;
        const float f = t < 0.6f ? pressedScale + (overshoot - pressedScale) * (t / 0.6f)
                                 : overshoot + (1 - overshoot) * ((t - 0.6f) / 0.4f);
        transform().localScale = scaled(restScale_, f);
    }
    rest();
}

}  // namespace pl::look
