#pragma once
// Mixes every playing audio player into interleaved stereo float samples. Each player keeps a
// cursor into its clip that follows what was mixed, pulled back to the player's clock position
// when the two drift apart (a pause, a restart, a stalled device).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/media/audio_player.h"

namespace pl {

class AudioMixer {
public:
    explicit AudioMixer(int outputRate = 48000) : rate_(outputRate) {}
    int rate() const { return rate_; }
    // `frames` stereo frames into out (resized), clipped to -1..1.
    void mix(const std::vector<AudioPlayer*>& players, int frames, std::vector<float>& out);

private:
    struct Cursor {
        std::uint64_t playId = 0;
        double position = 0;  // in clip samples
    };
    int rate_;
    std::unordered_map<const AudioPlayer*, Cursor> cursors_;
};

}  // namespace pl
