#include "shell/mainmenu_manager.h"

#include "content/content_pack.h"
#include "content/course_progress.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "shell/progress_store.h"
#include "shell/sound_manager.h"
#include "shell/step_character.h"
#include "shell/unit.h"

namespace pl {

namespace {
void click() {
    if (auto* sound = SoundManager::instance) sound->soundPlay(SoundData::ButtonClick);
}
}  // namespace

void MainmenuManager::onCreated() {
    engine().targetFrameRate = 60;
    claimInstance(this);
    if (!ProgressStore::instance) engine().loadScene("Intro");
}

void MainmenuManager::onStarted() { startTask(startUp()); }

Task MainmenuManager::startUp() {
    auto* store = ProgressStore::instance;
    if (!store) co_return;
    setActive(loadingView, true);

    auto* loader = engine().service<AssetLoader>();
    if (loader) {
        if (auto* step = createStepLevel(engine(), *loader, store->currentStep)) {
            buildStepCharacter(engine(), *loader, *step);
            step_ = step;
        }
    } else {
        Log::error("MainmenuManager: no content pack to load the step record from");
    }
    if (!DatabaseStepLevel::instance) co_await wait::frame();
    // The progress store makes the sound manager at its first frame.
    if (!SoundManager::instance) co_await wait::frame();

    if (store->currentUnit > 0) {
        // Back from an activity of that unit; a unit that is still locked has no play menu.
        const int step = store->currentStep, unit = store->currentUnit;
        const auto& steps = store->progressRecord().stepDatas;
        const bool unlocked = step >= 1 && step <= static_cast<int>(steps.size()) &&
                              unit <= static_cast<int>(steps[step - 1].unitsUnlock.size()) &&
                              steps[step - 1].unitsUnlock[unit - 1];
        if (unlocked) {
            setActive(unitSelectView, false);
            setActive(playMenuView, true);
        } else {
            Log::error("MainmenuManager: unit " + std::to_string(unit) + " of step " + std::to_string(step) +
                       " is selected but locked; showing the unit selection");
            store->currentUnit = -1;
        }
    }
    const int step = store->currentStep;
    if (stepChangeButtonImage && step >= 1 && step <= static_cast<int>(stepSprites.size()))
        stepChangeButtonImage->sprite = stepSprites[step - 1];
    setActive(prevStep, step != 1);
    setActive(nextStep, step != 3);
    setActive(loadingView, false);
    ready_ = true;
}

void MainmenuManager::showPopup(bool scanStart, std::function<void()> delegatePopupButton) {
    actionPopupOK = std::move(delegatePopupButton);
    if (popupTextImage) popupTextImage->sprite = scanStart ? scanTextSprite : unlockUnitTextSprite;
    setActive(popup, true);
}

void MainmenuManager::onOkPressed() {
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
    showPopup(false, [this] {
        setActive(popup, false);
        setActive(backgroundImage, true);
        setActive(unitUnlockView, false);
        setActive(cardViewer, false);
        saveUnlock();
        setActive(unitSelectView, true);
        const int unit = unlockUnit_;
        if (unit >= 1 && unit <= static_cast<int>(units.size()) && units[unit - 1]) units[unit - 1]->bubblePop();
    });
}

void MainmenuManager::loadDatabases() {
    auto* store = ProgressStore::instance;
    auto* loader = engine().service<AssetLoader>();
    if (!store || !loader) return;
    if (DatabaseUnitLevel::instance) DatabaseUnitLevel::instance->release();
    createUnitLevel(engine(), *loader, store->currentStep, store->currentUnit);
}

void MainmenuManager::changeStep(int step) {
    auto* store = ProgressStore::instance;
    // A second press before the switch would move the step past its hidden control.
    if (!store || leaving_) return;
    leaving_ = true;
    if (DatabaseStepLevel::instance) DatabaseStepLevel::instance->release();
    step_ = nullptr;
    setActive(loadingView, true);
    click();
    store->currentStep = step;
    store->currentUnit = -1;
    store->sceneToLoad = "Mainmenu";
    engine().loadScene("LoadAndMemoryClear");
}

void MainmenuManager::onNextStepPressed() {
    if (auto* store = ProgressStore::instance) changeStep(store->currentStep + 1);
}

void MainmenuManager::onPrevStepPressed() {
    if (auto* store = ProgressStore::instance) changeStep(store->currentStep - 1);
}

void MainmenuManager::onBackUnitSelectMenuPressed() {
    auto* store = ProgressStore::instance;
    if (!store || leaving_) return;
    leaving_ = true;
    if (DatabaseUnitLevel::instance) DatabaseUnitLevel::instance->release();
    if (DatabaseStepLevel::instance) DatabaseStepLevel::instance->release();
    step_ = nullptr;
    click();
    store->currentUnit = -1;
    store->sceneToLoad = "Mainmenu";
    engine().loadScene("LoadAndMemoryClear");
}

void MainmenuManager::onStepChangePressed(int step) {
    auto* store = ProgressStore::instance;
    if (!store || leaving_) return;
    leaving_ = true;
    store->currentStep = step;
    store->currentUnit = -1;
    engine().loadScene("Mainmenu");
}

}  // namespace pl
