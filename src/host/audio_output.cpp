/*
 * Opens an SDL device without a callback and fills its queue from poll(), so mixing happens on the
 * thread that polls. A successful open() registers the object with the engine, and close() undoes
 * this, so the engine must still exist when an open output is closed or destroyed.
 */
#include "host/audio_output.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace pl {

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open(Engine& engine) {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("no sound: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = mixer_.rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // The final 0 allows no format changes: SDL converts for the hardware itself, so the mixer's
    // rate and float stereo stay valid.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Log::error(std::string("no sound: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; without this call the queue would never drain.
    SDL_PauseAudioDevice(device_, 0);
    engine_ = &engine;
    engine_->addPoller(this);
    Log::info(std::string("sound output: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return true;
}

void AudioOutput::close() {
    if (!device_) return;
    // Unregistering comes first, so the engine no longer holds a pointer to an output that may be
    // about to be destroyed.
    if (engine_) engine_->removePoller(this);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    engine_ = nullptr;
}

void AudioOutput::poll() {
    if (!device_) return;
    const int bytesPerFrame = 2 * static_cast<int>(sizeof(float));
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / bytesPerFrame;
    // At 48000 Hz and 0.06 seconds the target is 2880 frames; with 2000 still queued, 880 are
    // mixed.
    const int target = static_cast<int>(latencySeconds * mixer_.rate());
    if (queued >= target) return;
    mixer_.mix(AudioPlayer::all(), target - queued, buffer_);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace pl
