/*
 * Runs the loading screen as one task: wait for the progress store, free memory, pause, wait for
 * the selected step's files, then load the target scene while the bar follows its progress.
 * stepArrival() and startLoad() are the two stages that can meet missing content; the first waits
 * for it, the second opens the main menu instead.
 */
#include "shell/scene_loader.h"

#include <algorithm>

#include "content/content_pack.h"
#include "content/image_database.h"
#include "platform/core/log.h"
#include "platform/devices/pack_arrival.h"
#include "shell/progress_store.h"
#include "shell/scene_names.h"

namespace pl {

void SceneLoader::onStarted() { startTask(loadSceneTask()); }

Task SceneLoader::loadSceneTask() {
    while (!ProgressStore::instance) co_await wait::endOfFrame();
    engine().unloadUnusedAssets();
    engine().collectGarbage();
    co_await wait::seconds(1.0f);
    co_await stepArrival(ProgressStore::instance->currentStep);
    // The wait for the step may have left the bar partly filled, so it is emptied before it shows
    // the scene load.
    if (loadBarFillImage) loadBarFillImage->fillAmount = 0;
    load_ = startLoad();
    // With no scene to open there is nothing to follow, and the task ends with the bar at 0.
    if (!load_) co_return;
    while (!load_->isDone) {
        if (loadBarFillImage) loadBarFillImage->fillAmount = load_->progress;
        co_await wait::endOfFrame();
    }
}

// Returns at once without a PackArrival service. Otherwise it asks for the step to be hurried,
// checks once per frame until it is here, and puts the earlier text back.
Task SceneLoader::stepArrival(int step) {
    auto* arrival = engine().service<PackArrival>();
    if (!arrival) co_return;
    if (!arrival->stepArrived(step)) {
        arrival->hurry(step);
        Log::info("LoadAndMemoryClear: step " + std::to_string(step) + " is still on its way");
        const std::string said = loadText ? loadText->text : std::string();
        if (loadText) loadText->text = "Step " + std::to_string(step) + " is on its way...";
        while (!arrival->stepArrived(step)) {
            if (loadBarFillImage) loadBarFillImage->fillAmount = arrival->stepProgress(step);
            co_await wait::endOfFrame();
        }
        if (loadText) loadText->text = said;
    }
    auto* catalogue = ImageDatabase::instance;
    auto* loader = engine().service<AssetLoader>();
    // A step still listed as waiting has its image records read now, before the target scene
    // loads. Without a catalogue the list is empty and nothing is read.
    const auto& waiting = catalogue ? catalogue->waitingSteps : std::vector<int>{};
    if (loader && std::find(waiting.begin(), waiting.end(), step) != waiting.end())
        readImageDatabaseStep(*loader, *catalogue, step);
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
