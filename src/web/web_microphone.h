#pragma once
// The microphone the page hears (getUserMedia audio): its samples, at the page's rate, are
// resampled to the recording's rate and appended once per frame. Refused or absent, the
// recording hears silence and the log says so once.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/devices/microphone.h"

namespace pl {

class WebMicrophone : public Microphone, public FramePoller {
public:
    explicit WebMicrophone(Engine& engine);
    ~WebMicrophone() override;
    WebMicrophone(const WebMicrophone&) = delete;
    WebMicrophone& operator=(const WebMicrophone&) = delete;

    std::vector<std::string> devices() const override { return {kName}; }
    SoundClipRef start(const std::string& deviceName, bool loop, int lengthSec, int frequency) override;
    void end(const std::string& deviceName) override;
    bool isRecording(const std::string& deviceName) const override;
    int getPosition(const std::string& deviceName) const override;
    void poll() override;

    static constexpr const char* kName = "Microphone";

private:
    bool mine(const std::string& name) const { return name.empty() || name == kName; }
    void stop();

    Engine& engine_;
    RecordingBuffer buffer_;
    int frequency_ = 0;
    double phase_ = 0;  // position between the last two page samples, in page samples
    float last_ = 0;
    double silenceFrom_ = -1;  // engine time silence started to be recorded (refused microphone)
    bool saidSilent_ = false;
    std::vector<float> scratch_;
};

}  // namespace pl
