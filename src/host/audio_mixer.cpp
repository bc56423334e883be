/*
 * Adds the playing clips into one stereo buffer, resampling each to the output rate by stepping a
 * fractional cursor through its samples. The cursor normally runs on from the previous mix, which
 * keeps consecutive buffers seamless; the player's clock takes over only on a new play or a large
 * gap.
 */
#include "host/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace pl {

void AudioMixer::mix(const std::vector<AudioPlayer*>& players, int frames, std::vector<float>& out) {
    out.assign(static_cast<size_t>(std::max(0, frames)) * 2, 0.0f);
    for (auto it = cursors_.begin(); it != cursors_.end();) {
        // Players that have gone lose their cursor, so a new player at the same address cannot
        // inherit it. The old pointer is only compared, not followed.
        const bool alive = std::find(players.begin(), players.end(), it->first) != players.end();
        it = alive ? std::next(it) : cursors_.erase(it);
    }
    for (const AudioPlayer* p : players) {
        if (!p->isPlaying() || p->mute || !p->clip || p->clip->samples() == 0) continue;
        const SoundClip& clip = *p->clip;
        Cursor& c = cursors_[p];
        const double clockPos = static_cast<double>(p->timeSamples());
        const auto total = static_cast<double>(clip.samples());
        double drift = std::fmod(std::abs(c.position - clockPos), total);
        // With 1000 samples, a cursor at 990 and a clock at 5 are 985 apart directly but only 15
        // across the loop point.
        drift = std::min(drift, total - drift);  // a looping clip's position wraps
        // A tenth of a second is tolerated, 2205 samples at 44100 Hz; snapping to the clock on
        // smaller gaps would be heard as jumps.
        if (c.playId != p->playId() || drift > clip.frequency() * 0.1) {
            c.playId = p->playId();
            c.position = clockPos;
        }
        // A 24000 Hz clip at an output rate of 48000 advances by 0.5, so each sample is used
        // twice; the index is truncated, not interpolated.
        const double step = static_cast<double>(clip.frequency()) / rate_;
        const int ch = clip.channels();
        const std::vector<float>& data = clip.data();
        for (int i = 0; i < frames; ++i) {
            if (c.position >= total) {
                if (!p->loop) break;
                c.position = std::fmod(c.position, total);
            }
            const auto s = static_cast<size_t>(c.position);
            const float left = data[s * ch];
            const float right = ch > 1 ? data[s * ch + 1] : left;
            out[2 * static_cast<size_t>(i)] += left * p->volume;
            out[2 * static_cast<size_t>(i) + 1] += right * p->volume;
            c.position += step;
        }
    }
    // Clipping comes after the sum, because several players together can exceed the range even
    // when each alone does not.
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
}

}  // namespace pl
