/*
 * Throws a burst of stars and hearts from a point and hides them again. A watched condition
 * turning true, or a direct call, starts it; the pieces are made hidden at the first burst and
 * reused later, while a task moves, spins and fades them frame by frame. The task's handle also
 * tells whether a burst is running.
 */
#include "app/look/celebration.h"

#include <cmath>

#include "app/look/icons.h"
#include "app/look/palette.h"
#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "shell/sound_manager.h"

namespace pl::look {

namespace {

constexpr Color kConfetti[] = {rgb(255, 201, 60), rgb(255, 107, 91),  rgb(79, 179, 255),
                               rgb(126, 217, 87), rgb(255, 150, 190), rgb(122, 69, 201)};

}  // namespace

void Celebration::makePieces() {
    if (!pieces_.empty()) return;
    for (int i = 0; i < pieces; ++i) {
        GameObject* o = engine().createObject("Confetti", &gameObject());
        const float size = i % 3 == 0 ? 46.0f : 26.0f;
        o->add<RectTransform>()->sizeDelta = {size, size};
        auto* img = o->add<UIImage>();
        img->sprite = iconPicture(i % 3 == 0 ? Icon::Star : Icon::Heart, static_cast<int>(size));
        img->color = kConfetti[i % 6];
        img->raycastTarget = false;
        // Spread evenly around, faster and slower, mostly upwards (a fixed pattern: the same
        // burst every time, and in tests).
        const float a = 6.2831853f * (static_cast<float>(i) / pieces) + 0.37f * (i % 5);
        // (i * 7) % 5 runs 0, 2, 4, 1, 3, so neighbours fly at different speeds: 520, 650, 780,
        // 585, 715.
        const float speed = 520.0f + 260.0f * static_cast<float>((i * 7) % 5) / 4.0f;
        // Each turns its own way, some fast, some slow.
        const float spin = (i % 2 ? 1.0f : -1.0f) * (160.0f + 70.0f * static_cast<float>((i * 3) % 5));
        pieces_.push_back({img, {std::cos(a) * speed, std::sin(a) * speed * 0.8f + 380.0f}, spin});
        o->setActive(false);
    }
}

int Celebration::shownPieces() const {
    int n = 0;
    for (const Piece& p : pieces_) n += p.image->gameObject().activeSelf();
    return n;
}

void Celebration::burst() {
    // A new burst replaces one still running, so two tasks do not move the same pieces.
    stopTask(burstHandle_);
    makePieces();
    if (playSound && SoundManager::instance) SoundManager::instance->soundPlay(SoundData::EffectCorrect);
    burstHandle_ = startTask(burstTask());
}

Task Celebration::burstTask() {
    // Time is counted in frames of 1/60 s: 1.4 seconds make 84 frames.
    const int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (Piece& p : pieces_) p.image->gameObject().setActive(true);
    for (int f = 1; f <= frames; ++f) {
        const float t = static_cast<float>(f) / 60;
        // Opaque for the first half, then fading evenly: at frame 63 of 84 it is 2 * (1 - 0.75) =
        // 0.5.
        const float fade = std::clamp(2.0f * (1 - static_cast<float>(f) / frames), 0.0f, 1.0f);
        for (Piece& p : pieces_) {
            Transform& tr = p.image->transform();
            // Each position is worked out from t alone, launch speed less a downward pull of 900,
            // so no error builds up.
            tr.localPosition = {from.x + p.velocity.x * t, from.y + p.velocity.y * t - 0.5f * 900.0f * t * t, 0};
            tr.localRotation = Quat::euler(0, 0, p.spin * t);
            p.image->color.a = fade;
        }
        co_await wait::frame();
    }
    for (Piece& p : pieces_) p.image->gameObject().setActive(false);
    // Lets bursting() turn false once the task has run out.
    burstHandle_ = {};
}

void Celebration::onFrame() {
    if (!when) return;
    const bool now = when();
    if (now && !was_) burst();
    was_ = now;
}

void Celebration::onDisabled() {
    burstHandle_ = {};
    for (Piece& p : pieces_) p.image->gameObject().setActive(false);
    // A condition that still holds when the object is enabled again counts as a new turn and
    // bursts again.
    was_ = false;
}

}  // namespace pl::look
