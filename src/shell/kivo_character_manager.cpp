#include "shell/kivo_character_manager.h"

#include "content/course_selection.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void KivoCharacterManager::onCreated() {
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
}

void KivoCharacterManager::onDestroyed() { releaseInstance(this); }

void KivoCharacterManager::characterTalkAnim(bool talking) {
    const int step = selectedStep();
    const int index = step - 1;
    if (index < 0 || index >= static_cast<int>(kivoCharacters.size()) || !kivoCharacters[index]) {
        Log::error("KivoCharacterManager: no character for step " + std::to_string(step));
        return;
    }
    kivoCharacters[index]->doAnimation(DatabaseStepLevel::talkAnimation(step, selectedUnit(), talking));
}

}  // namespace pl
