#pragma once
// Sound out through the page's Web Audio: every frame the playing players are mixed a little
// ahead of the page's playback clock and queued there.
#include <vector>

#include "host/audio_mixer.h"
#include "platform/core/engine.h"

namespace pl {

class WebAudio : public FramePoller {
public:
    explicit WebAudio(Engine& engine);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;
    void poll() override;
    // Kept above one frame of a slow device, below what a child hears as late.
    double latencySeconds = 0.12;

private:
    Engine& engine_;
    AudioMixer mixer_;
    std::vector<float> buffer_;
};

}  // namespace pl
