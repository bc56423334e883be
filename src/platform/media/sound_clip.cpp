/*
 * Holds interleaved float samples, reads and writes them as a ring, and moves them to and from
 * disk through libsndfile. The constructors raise channels and rate to at least 1 and size the
 * buffer to samples_ * channels_, which the wrapping index in getData and setData relies on.
 * Loading checks the header against the limits before any sample is decoded.
 */
#include "platform/media/sound_clip.h"

#include <sndfile.h>

#include <algorithm>

namespace pl {

SoundClip::SoundClip(std::string n, int samples, int channels, int frequency, bool stream)
    : name(std::move(n)),
      samples_(std::max(0, samples)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)),
      stream_(stream),
      data_(static_cast<size_t>(samples_) * channels_, 0.0f) {}

// Members are initialised in the order the class declares them, samples_ before data_, so the size
// is taken before the vector is moved away. Seven values in stereo give 3 frames, and the resize
// leaves 6 values.
SoundClip::SoundClip(std::string n, std::vector<float> interleaved, int channels, int frequency)
    : name(std::move(n)),
      samples_(static_cast<int>(interleaved.size() / std::max(1, channels))),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)),
      data_(std::move(interleaved)) {
    data_.resize(static_cast<size_t>(samples_) * channels_);
}

bool SoundClip::getData(std::vector<float>& out, int offsetSamples) const {
    if (data_.empty() || offsetSamples < 0) return false;
    // With 4 stereo frames, offset 5 becomes frame 1 and start 2, and the copy wraps after the 8th
    // value.
    size_t start = static_cast<size_t>(offsetSamples % std::max(1, samples_)) * channels_;
    for (size_t i = 0; i < out.size(); ++i) out[i] = data_[(start + i) % data_.size()];
    return true;
}

// Wraps as getData does, so input longer than the clip overwrites its own first values.
bool SoundClip::setData(const std::vector<float>& in, int offsetSamples) {
    if (data_.empty() || offsetSamples < 0) return false;
    size_t start = static_cast<size_t>(offsetSamples % std::max(1, samples_)) * channels_;
    for (size_t i = 0; i < in.size(); ++i) data_[(start + i) % data_.size()] = in[i];
    return true;
}

SoundClipRef readSoundFile(const std::string& file, const std::string& name) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return nullptr;
    // The channel test keeps zero out of the division. In stereo the byte limit gives 268435456 /
    // 8 = 33554432 frames, below kMaxClipFrames, so it decides.
    const long long maxFrames =
        info.channels >= 1
            ? std::min(kMaxClipFrames, kMaxClipDecodedBytes / (info.channels * static_cast<long long>(sizeof(float))))
            : 0;
    if (info.channels < 1 || info.channels > kMaxClipChannels || info.samplerate < 1 || info.frames < 0 ||
        info.frames > maxFrames) {
        sf_close(f);
        return nullptr;
    }
    // Grown as samples really decode: a header's frame count is a claim, not a size to allocate.
    constexpr sf_count_t kChunkFrames = 1 << 16;
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(std::min<sf_count_t>(info.frames, kChunkFrames)) * info.channels);
    sf_count_t total = 0;
    while (total < info.frames) {
        const sf_count_t want = std::min<sf_count_t>(kChunkFrames, info.frames - total);
        // Room comes first because libsndfile writes straight into the vector; total counts only
        // the frames that arrived.
        samples.resize(static_cast<size_t>(total + want) * info.channels);
        const sf_count_t got = sf_readf_float(f, samples.data() + total * info.channels, want);
        if (got <= 0) break;
        total += got;
    }
    sf_close(f);
    samples.resize(static_cast<size_t>(total) * info.channels);  // a file that ends early is as long as it is
    return std::make_shared<SoundClip>(name, std::move(samples), info.channels, info.samplerate);
}

bool writeWavFile(const std::string& file, const SoundClip& clip) {
    SF_INFO info{};
    info.channels = clip.channels();
    info.samplerate = clip.frequency();
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_count_t n = sf_writef_float(f, clip.data().data(), clip.samples());
    sf_close(f);
    return n == clip.samples();
}

}  // namespace pl
