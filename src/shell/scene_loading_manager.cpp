/*
 * Waits for the progress store, frees unused memory, then loads the stored scene while the bar
 * follows its progress. A name with no scene falls back to the main menu.
 */
#include "shell/scene_loading_manager.h"

#include "platform/core/log.h"
#include "shell/data_control_manager.h"
#include "shell/scene_names.h"

namespace pl {

void SceneLoadingManager::onStarted() { startTask(ILoadScene()); }

Task SceneLoadingManager::ILoadScene() {
    while (!DataControlManager::Instance) co_await wait::endOfFrame();
    engine().unloadUnusedAssets();
    engine().collectGarbage();
    co_await wait::seconds(1.0f);
    if (imgLoadBarFill) imgLoadBarFill->fillAmount = 0;
    load_ = startLoad();
    // With nothing to load, the task ends and the bar stays at 0.
    if (!load_) co_return;
    while (!load_->isDone) {
        if (imgLoadBarFill) imgLoadBarFill->fillAmount = load_->progress;
        co_await wait::endOfFrame();
    }
}

std::shared_ptr<SceneLoad> SceneLoadingManager::startLoad() {
    const std::string& name = DataControlManager::Instance->strLoadSceneName;
    if (engine().hasScene(name)) return engine().loadSceneAsync(name);
    // A misspelt button target (or the store's default) would otherwise leave the child on a
    // loading bar for ever.
    if (name == kMainmenuScene || !engine().hasScene(kMainmenuScene)) {
        // Reached when the main menu is itself the missing scene or cannot replace it; null tells
        // ILoadScene to stop.
        Log::error("LoadAndMemoryClear: there is no scene \"" + name + "\" and no " + kMainmenuScene + " to open instead");
        return nullptr;
    }
    Log::error("LoadAndMemoryClear: there is no scene \"" + name + "\"; opening " + kMainmenuScene + " instead");
    return engine().loadSceneAsync(kMainmenuScene);
}

}  // namespace pl
