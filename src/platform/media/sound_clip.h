#pragma once
// A sound clip: interleaved float samples with its asset name.
#include <memory>
#include <string>
#include <vector>

namespace pl {

class SoundClip {
public:
    std::string name;  // the asset name

    SoundClip() = default;
    // A new clip of `samples` sample frames, silent.
    SoundClip(std::string name, int samples, int channels, int frequency, bool stream = false);
    // A clip of these interleaved samples (a partial last frame is dropped).
    SoundClip(std::string name, std::vector<float> interleaved, int channels, int frequency);

    int samples() const { return samples_; }  // sample frames (per channel)
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    bool streamed() const { return stream_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }

    // Reads from an offset (in sample frames) into out: out.size() values, interleaved;
    // past the end reads wrap to the start, as a looping recording does.
    bool getData(std::vector<float>& out, int offsetSamples) const;
    bool setData(const std::vector<float>& in, int offsetSamples);
    const std::vector<float>& data() const { return data_; }
    std::vector<float>& data() { return data_; }

private:
    int samples_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    bool stream_ = false;
    std::vector<float> data_;
};

using SoundClipRef = std::shared_ptr<SoundClip>;

// Course clips are speech, chants and music of a few minutes, mono or stereo; a file beyond
// these is refused before its samples are kept (its header may claim anything).
inline constexpr int kMaxClipChannels = 2;
inline constexpr long long kMaxClipFrames = 48000LL * 3600;     // an hour at 48 kHz
inline constexpr long long kMaxClipDecodedBytes = 256LL << 20;  // 23 min of stereo at 48 kHz

// WAV, OGG or FLAC (anything libsndfile reads); none on failure.
SoundClipRef readSoundFile(const std::string& file, const std::string& name);
// 16-bit PCM WAV.
bool writeWavFile(const std::string& file, const SoundClip& clip);

}  // namespace pl
