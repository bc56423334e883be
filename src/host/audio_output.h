#pragma once
// Desktop sound: an SDL2 audio device fed once per engine frame with the mix of every playing
// audio player, keeping a few frames queued ahead.
#include <cstdint>
#include <vector>

#include "host/audio_mixer.h"
#include "platform/core/engine.h"

namespace pl {

class AudioOutput : public FramePoller {
public:
    AudioOutput() = default;
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default output and polls with the engine; false (one log line) without one,
    // and the app runs on silently.
    bool open(Engine& engine);
    void close();
    bool isOpen() const { return device_ != 0; }
    void poll() override;

    // How far ahead the device is fed.
    double latencySeconds = 0.06;

private:
    std::uint32_t device_ = 0;
    Engine* engine_ = nullptr;
    AudioMixer mixer_;
    std::vector<float> buffer_;
};

}  // namespace pl
