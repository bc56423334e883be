/*
 * Records from an SDL capture device into a sound clip, with no audio callback: SDL queues the
 * samples and poll(), registered with the engine, moves them into buffer_. start() opens the
 * device, and end(), a lost device or a full non-looping buffer closes it. device_ is zero
 * whenever nothing is open, and one recording runs at a time.
 */
#include "host/microphone_sdl.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace pl {

SdlMicrophone::SdlMicrophone(Engine& engine) : engine_(engine) {
    audioReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioReady_) Log::info(std::string("no sound system for a microphone: ") + SDL_GetError());
    engine_.addPoller(this);
}

SdlMicrophone::~SdlMicrophone() {
    // Leaves the poller list first, so the engine cannot call a half-destroyed object. The device
    // must close before the audio subsystem it belongs to.
    engine_.removePoller(this);
    closeDevice();
    if (audioReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> SdlMicrophone::devices() const {
    std::vector<std::string> names;
    if (!audioReady_) return names;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

SoundClipRef SdlMicrophone::start(const std::string& deviceName, bool loop, int lengthSec, int frequency) {
    // A running recording ends here even if the new one then fails to start.
    closeDevice();
    SoundClipRef clip = RecordingBuffer::newClip(lengthSec, frequency);
    if (!clip) return nullptr;
    const std::vector<std::string> names = devices();
    if (names.empty()) {
        Log::error("microphone not found: " + (deviceName.empty() ? std::string("(default)") : deviceName));
        return nullptr;
    }
    // Leaving the callback null is what makes SDL queue the captured samples for SDL_DequeueAudio.
    SDL_AudioSpec want{}, have{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    // Rate and format are converted by SDL, so the clip gets exactly what was asked for.
    device_ = SDL_OpenAudioDevice(deviceName.empty() ? nullptr : deviceName.c_str(), 1, &want, &have, 0);
    if (!device_) {
        Log::error("microphone could not be started: " + deviceName + ": " + SDL_GetError());
        return nullptr;
    }
    deviceName_ = deviceName;
    buffer_.begin(clip, loop);
    // SDL opens devices paused, so capture begins only once buffer_ has its clip.
    SDL_PauseAudioDevice(device_, 0);
    return clip;
}

void SdlMicrophone::closeDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    buffer_.finish();
}

void SdlMicrophone::end(const std::string& deviceName) {
    if (deviceName.empty() || deviceName == deviceName_) {
        poll();  // what was said up to now is kept
        closeDevice();
    }
}

bool SdlMicrophone::isRecording(const std::string& deviceName) const {
    return device_ && (deviceName.empty() || deviceName == deviceName_) && buffer_.recording();
}

int SdlMicrophone::getPosition(const std::string& deviceName) const {
    return (deviceName.empty() || deviceName == deviceName_) ? buffer_.position() : 0;
}

void SdlMicrophone::deviceEvent(bool added, std::uint32_t which) {
    // SDL gives a device index when one is added and an opened id when one is removed, so only a
    // removal is compared with device_.
    if (!added && device_ && which == device_) {
        poll();
        closeDevice();
    }
    countDeviceChange();
}

void SdlMicrophone::poll() {
    if (!device_) return;
    const Uint32 bytes = SDL_GetQueuedAudioSize(device_);
    if (bytes == 0) return;
    // Mono float samples: 4096 queued bytes make 1024 samples.
    scratch_.resize(bytes / sizeof(float));
    const Uint32 got = SDL_DequeueAudio(device_, scratch_.data(), static_cast<Uint32>(scratch_.size() * sizeof(float)));
    if (!buffer_.append(scratch_.data(), got / sizeof(float))) {
        // A full, non-looping buffer: the recording is over.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

}  // namespace pl
