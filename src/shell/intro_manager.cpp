/*
 * Plays the intro film and leaves for the main menu, whether the film ends or the player skips it.
 * Both ways meet in BTNFUNC_VideoSkip, which stops the film, stores the target scene's name and
 * opens the loader scene.
 */
#include "shell/intro_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/data_control_manager.h"
#include "shell/scene_names.h"

namespace pl {

void IntroManager::onCreated() { claimInstance(this); }

void IntroManager::onDestroyed() {
    releaseInstance(this);
}

void IntroManager::onStarted() { PlayVideo(); }

void IntroManager::PlayVideo() {
    if (!videoPlayerIntro) {
        Log::error("IntroManager: no intro film player");
        return;
    }
    videoPlayerIntro->gameObject().setActive(true);
    // The listener is added once, so calling PlayVideo again does not make one film end trigger
    // several scene changes.
    if (!subscribed_) {
        videoPlayerIntro->loopPointReached.addListener([this](VideoPlayer& source) { looped(source); });
        subscribed_ = true;
    }
    videoPlayerIntro->play();
}

void IntroManager::looped(VideoPlayer&) { BTNFUNC_VideoSkip(); }

void IntroManager::BTNFUNC_VideoSkip() {
    if (goLoading) goLoading->setActive(true);
    if (videoPlayerIntro) {
        videoPlayerIntro->stop();
        videoPlayerIntro->gameObject().setActive(false);
    }
    // Written before the loader scene opens, as that scene reads its target from here.
    if (auto* store = DataControlManager::Instance) store->strLoadSceneName = kMainmenuScene;
    engine().loadScene(kLoaderScene);
}

}  // namespace pl
