#pragma once
// A video player: shows a video file (the film reader) on a picture at the file's frame rate,
// on the engine clock, and raises loopPointReached once when the film reaches its end.
#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/media/video_file.h"

namespace pl {

class VideoPlayer : public Behaviour, public FramePoller {
public:
    std::string url;  // the video file
    bool playOnAwake = false;
    bool isLooping = false;
    // Made at the film's size on the first play when not set.
    PictureRef targetPicture;

    // The end of the film (every end when looping).
    Event<VideoPlayer&> loopPointReached;

    ~VideoPlayer() override;

    // Opens the file; false (logged) when it cannot be read.
    bool prepare();
    bool isPrepared() const { return film_.isOpened(); }
    // From the start, or on from where a pause left it.
    void play();
    void pause();
    // Back to the start; the picture keeps the last frame shown.
    void stop();
    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }
    double frameRate() const { return fps_; }
    long long frameCount() const { return frameCount_; }
    // The frame on show, -1 before the first.
    long long frame() const { return shown_; }
    double time() const;

    void poll() override;
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    bool readNext();
    void rewind();

    FilmReader film_;
    cv::Mat bgr_, rgba_;
    double fps_ = 0;
    long long frameCount_ = 0;
    long long shown_ = -1;
    bool playing_ = false;
    bool paused_ = false;
    double startTime_ = 0, pausedAt_ = 0;
    Engine* registeredWith_ = nullptr;
};

}  // namespace pl
