#include "shell/mainmenu_manager.h"

#include "content/content_pack.h"
#include "content/course_progress.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "shell/data_control_manager.h"
#include "shell/sound_manager.h"
#include "shell/step_character.h"
#include "shell/unit.h"

namespace pl {

namespace {
void click() {
    if (auto* sound = SoundManager::Instance) sound->SoundPlay(SoundData::BUTTON_CLICK);
}
}  // namespace

void MainmenuManager::onCreated() {
    engine().targetFrameRate = 60;
    claimInstance(this);
    if (!DataControlManager::Instance) engine().loadScene("Intro");
}

void MainmenuManager::onStarted() { startTask(IStart()); }

Task MainmenuManager::IStart() {
    auto* store = DataControlManager::Instance;
    if (!store) co_return;
    setActive(goLoadingView, true);

    auto* loader = engine().service<AssetLoader>();
    if (loader) {
        if (auto* step = createStepLevel(engine(), *loader, store->iStep_Selected))
            buildStepCharacter(engine(), *loader, *step);
    } else {
        Log::error("MainmenuManager: no content pack to load the step record from");
    }
    if (!DatabaseStepLevel::Instance) co_await wait::frame();
    // The progress store makes the sound manager at its first frame.
    if (!SoundManager::Instance) co_await wait::frame();

    if (store->iUnit_Selected > 0) {
        // Back from an activity of that unit; a unit that is still locked has no play menu.
        const int step = store->iStep_Selected, unit = store->iUnit_Selected;
        const auto& steps = store->GetClientData().stepDatas;
        const bool unlocked = step >= 1 && step <= static_cast<int>(steps.size()) &&
                              unit <= static_cast<int>(steps[step - 1].unitsUnlock.size()) &&
                              steps[step - 1].unitsUnlock[unit - 1];
        if (unlocked) {
            setActive(goUnitSelectView, false);
            setActive(goPlayMenuView, true);
        } else {
            Log::error("MainmenuManager: unit " + std::to_string(unit) + " of step " + std::to_string(step) +
                       " is selected but locked; showing the unit selection");
            store->iUnit_Selected = -1;
        }
    }
    const int step = store->iStep_Selected;
    if (imageStepChangeButton && step >= 1 && step <= static_cast<int>(spriteSteps.size()))
        imageStepChangeButton->sprite = spriteSteps[step - 1];
    setActive(goPrevStep, step != 1);
    setActive(goNextStep, step != 3);
    setActive(goLoadingView, false);
    ready_ = true;
}

void MainmenuManager::Popup(bool _bScanStart, std::function<void()> _delegatePopupButton) {
    actionPopupOK = std::move(_delegatePopupButton);
    if (imagePopupText) imagePopupText->sprite = _bScanStart ? spriteScanText : spriteUnlockUnitText;
    setActive(goPopup, true);
}

void MainmenuManager::BTNFUNC_PopupOK() {
    click();
    // Copied: the action may replace itself.
    if (auto action = actionPopupOK) action();
}

void MainmenuManager::saveUnlock() {
    unlockShown_ = false;
    auto* progress = engine().service<CourseProgress>();
    if (progress && !progress->unlockUnit(unlockStep_, unlockUnit_))
        Log::error("MainmenuManager: no progress entry for unit " + std::to_string(unlockUnit_) + " of step " +
                   std::to_string(unlockStep_));
}

void MainmenuManager::onQuitting() {
    if (unlockShown_) saveUnlock();
}

void MainmenuManager::unitCardScanned(int step, int unit) {
    unlockStep_ = step;
    unlockUnit_ = unit;
    unlockShown_ = true;
    Popup(false, [this] {
        setActive(goPopup, false);
        setActive(goBackgroundImage, true);
        setActive(goUnitUnlockView, false);
        setActive(goCamUnlockSystem, false);
        saveUnlock();
        setActive(goUnitSelectView, true);
        const int unit = unlockUnit_;
        if (unit >= 1 && unit <= static_cast<int>(listUnitData.size()) && listUnitData[unit - 1])
            listUnitData[unit - 1]->BubblePop();
    });
}

void MainmenuManager::LoadDB() {
    auto* store = DataControlManager::Instance;
    auto* loader = engine().service<AssetLoader>();
    if (!store || !loader) return;
    if (DatabaseUnitLevel::Instance) DatabaseUnitLevel::Instance->Release();
    createUnitLevel(engine(), *loader, store->iStep_Selected, store->iUnit_Selected);
}

void MainmenuManager::changeStep(int step) {
    auto* store = DataControlManager::Instance;
    // A second press before the switch would move the step past its hidden control.
    if (!store || leaving_) return;
    leaving_ = true;
    if (DatabaseStepLevel::Instance) DatabaseStepLevel::Instance->Release();
    setActive(goLoadingView, true);
    click();
    store->iStep_Selected = step;
    store->iUnit_Selected = -1;
    store->strLoadSceneName = "Mainmenu";
    engine().loadScene("LoadAndMemoryClear");
}

void MainmenuManager::BTNFUNC_NextStep() {
    if (auto* store = DataControlManager::Instance) changeStep(store->iStep_Selected + 1);
}

void MainmenuManager::BTNFUNC_PrevStep() {
    if (auto* store = DataControlManager::Instance) changeStep(store->iStep_Selected - 1);
}

void MainmenuManager::BTNFUNC_BackUnitSelectMenu() {
    auto* store = DataControlManager::Instance;
    if (!store || leaving_) return;
    leaving_ = true;
    if (DatabaseUnitLevel::Instance) DatabaseUnitLevel::Instance->Release();
    if (DatabaseStepLevel::Instance) DatabaseStepLevel::Instance->Release();
    click();
    store->iUnit_Selected = -1;
    store->strLoadSceneName = "Mainmenu";
    engine().loadScene("LoadAndMemoryClear");
}

void MainmenuManager::BTNFUNC_StepChange(int step) {
    auto* store = DataControlManager::Instance;
    if (!store || leaving_) return;
    leaving_ = true;
    store->iStep_Selected = step;
    store->iUnit_Selected = -1;
    engine().loadScene("Mainmenu");
}

}  // namespace pl
