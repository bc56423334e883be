/*
 * Plays a film against the engine clock: poll() works out which frame is due from the time since
 * startTime_, skips the ones already passed and puts the due one on the target picture. shown_ is
 * the index of the last frame taken from the reader, so it must advance with each successful grab
 * or read. Pausing and looping work by moving startTime_.
 */
#include "platform/media/video_player.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/media/matrix_bridge.h"
#include "platform/media/video_file.h"

namespace pl {

namespace {
// Films without a usable rate are shown at this one.
constexpr double kFallbackFps = 30;
}  // namespace

// onDestroyed clears registeredWith_, so the poller is removed here only if that has not run.
VideoPlayer::~VideoPlayer() {
    if (registeredWith_) registeredWith_->removePoller(this);
}

void VideoPlayer::onCreated() {
    registeredWith_ = &engine();
    registeredWith_->addPoller(this);
}

void VideoPlayer::onDestroyed() {
    if (registeredWith_) registeredWith_->removePoller(this);
    registeredWith_ = nullptr;
    film_.release();
}

void VideoPlayer::onEnabled() {
    if (playOnAwake) play();
}

void VideoPlayer::onDisabled() { stop(); }

bool VideoPlayer::prepare() {
    if (film_.isOpened()) return true;
    if (url.empty() || !film_.open(url)) {
        Log::error("video could not be opened: " + url + (film_.error().empty() ? "" : " (" + film_.error() + ")"));
        return false;
    }
    fps_ = film_.fps();
    // Written as a negated range so that NaN also falls back to 30.
    if (!(fps_ > 0 && fps_ < 1000)) fps_ = kFallbackFps;
    frameCount_ = film_.frameCount();
    shown_ = -1;
    return true;
}

void VideoPlayer::rewind() {
    // Seeking is unreliable across codecs; opening again is exact.
    film_.release();
    prepare();
}

void VideoPlayer::play() {
    if (playing_ && paused_) {
        paused_ = false;
        // Moves the start by the length of the pause: started at 10, paused at 14 and resumed at
        // 20 gives 16, so 4 seconds have still elapsed.
        startTime_ += engine().timeExact() - pausedAt_;
        return;
    }
    if (playing_) return;
    if (!prepare()) return;
    if (shown_ >= 0) rewind();
    playing_ = true;
    paused_ = false;
    startTime_ = engine().timeExact();
    readNext();  // the first frame shows at once
}

void VideoPlayer::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    pausedAt_ = engine().timeExact();
}

// The film stays open where it was; the next play() sees shown_ set and rewinds.
void VideoPlayer::stop() {
    playing_ = false;
    paused_ = false;
}

double VideoPlayer::time() const { return shown_ < 0 ? 0.0 : static_cast<double>(shown_) / fps_; }

bool VideoPlayer::readNext() {
    if (!film_.read(bgr_) || bgr_.empty()) return false;
    ++shown_;
    if (bgr_.channels() == 3)
        cv::cvtColor(bgr_, rgba_, cv::COLOR_BGR2RGBA);
    else if (bgr_.channels() == 1)
        cv::cvtColor(bgr_, rgba_, cv::COLOR_GRAY2RGBA);
    else
        cv::cvtColor(bgr_, rgba_, cv::COLOR_BGRA2RGBA);
    if (!targetPicture) targetPicture = std::make_shared<Picture>(rgba_.cols, rgba_.rows);
    if (targetPicture->width() != rgba_.cols || targetPicture->height() != rgba_.rows ||
        targetPicture->format() != PictureFormat::RGBA32)
        targetPicture->reinitialize(rgba_.cols, rgba_.rows);
    fastMatToPicture(rgba_, *targetPicture);
    return true;
}

void VideoPlayer::poll() {
    if (!playing_ || paused_ || !isActiveAndEnabled()) return;
    const double elapsed = engine().timeExact() - startTime_;
    // The small addition keeps a product such as 2.9999999 from flooring to 2 when frame 3 is due.
    const auto due = static_cast<long long>(std::floor(elapsed * fps_ + 1e-6));
    // Decoding skips frames the clock has passed; only the last one is converted.
    while (shown_ < due - 1) {
        // With frame 3 shown and 7 due, this passes over 4, 5 and 6, and readNext() shows 7.
        if (!film_.grab()) break;
        ++shown_;
    }
    if (shown_ < due && readNext()) return;
    // Getting past here means a due frame could not be read, so the last frame has had its full
    // time on show.
    if (shown_ >= due) return;
    // The film has run out.
    if (isLooping) {
        rewind();
        startTime_ = engine().timeExact();
        readNext();
    } else {
        playing_ = false;
    }
    // Raised last, so a handler that calls play() or stop() is not overridden afterwards.
    loopPointReached.invoke(*this);
}

}  // namespace pl
