/*
 * Starts loading the intro scene and copies the load's progress to the bar each frame.
 */
#include "shell/startup_loader.h"

#include "shell/scene_names.h"

namespace pl {

void StartupLoader::onStarted() { async_ = engine().loadSceneAsync(kIntroScene); }

void StartupLoader::onFrame() {
    if (async_ && loadingProgressImage) loadingProgressImage->fillAmount = async_->progress;
}

}  // namespace pl
