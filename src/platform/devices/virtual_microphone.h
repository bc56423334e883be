#pragma once
// The headless microphone: one device whose "voice" is a sound clip chosen by the test or the
// demo (silence when none), heard from the start of each recording and in step with the
// engine's clock: after t seconds a recording holds t x frequency samples. Tests can take it away
// and plug it in again, as a child does with a headset.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/devices/microphone.h"

namespace pl {

class VirtualMicrophone : public Microphone, public FramePoller {
public:
    std::string name = "Virtual Microphone";
    // What the microphone hears, mono-mixed and resampled to the recording's rate; loops.
    SoundClipRef voice;

    explicit VirtualMicrophone(Engine& engine);
    ~VirtualMicrophone() override;

    std::vector<std::string> devices() const override;
    SoundClipRef start(const std::string& deviceName, bool loop, int lengthSec, int frequency) override;
    void end(const std::string& deviceName) override;
    bool isRecording(const std::string& deviceName) const override;
    int getPosition(const std::string& deviceName) const override;

    void poll() override;

    // Taken away, the device list is empty, a running recording ends with what it heard and no
    // new one starts.
    void unplug();
    void plugIn();
    bool pluggedIn() const { return pluggedIn_; }

private:
    bool known(const std::string& deviceName) const { return pluggedIn_ && (deviceName.empty() || deviceName == name); }
    float voiceSample(long long index, int frequency) const;

    Engine& engine_;
    bool pluggedIn_ = true;
    RecordingBuffer buffer_;
    double startTime_ = 0;
    long long heard_ = 0;
    std::vector<float> scratch_;
};

}  // namespace pl
