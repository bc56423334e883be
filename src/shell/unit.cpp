/*
 * Drives the button of one unit: on creation it shows or hides the lock bubble, and on a press it
 * opens either the play menu or the unlock view. Both decisions go through unitUnlocked, so the
 * bubble and the press follow the same rule. When the long-lived managers are absent, the Intro
 * scene is loaded instead.
 */
#include "shell/unit.h"

#include "platform/core/engine.h"
#include "shell/data_control_manager.h"
#include "shell/mainmenu_manager.h"
#include "shell/sound_manager.h"

namespace pl {

namespace {
// Steps and units count from 1 while the lists start at 0: step 2, unit 3 reads
// stepDatas[1].unitsUnlock[2]. A number outside either list counts as locked. The store is not
// checked here, so callers must do that first.
bool unitUnlocked(int unit) {
    auto* store = DataControlManager::Instance;
    auto& steps = store->GetClientData().stepDatas;
    const int step = store->iStep_Selected;
    if (step < 1 || step > static_cast<int>(steps.size())) return false;
    const auto& flags = steps[step - 1].unitsUnlock;
    return unit >= 1 && unit <= static_cast<int>(flags.size()) && flags[unit - 1];
}
}  // namespace

void Unit::onCreated() {
    if (!DataControlManager::Instance) {
        engine().loadScene("Intro");
        return;
    }
    if (!imageBubble && !gameObject().children().empty())
        imageBubble = gameObject().children().front()->get<UIImage>();
    if (!AnimatorBubble && imageBubble) AnimatorBubble = imageBubble->gameObject().get<AnimatorController>();
    if (imageBubble) {
        const bool locked = !unitUnlocked(iUnit);
        if (imageBubble->gameObject().activeSelf() != locked) imageBubble->gameObject().setActive(locked);
    }
}

void Unit::OnPointerClick(const PressEvent&) {
    auto* store = DataControlManager::Instance;
    auto* sound = SoundManager::Instance;
    auto* menu = MainmenuManager::Instance;
    if (!store || !sound || !menu) {
        engine().loadScene("Intro");
        return;
    }
    // Under the loading view the menu is not set up yet: a press now would open the unlock
    // view without its step record, and the menu's start would then show this unit's play
    // menu, locked or not.
    if (!menu->ready()) return;
    // The choice is stored for a locked unit too, before either view opens.
    store->iUnit_Selected = iUnit;
    sound->SoundPlay(SoundData::BUTTON_CLICK);
    if (unitUnlocked(iUnit)) {
        menu->goUnitSelectView->setActive(false);
        menu->goCamUnlockSystem->setActive(false);
        menu->goPlayMenuView->setActive(true);
        menu->LoadDB();
    } else {
        menu->goBackgroundImage->setActive(false);
        menu->goUnitSelectView->setActive(false);
        menu->goUnitUnlockView->setActive(true);
        menu->goCamUnlockSystem->setActive(true);
        menu->Popup(true, [menu] { menu->goPopup->setActive(false); });
    }
}

void Unit::BubblePop() {
    if (AnimatorBubble) AnimatorBubble->setBool("bPop", true);
}

}  // namespace pl
