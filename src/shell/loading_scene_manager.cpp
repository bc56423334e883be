/*
 * Starts the intro scene's background load once, then copies its progress into the bar every
 * frame.
 */
#include "shell/loading_scene_manager.h"

#include "shell/scene_names.h"

namespace pl {

void LoadingSceneManager::onStarted() { async_ = engine().loadSceneAsync(kIntroScene); }

void LoadingSceneManager::onFrame() {
    if (async_ && imageLoadingProgress) imageLoadingProgress->fillAmount = async_->progress;
}

}  // namespace pl
