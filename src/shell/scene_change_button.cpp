/*
 * Plays the click, stops the music, then stores the target scene's name and opens the loader
 * scene, which reads it.
 */
#include "shell/scene_change_button.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/data_control_manager.h"
#include "shell/scene_names.h"
#include "shell/sound_manager.h"

namespace pl {

void SceneChangeButton::OnPointerClick(const PressEvent&) {
    if (auto* sound = SoundManager::Instance) {
        sound->SoundPlay(SoundData::BUTTON_CLICK);
        sound->BGMStop();
    }
    if (strChangeSceneManu.empty()) {
        Log::error("Plz Input Scene Name");
        return;
    }
    // The next line uses the store unchecked, so it relies on this returning true when the store
    // is missing.
    if (fallBackToIntroWithout(DataControlManager::Instance != nullptr, "SceneChangeButton")) return;
    DataControlManager::Instance->strLoadSceneName = strChangeSceneManu;
    engine().loadScene(kLoaderScene);
}

}  // namespace pl
