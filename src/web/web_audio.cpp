/*
 * Tops up the page's sound queue to latencySeconds on each poll, mixing just the part that is
 * missing.
 */
#include "web/web_audio.h"

#include "web/page_bridge.h"

namespace pl {

WebAudio::WebAudio(Engine& engine) : engine_(engine), mixer_(pageAudioRate()) { engine_.addPoller(this); }

WebAudio::~WebAudio() { engine_.removePoller(this); }

void WebAudio::poll() {
    const double queued = pageQueuedAudioSeconds();
    if (queued >= latencySeconds) return;
    // With an empty queue, 0.12 seconds at 48000 Hz asks for 5760 frames.
    const int frames = static_cast<int>((latencySeconds - queued) * mixer_.rate());
    if (frames <= 0) return;
    mixer_.mix(AudioPlayer::all(), frames, buffer_);
    pageQueueAudio(buffer_.data(), frames);
}

}  // namespace pl
