#pragma once
// Desktop microphone: SDL2 audio capture into the recording clip, drained once per frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/devices/microphone.h"

namespace pl {

class SdlMicrophone : public Microphone, public FramePoller {
public:
    explicit SdlMicrophone(Engine& engine);
    ~SdlMicrophone() override;
    SdlMicrophone(const SdlMicrophone&) = delete;
    SdlMicrophone& operator=(const SdlMicrophone&) = delete;

    // Whether SDL's sound system started; without it no microphone can ever be found.
    bool ready() const { return audioReady_; }
    // Empty when the machine has no microphone (or no sound system at all).
    std::vector<std::string> devices() const override;
    SoundClipRef start(const std::string& deviceName, bool loop, int lengthSec, int frequency) override;
    void end(const std::string& deviceName) override;
    bool isRecording(const std::string& deviceName) const override;
    int getPosition(const std::string& deviceName) const override;
    void poll() override;
    // SDL said a capture device came or went (`which`: the opened device's id when one went).
    // A recording whose device went ends with what it heard.
    void deviceEvent(bool added, std::uint32_t which);

private:
    void closeDevice();

    Engine& engine_;
    bool audioReady_ = false;
    std::uint32_t device_ = 0;
    std::string deviceName_;
    RecordingBuffer buffer_;
    std::vector<float> scratch_;
};

}  // namespace pl
