#pragma once
// The microphone as the behaviours see it: recording into a clip that fills as time passes.
// Provided as a service (Engine::provide<Microphone>); the empty device name is the default
// device.
#include <string>
#include <vector>

#include "platform/media/sound_clip.h"

namespace pl {

class Microphone {
public:
    virtual ~Microphone() = default;
    virtual std::vector<std::string> devices() const = 0;
    // A new mono clip of lengthSec x frequency samples that the recording fills; when looping
    // it wraps to the start, otherwise recording ends once it is full. None when the device
    // does not exist or cannot start (logged).
    virtual SoundClipRef start(const std::string& deviceName, bool loop, int lengthSec, int frequency) = 0;
    virtual void end(const std::string& deviceName) = 0;
    virtual bool isRecording(const std::string& deviceName) const = 0;
    // Where the next sample goes, in samples.
    virtual int getPosition(const std::string& deviceName) const = 0;
    // Counts the times a microphone was plugged in or taken away, so that what depends on
    // devices() can look again only when it may have changed.
    int deviceChanges() const { return deviceChanges_; }

protected:
    void countDeviceChange() { ++deviceChanges_; }

private:
    int deviceChanges_ = 0;
};

// The filling of a recording clip, shared by every microphone.
class RecordingBuffer {
public:
    // A new mono clip of lengthSec x frequency samples for a recording; none (logged) for a
    // request no clip should hold: no length or rate, or more than an hour at 48 kHz.
    static SoundClipRef newClip(int lengthSec, int frequency);
    void begin(SoundClipRef clip, bool loop);
    // Appends samples; false once a non-looping clip is full.
    bool append(const float* samples, size_t count);
    void finish() { recording_ = false; }
    bool recording() const { return recording_; }
    int position() const { return position_; }
    const SoundClipRef& clip() const { return clip_; }

private:
    SoundClipRef clip_;
    bool loop_ = false;
    bool recording_ = false;
    int position_ = 0;
};

}  // namespace pl
