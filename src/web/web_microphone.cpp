/*
 * Records the page's microphone into a sound clip, converting the sample rate on the way. start()
 * prepares the clip and asks the page to listen; each poll then moves the waiting samples, or
 * silence after a refusal, into the recording buffer. Recording ends through end(), a new start(),
 * the destructor, or when the buffer accepts no more.
 */
#include "web/web_microphone.h"

#include "platform/core/log.h"
#include "web/page_bridge.h"

namespace pl {

WebMicrophone::WebMicrophone(Engine& engine) : engine_(engine) { engine_.addPoller(this); }

WebMicrophone::~WebMicrophone() {
    engine_.removePoller(this);
    stop();
}

SoundClipRef WebMicrophone::start(const std::string& deviceName, bool loop, int lengthSec, int frequency) {
    stop();
    if (!mine(deviceName)) {
        Log::error("microphone not found: " + deviceName);
        return nullptr;
    }
    SoundClipRef clip = RecordingBuffer::newClip(lengthSec, frequency);
    if (!clip) return nullptr;
    buffer_.begin(clip, loop);
    frequency_ = frequency;
    phase_ = 0;
    last_ = 0;
    // Silence is counted from the start, so a refusal that arrives later still fills the time
    // spent waiting for an answer.
    silenceFrom_ = engine_.timeExact();
    // Samples left from before this recording must not open the new clip.
    pageMicrophone().pending.clear();
    pageStartMicrophone();
    return clip;
}

void WebMicrophone::stop() {
    if (buffer_.recording()) pageStopMicrophone();
    buffer_.finish();
}

void WebMicrophone::end(const std::string& deviceName) {
    if (!mine(deviceName)) return;
    poll();  // what was said up to now is kept
    stop();
}

bool WebMicrophone::isRecording(const std::string& deviceName) const { return mine(deviceName) && buffer_.recording(); }

int WebMicrophone::getPosition(const std::string& deviceName) const {
    return mine(deviceName) ? buffer_.position() : 0;
}

void WebMicrophone::poll() {
    if (!buffer_.recording()) return;
    PageMicrophone& page = pageMicrophone();
    scratch_.clear();
    if (page.state < 0) {
        // Refused: the recording still fills, with silence, at the engine's pace.
        if (!saidSilent_) {
            Log::info("microphone refused or absent: recordings hear silence");
            saidSilent_ = true;
        }
        const double now = engine_.timeExact();
        const int n = static_cast<int>((now - silenceFrom_) * frequency_);
        if (n <= 0) return;
        // Moves on by whole samples only, so the rest carries over: at 16000 Hz and 60 frames a
        // second, 266.67 samples give 266 now and 267 next time.
        silenceFrom_ += static_cast<double>(n) / frequency_;
        scratch_.assign(static_cast<size_t>(n), 0.0f);
    } else {
        if (page.pending.empty()) return;
        // Linear resampling from the page's rate to the recording's.
        const double step = static_cast<double>(page.rate) / frequency_;
        const std::vector<float>& in = page.pending;
        double pos = phase_;
        while (pos < static_cast<double>(in.size())) {
            const size_t i = static_cast<size_t>(pos);
            // Each output lies between a sample and the one before it; the first sample of a block
            // uses the last one of the previous block, which avoids a click at the seam.
            const float before = i == 0 ? last_ : in[i - 1];
            const float t = static_cast<float>(pos - static_cast<double>(i));
            scratch_.push_back(before + (in[i] - before) * t);
            pos += step;
        }
        // Carries the read position into the next block: from 48000 to 16000 Hz the step is 3, so
        // a block of 4 samples is read at 0 and 3, and the next block starts at 6 - 4 = 2.
        phase_ = pos - static_cast<double>(in.size());
        last_ = in.back();
        page.pending.clear();
    }
    if (!buffer_.append(scratch_.data(), scratch_.size())) stop();
}

}  // namespace pl
