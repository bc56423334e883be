/*
 * Fills a clip's sample array in place from arriving blocks; begin resets the write position, and
 * append wraps round or ends the recording at the clip's end.
 */
#include "platform/devices/microphone.h"

#include <algorithm>

namespace pl {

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
        if (position_ >= total) {
            if (!loop_) {
                recording_ = false;
                return false;
            }
            position_ = 0;
        }
        data[static_cast<size_t>(position_++)] = samples[i];
    }
    // A block that exactly fills the clip ends the recording here, without waiting for another
    // append.
    if (position_ >= total && !loop_) recording_ = false;
    return recording_;
}

}  // namespace pl
