/*
 * Fills a clip with samples as they arrive, ending when it is full or wrapping to its start when
 * looping.
 */
#include "platform/devices/microphone.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace pl {

SoundClipRef RecordingBuffer::newClip(int lengthSec, int frequency) {
    // Multiplied in 64 bits so a huge request cannot overflow before the check; the limit of
    // 172,800,000 samples fits an int, as the product below needs.
    if (lengthSec <= 0 || frequency <= 0 || static_cast<long long>(lengthSec) * frequency > 48000LL * 3600) {
        Log::error("microphone recording refused: length " + std::to_string(lengthSec) + " s at " +
                   std::to_string(frequency) + " Hz");
        return nullptr;
    }
    return std::make_shared<SoundClip>("Microphone", lengthSec * frequency, 1, frequency);
}

void RecordingBuffer::begin(SoundClipRef clip, bool loop) {
    clip_ = std::move(clip);
    loop_ = loop;
    position_ = 0;
    recording_ = clip_ && clip_->samples() > 0;
}

bool RecordingBuffer::append(const float* samples, size_t count) {
    if (!recording_) return false;
    std::vector<float>& data = clip_->data();
    const int total = clip_->samples();
    for (size_t i = 0; i < count; ++i) {
        // Wrapping waits for the next sample: in a looping clip of 4 at position 3, two samples
        // land at 3 and 0.
        if (position_ >= total) {
            if (!loop_) {
                recording_ = false;
                return false;
            }
            position_ = 0;
        }
        data[static_cast<size_t>(position_++)] = samples[i];
    }
    // Ends the recording at once when the last sample exactly fills the clip.
    if (position_ >= total && !loop_) recording_ = false;
    return recording_;
}

}  // namespace pl
