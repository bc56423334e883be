/*
 * Plays keyframed clips on an object and its children and calls named operations at set times.
 * Play picks a clip and notes the engine's time; each poll turns the time since then into a clip
 * position, writes the sampled pose to the transforms and fires the events that have come due. An
 * operation may stop or restart the player in the middle of a poll, so a play counter tells the
 * running code whether its clip is still the current one. Being enabled can start a clip, and
 * being disabled stops it.
 */
#include "platform/media/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace pl {

namespace {
// As the engine's second waits: an event at 0.5 s runs on frame 30 after the play.
constexpr float kTimeTolerance = 1e-4f;

Vec3 mix(Vec3 a, Vec3 b, float s) { return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s}; }

Quat slerp(Quat a, Quat b, float s) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way round.
    if (d < 0) {
        b = Quat{-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - s, wb = s;
    // For nearly equal rotations the sine is close to zero and the division unsteady, so the plain
    // linear weights stay and the normalisation below restores unit length.
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        const float sn = std::sin(theta);
        wa = std::sin((1 - s) * theta) / sn;
        wb = std::sin(s * theta) / sn;
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat{};
}
}  // namespace

AnimationKey sampleTrack(const AnimationTrack& track, float t) {
    const auto& k = track.keys;
    if (k.empty()) return {};
    if (t <= k.front().time) return k.front();
    if (t >= k.back().time) return k.back();
    // Finds the first key at or after t. The clamps above leave t strictly between the first and
    // last key, so with keys in time order the search ends inside the list.
    size_t i = 1;
    while (i < k.size() && k[i].time < t) ++i;
    const AnimationKey& a = k[i - 1];
    const AnimationKey& b = k[i];
    const float span = b.time - a.time;
    // With keys at 1 s and 3 s, t = 1.5 gives s = 0.25.
    const float s = span > 0 ? (t - a.time) / span : 1.0f;
    return AnimationKey{t, mix(a.position, b.position, s), slerp(a.rotation, b.rotation, s), mix(a.scale, b.scale, s)};
}

// Copies the settings only: the new player has no clip running and is not yet registered for
// polling, which happens in its own onCreated.
Animation::Animation(const Animation& o)
    : Behaviour(o), FramePoller(o), clips(o.clips), playAutomatically(o.playAutomatically) {}

Animation::~Animation() {
    if (registeredWith_) registeredWith_->removePoller(this);
}

void Animation::onCreated() {
    registeredWith_ = &engine();
    registeredWith_->addPoller(this);
}

void Animation::onDestroyed() {
    if (registeredWith_) registeredWith_->removePoller(this);
    // Cleared so that the destructor does not unregister a second time.
    registeredWith_ = nullptr;
}

void Animation::onEnabled() {
    if (!playAutomatically.empty()) play(playAutomatically);
}

void Animation::onDisabled() { stop(); }

const AnimationClip* Animation::clip(const std::string& clipName) const {
    for (auto& c : clips)
        if (c && c->name == clipName) return c.get();
    return nullptr;
}

bool Animation::play(const std::string& clipName) {
    const AnimationClip* c = clip(clipName);
    if (!c) {
        Log::error("animation clip not found: " + clipName + " on " + gameObject().name);
        return false;
    }
    // Shares ownership of the clip, so current_ stays valid if the clip is taken out of the list
    // while it plays.
    for (auto& ref : clips)
        if (ref.get() == c) holding_ = ref;
    current_ = c;
    startTime_ = engine().timeExact();
    nextEvent_ = 0;
    // Changes even when the same clip is replayed, which comparing clip pointers would miss.
    ++playId_;
    // Shows the first pose at once; events at time 0 wait for the next poll.
    apply(0);
    return true;
}

void Animation::stop() {
    current_ = nullptr;
    holding_.reset();
}

void Animation::apply(float t) {
    for (const AnimationTrack& track : current_->tracks) {
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
        if (!target || track.keys.empty()) continue;
        const AnimationKey k = sampleTrack(track, t);
        if (track.position) target->transform.localPosition = k.position;
        if (track.rotation) target->transform.localRotation = k.rotation;
        if (track.scale) target->transform.localScale = k.scale;
    }
}

void Animation::callEvent(const std::string& name) {
    // By index: an operation may add components to the object.
    const auto& components = gameObject().components();
    for (size_t i = 0; i < components.size(); ++i)
        if (auto* t = dynamic_cast<OperationTarget*>(components[i].get()))
            if (t->callOperation(name)) return;
    Log::error("animation event has no receiver: " + name + " on " + gameObject().name);
}

void Animation::fireEvents(float upTo) {
    const unsigned id = playId_;
    // The conditions are tested again after each call, so events of a clip that was stopped or
    // replaced do not go on firing.
    while (current_ && id == playId_ && nextEvent_ < current_->events.size() &&
           current_->events[nextEvent_].time <= upTo + kTimeTolerance) {
        // The operation may stop, replay or deactivate this player.
        const std::string name = current_->events[nextEvent_++].functionName;
        callEvent(name);
    }
}

void Animation::poll() {
    if (!current_ || !isActiveAndEnabled()) return;
    float t = static_cast<float>(engine().timeExact() - startTime_);
    const unsigned id = playId_;
    if (current_->loop && current_->length > 0) {
        // Runs once per completed round, so a long frame skips no events: with length 1 and t =
        // 2.3 it fires the rest of this round and one whole round, then goes on at 0.3.
        while (t >= current_->length - kTimeTolerance) {
            fireEvents(current_->length);
            if (!current_ || id != playId_) return;
            // Moving the start by a whole length keeps the remainder, so loops do not drift.
            startTime_ += current_->length;
            t -= current_->length;
            nextEvent_ = 0;
        }
        // The tolerance can leave t slightly below zero here; sampling then yields the first key.
        apply(t);
        fireEvents(t);
        return;
    }
    const bool ended = t >= current_->length - kTimeTolerance;
    apply(ended ? current_->length : t);
    fireEvents(ended ? current_->length : t);
    // A clip started by one of the last events must keep running, hence the check of the play
    // counter.
    if (ended && current_ && id == playId_) stop();
}

}  // namespace pl
