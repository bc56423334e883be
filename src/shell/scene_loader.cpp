#include "shell/scene_loader.h"

#include "platform/core/log.h"
#include "shell/progress_store.h"
#include "shell/scene_names.h"

namespace pl {

void SceneLoader::onStarted() { startTask(loadSceneTask()); }

Task SceneLoader::loadSceneTask() {
    while (!ProgressStore::instance) co_await wait::endOfFrame();
    engine().unloadUnusedAssets();
    engine().collectGarbage();
    co_await wait::seconds(1.0f);
    if (loadBarFillImage) loadBarFillImage->fillAmount = 0;
    load_ = startLoad();
    if (!load_) co_return;
    while (!load_->isDone) {
        if (loadBarFillImage) loadBarFillImage->fillAmount = load_->progress;
        co_await wait::endOfFrame();
    }
}

std::shared_ptr<SceneLoad> SceneLoader::startLoad() {
    const std::string& name = ProgressStore::instance->sceneToLoad;
    if (engine().hasScene(name)) return engine().loadSceneAsync(name);
    // A misspelt button target (or the store's default) would otherwise leave the child on a
    // loading bar for ever.
    if (name == kMainmenuScene || !engine().hasScene(kMainmenuScene)) {
        Log::error("LoadAndMemoryClear: there is no scene \"" + name + "\" and no " + kMainmenuScene +
                   " to open instead");
        return nullptr;
    }
    Log::error("LoadAndMemoryClear: there is no scene \"" + name + "\"; opening " + kMainmenuScene + " instead");
    return engine().loadSceneAsync(kMainmenuScene);
}

}  // namespace pl
