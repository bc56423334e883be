/*
 * Fills a recording's clip from a voice clip in step with the engine's clock. On each poll, the
 * whole samples due since start are compared with those already written and the difference is
 * appended, so uneven polls still give a gapless recording. The calls that take a device name
 * share one check, which fails for every name while the device is unplugged and takes an empty
 * name as this device.
 */
#include "platform/devices/virtual_microphone.h"

#include <cmath>

#include "platform/core/log.h"

namespace pl {

VirtualMicrophone::VirtualMicrophone(Engine& engine) : engine_(engine) { engine_.addPoller(this); }

VirtualMicrophone::~VirtualMicrophone() { engine_.removePoller(this); }

std::vector<std::string> VirtualMicrophone::devices() const {
    if (!pluggedIn_) return {};
    return {name};
}

void VirtualMicrophone::unplug() {
    if (!pluggedIn_) return;
    poll();  // what was heard up to now stays in the clip
    buffer_.finish();
    pluggedIn_ = false;
    countDeviceChange();
}

void VirtualMicrophone::plugIn() {
    if (pluggedIn_) return;
    pluggedIn_ = true;
    countDeviceChange();
}

SoundClipRef VirtualMicrophone::start(const std::string& deviceName, bool loop, int lengthSec, int frequency) {
    if (!known(deviceName)) {
        Log::error("microphone not found: " + deviceName);
        return nullptr;
    }
    SoundClipRef clip = RecordingBuffer::newClip(lengthSec, frequency);
    if (!clip) return nullptr;
    buffer_.begin(clip, loop);
    startTime_ = engine_.timeExact();
    heard_ = 0;
    return clip;
}

void VirtualMicrophone::end(const std::string& deviceName) {
    if (known(deviceName)) buffer_.finish();
}

bool VirtualMicrophone::isRecording(const std::string& deviceName) const {
    return known(deviceName) && buffer_.recording();
}

int VirtualMicrophone::getPosition(const std::string& deviceName) const {
    return known(deviceName) ? buffer_.position() : 0;
}

float VirtualMicrophone::voiceSample(long long index, int frequency) const {
    if (!voice || voice->samples() == 0) return 0.0f;
    // Multiplying before dividing rounds only once: for a 44100 Hz voice and a 16000 Hz recording,
    // index 2 reads sample 88200 / 16000 = 5. The remainder makes the voice loop.
    const long long src = index * voice->frequency() / frequency % voice->samples();
    const int ch = voice->channels();
    float sum = 0;
    for (int c = 0; c < ch; ++c) sum += voice->data()[static_cast<size_t>(src) * ch + c];
    return sum / static_cast<float>(ch);
}

void VirtualMicrophone::poll() {
    if (!buffer_.recording()) return;
    const int frequency = buffer_.clip()->frequency();
    // The 1e-6 keeps a product that falls just short of a whole number from losing a sample:
    // 1599.9999999 still counts as 1600.
    const auto due = static_cast<long long>(std::floor((engine_.timeExact() - startTime_) * frequency + 1e-6));
    if (due <= heard_) return;
    scratch_.resize(static_cast<size_t>(due - heard_));
    for (size_t i = 0; i < scratch_.size(); ++i)
        scratch_[i] = voiceSample(heard_ + static_cast<long long>(i), frequency);
    heard_ = due;
    buffer_.append(scratch_.data(), scratch_.size());
}

}  // namespace pl
