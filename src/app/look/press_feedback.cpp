/*
 * Two tasks move the scale frame by frame, pressTask down and releaseTask back, and share one
 * handle, so a press, a release or a disable stops whatever is still running. Both write the scale
 * through setFactor; rest() ends the movement and gives the image its colour back.
 */
#include "app/look/press_feedback.h"

#include <algorithm>

#include "app/look/palette.h"
#include "platform/core/engine.h"

namespace pl::look {

void PressFeedback::onCreated() {
    if (!image) image = gameObject().get<UIImage>();
}

// The last write is recognised by computing it again from base_ and factor_. If other code sets
// the scale to 2 mid-press, base_ becomes 2 and a factor of 0.95 then writes 1.9.
void PressFeedback::setFactor(float f) {
    Vec3& s = transform().localScale;
    // A scale set from outside is the new rest scale.
    if (s.x != base_.x * factor_ || s.y != base_.y * factor_) base_ = s;
    s.x = base_.x * f;
    s.y = base_.y * f;
    factor_ = f;
}

void PressFeedback::rest() {
    setFactor(1);
    // A colour set by someone else meanwhile stays.
    if (shaded_ && image && image->color == shadeColor_) image->color = restColor_;
    shaded_ = false;
}

void PressFeedback::onDisabled() {
    // A control hidden mid-press comes back at rest.
    stopTask(feedbackHandle_);
    pressed_ = false;
    rest();
}

void PressFeedback::onPressStarted() {
    stopTask(feedbackHandle_);
    // A press during a release's wait finds the image still dark; taking that colour as the rest
    // colour would lose the real one.
    if (image && !shaded_) {
        restColor_ = image->color;
        shadeColor_ = pressedShade(restColor_);
        image->color = shadeColor_;
        shaded_ = true;
    }
    pressed_ = true;
    pressStart_ = engine().time();
    feedbackHandle_ = startTask(pressTask());
}

void PressFeedback::onPressEnded() {
    if (!pressed_) return;
    pressed_ = false;
    stopTask(feedbackHandle_);
    feedbackHandle_ = startTask(releaseTask());
}

Task PressFeedback::pressTask() {
    const int frames = std::max(1, static_cast<int>(downSeconds * 60 + 0.5f));
    const float from = factor_;
    for (int i = 1; i <= frames; ++i) {
        co_await wait::frame();
        setFactor(from + (pressedScale - from) * static_cast<float>(i) / frames);
    }
}

Task PressFeedback::releaseTask() {
    const float held = engine().time() - pressStart_;
    if (held < shortestPress) co_await wait::seconds(shortestPress - held);
    setFactor(pressedScale);
    if (shaded_ && image && image->color == shadeColor_) image->color = restColor_;
    shaded_ = false;
    // Past the rest size and back: a spring, not a slide.
    const int frames = std::max(2, static_cast<int>(springSeconds * 60 + 0.5f));
    // With 0.92 the spring aims for 1.04 at 60% of the way, then settles to 1.
    const float overshoot = 1 + (1 - pressedScale) * 0.5f;
    for (int i = 1; i <= frames; ++i) {
        co_await wait::frame();
        const float t = static_cast<float>(i) / frames;
        const float f = t < 0.6f ? pressedScale + (overshoot - pressedScale) * (t / 0.6f)
                                 : overshoot + (1 - overshoot) * ((t - 0.6f) / 0.4f);
        setFactor(f);
    }
    rest();
}

}  // namespace pl::look
