/*
 * Works out a sound's position from the engine's clock without producing any audio. Playing stores
 * a start time, and the position is the time since then, frozen during a pause and wrapped or
 * clamped to the clip's length. Constructors and destructor keep a shared list of the living
 * players.
 */
#include "platform/media/audio_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace pl {

namespace {
std::vector<AudioPlayer*>& registry() {
    static std::vector<AudioPlayer*> players;
    return players;
}
// The same tolerance as the engine's second waits: a 2.3 s clip ends on frame 138.
constexpr double kEndTolerance = 1e-4;
}  // namespace

AudioPlayer::AudioPlayer() { registry().push_back(this); }

// A copy takes the settings but not the playback state, and enters itself in the list.
AudioPlayer::AudioPlayer(const AudioPlayer& o)
    : Behaviour(o), clip(o.clip), loop(o.loop), volume(o.volume), mute(o.mute), playOnAwake(o.playOnAwake) {
    registry().push_back(this);
}

AudioPlayer::~AudioPlayer() { std::erase(registry(), this); }

const std::vector<AudioPlayer*>& AudioPlayer::all() { return registry(); }

double AudioPlayer::now() const { return Engine::exists() ? Engine::current().timeExact() : 0.0; }

void AudioPlayer::play() {
    // Without a clip the player stays stopped, though the play id still advances.
    started_ = clip != nullptr;
    paused_ = false;
    startTime_ = now();
    ++playId_;
}

void AudioPlayer::stop() {
    started_ = false;
    paused_ = false;
}

void AudioPlayer::pause() {
    if (!started_ || paused_) return;
    paused_ = true;
    pausedAt_ = now();
}

void AudioPlayer::unPause() {
    if (!started_ || !paused_) return;
    paused_ = false;
    // Started at 10, paused at 12 and resumed at 15, the start moves to 13, so the position is
    // still 2.
    startTime_ += now() - pausedAt_;
}

double AudioPlayer::elapsed() const { return (paused_ ? pausedAt_ : now()) - startTime_; }

bool AudioPlayer::isPlaying() const {
    if (!started_ || paused_ || !clip || !isActiveAndEnabled()) return false;
    return loop || elapsed() < clip->length() - kEndTolerance;
}

double AudioPlayer::time() const {
    if (!started_ || !clip) return 0;
    const double len = clip->length();
    const double t = elapsed();
    if (len <= 0) return 0;
    // At 5 s, a 2 s clip stands at 1 when looping and at 2 otherwise.
    return loop ? std::fmod(t, len) : std::min(t, len);
}

std::int64_t AudioPlayer::timeSamples() const {
    return clip ? static_cast<std::int64_t>(std::floor(time() * clip->frequency() + 1e-6)) : 0;
}

void AudioPlayer::onEnabled() {
    if (playOnAwake && clip) play();
}

void AudioPlayer::onDisabled() { stop(); }

}  // namespace pl
