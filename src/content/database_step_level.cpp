/*
 * Keeps one step record live across scene changes and turns the selected step and unit into the
 * character's talking or resting animation.
 */
#include "content/database_step_level.h"

#include "content/course_selection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void DatabaseStepLevel::onCreated() {
    if (instance && instance != this) instance->release();
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
}

void DatabaseStepLevel::onDestroyed() { releaseInstance(this); }

void DatabaseStepLevel::release() {
    // A stale record must not clear the live one.
    releaseInstance(this);
    engine().destroy(&gameObject());
}

// Step 3 alternates two sets by unit parity: unit 3 gives 0 talking and 10 at rest, unit 4 gives 1
// and 11. Other steps give 1 and 10 for any unit.
int DatabaseStepLevel::talkAnimation(int step, int unit, bool talk) {
    if (step == 3) {
        bool odd = unit % 2 == 1;
        if (talk) return odd ? 0 : 1;
        return odd ? 10 : 11;
    }
    return talk ? 1 : 10;
}

void DatabaseStepLevel::characterTalkAnim(bool talking) {
    if (!stepCharacter) {
        Log::error("step record \"" + gameObject().name + "\" has no step character");
        return;
    }
    stepCharacter->doAnimation(talkAnimation(selectedStep(), selectedUnit(), talking));
}

}  // namespace pl
