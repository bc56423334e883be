#include "shell/intro_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/progress_store.h"
#include "shell/scene_names.h"

namespace pl {

void IntroManager::onCreated() { claimInstance(this); }

void IntroManager::onDestroyed() { releaseInstance(this); }

void IntroManager::onStarted() { playVideo(); }

void IntroManager::playVideo() {
    if (!videoPlayerIntro) {
        Log::error("IntroManager: no intro film player");
        return;
    }
    videoPlayerIntro->gameObject().setActive(true);
    if (!subscribed_) {
        videoPlayerIntro->loopPointReached.addListener([this](VideoPlayer& source) { looped(source); });
        subscribed_ = true;
    }
    videoPlayerIntro->play();
}

void IntroManager::looped(VideoPlayer&) { onVideoSkipPressed(); }

void IntroManager::onVideoSkipPressed() {
    if (loading) loading->setActive(true);
    if (videoPlayerIntro) {
        videoPlayerIntro->stop();
        videoPlayerIntro->gameObject().setActive(false);
    }
    if (auto* store = ProgressStore::instance) store->sceneToLoad = kMainmenuScene;
    engine().loadScene(kLoaderScene);
}

}  // namespace pl
