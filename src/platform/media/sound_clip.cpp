#include "platform/media/sound_clip.h"

#include <sndfile.h>

#include <algorithm>

namespace pl {

namespace {
// An hour of stereo at 48 kHz: nothing in a course is longer, a hostile file must not exhaust memory.
constexpr sf_count_t kMaxFrames = 48000LL * 3600;
}  // namespace

SoundClip::SoundClip(std::string n, int samples, int channels, int frequency, bool stream)
    : name(std::move(n)),
      samples_(std::max(0, samples)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)),
      stream_(stream),
      data_(static_cast<size_t>(samples_) * channels_, 0.0f) {}

bool SoundClip::getData(std::vector<float>& out, int offsetSamples) const {
    if (data_.empty() || offsetSamples < 0) return false;
    size_t start = static_cast<size_t>(offsetSamples % std::max(1, samples_)) * channels_;
    for (size_t i = 0; i < out.size(); ++i) out[i] = data_[(start + i) % data_.size()];
    return true;
}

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
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1 || info.frames < 0 || info.frames > kMaxFrames) {
        sf_close(f);
        return nullptr;
    }
    auto clip = std::make_shared<SoundClip>(name, static_cast<int>(info.frames), info.channels, info.samplerate);
    sf_count_t got = sf_readf_float(f, clip->data().data(), info.frames);
    sf_close(f);
    if (got < info.frames) std::fill(clip->data().begin() + got * info.channels, clip->data().end(), 0.0f);
    return clip;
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
