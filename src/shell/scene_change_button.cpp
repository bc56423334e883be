/*
 * Plays the click, stops the music, then records the target scene and opens the loader scene.
 */
#include "shell/scene_change_button.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/progress_store.h"
#include "shell/scene_names.h"
#include "shell/sound_manager.h"

namespace pl {

void SceneChangeButton::onPointerClick(const PressEvent&) {
    if (auto* sound = SoundManager::instance) {
        sound->soundPlay(SoundData::ButtonClick);
        sound->stopBGM();
    }
    if (targetScene.empty()) {
        Log::error("Plz Input Scene Name");
        return;
    }
    // True means the store is missing and the fallback has taken over, so the store must not be
    // used below.
    if (fallBackToIntroWithout(ProgressStore::instance != nullptr, "SceneChangeButton")) return;
    // Set before the loader scene opens, because SceneLoader takes the name from the store.
    ProgressStore::instance->sceneToLoad = targetScene;
    engine().loadScene(kLoaderScene);
}

}  // namespace pl
