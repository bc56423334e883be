/*
 * Decides what a unit button shows and does from the unlock flags the progress record holds for
 * the current step. On creation the lock bubble is shown or hidden to match its unit. A press
 * stores the unit as the current one, then opens either the play menu or the unlock view with its
 * popup. Creation and press both go to the Intro scene when a shared object they need is absent.
 */
#include "shell/unit.h"

#include "platform/core/engine.h"
#include "shell/progress_store.h"
#include "shell/mainmenu_manager.h"
#include "shell/sound_manager.h"

namespace pl {

namespace {
// Steps and units count from 1: unit 2 of step 3 reads steps[2].unitsUnlock[1]. A number outside
// either list counts as locked. The store must exist, so callers check it first.
bool unitUnlocked(int unit) {
    auto* store = ProgressStore::instance;
    auto& steps = store->progressRecord().stepDatas;
    const int step = store->currentStep;
    if (step < 1 || step > static_cast<int>(steps.size())) return false;
    const auto& flags = steps[step - 1].unitsUnlock;
    return unit >= 1 && unit <= static_cast<int>(flags.size()) && flags[unit - 1];
}
}  // namespace

void Unit::onCreated() {
    if (!ProgressStore::instance) {
        engine().loadScene("Intro");
        return;
    }
    if (!bubbleImage && !gameObject().children().empty()) bubbleImage = gameObject().children().front()->get<UIImage>();
    if (!bubbleAnimator && bubbleImage) bubbleAnimator = bubbleImage->gameObject().get<AnimatorController>();
    if (bubbleImage) {
        const bool locked = !unitUnlocked(unitNumber);
        if (bubbleImage->gameObject().activeSelf() != locked) bubbleImage->gameObject().setActive(locked);
    }
}

void Unit::onPointerClick(const PressEvent&) {
    auto* store = ProgressStore::instance;
    auto* sound = SoundManager::instance;
    auto* menu = MainmenuManager::instance;
    if (!store || !sound || !menu) {
        engine().loadScene("Intro");
        return;
    }
    // Under the loading view the menu is not set up yet: a press now would open the unlock
    // view without its step record, and the menu's start would then show this unit's play
    // menu, locked or not.
    if (!menu->ready()) return;
    // Stored before the lock is looked at, so the unlock view too opens with this unit as the
    // current one.
    store->currentUnit = unitNumber;
    sound->soundPlay(SoundData::ButtonClick);
    if (unitUnlocked(unitNumber)) {
        menu->unitSelectView->setActive(false);
        menu->cardViewer->setActive(false);
        menu->playMenuView->setActive(true);
        menu->loadDatabases();
    } else {
        menu->backgroundImage->setActive(false);
        menu->unitSelectView->setActive(false);
        menu->unitUnlockView->setActive(true);
        menu->cardViewer->setActive(true);
        menu->showPopup(true, [menu] { menu->popup->setActive(false); });
    }
}

// Sets the animator's flag and leaves the bubble's object active; without an animator nothing
// happens.
void Unit::bubblePop() {
    if (bubbleAnimator) bubbleAnimator->setBool("bPop", true);
}

}  // namespace pl
