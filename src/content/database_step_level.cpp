/*
 * Keeps one step record live across scene changes and picks which animation its character plays
 * for the selected step and unit.
 */
#include "content/database_step_level.h"

#include "content/course_selection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void DatabaseStepLevel::onCreated() {
    if (Instance && Instance != this) Instance->Release();
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
}

void DatabaseStepLevel::onDestroyed() {
    releaseInstance(this);
}

void DatabaseStepLevel::Release() {
    // A stale record must not clear the live one.
    releaseInstance(this);
    engine().destroy(&gameObject());
}

// In step 3 the pair depends on the unit: odd units talk with 0 and rest with 10, even ones use 1
// and 11. Other steps use 1 and 10.
int DatabaseStepLevel::talkAnimation(int step, int unit, bool talk) {
    if (step == 3) {
        bool odd = unit % 2 == 1;
        if (talk) return odd ? 0 : 1;
        return odd ? 10 : 11;
    }
    return talk ? 1 : 10;
}

void DatabaseStepLevel::CharacterTalkAnim(bool _bTalk) {
    if (!stepCharacter) {
        Log::error("step record \"" + gameObject().name + "\" has no step character");
        return;
    }
    stepCharacter->DoAnimation(talkAnimation(selectedStep(), selectedUnit(), _bTalk));
}

}  // namespace pl
