#pragma once
// The intro scene: plays the intro film; skipping it or its end opens the main menu through
// the loader.
#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/video_player.h"

namespace pl {

class IntroManager : public Behaviour, public SingleInstance<IntroManager> {
public:
    VideoPlayer* videoPlayerIntro = nullptr;
    GameObject* loading = nullptr;

    void playVideo();
    void onVideoSkipPressed();
    void looped(VideoPlayer& source);

    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    bool subscribed_ = false;
};

}  // namespace pl
