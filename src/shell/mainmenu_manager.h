#pragma once
// The main menu: the ten units of the selected step, the step controls, the play menu of an
// unlocked unit and the unlock view whose card viewer unlocks a locked one.
#include <functional>
#include <vector>

#include "content/unit_card_scans.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/ui/graphics.h"

namespace pl {

class DatabaseStepLevel;
class Unit;

class MainmenuManager : public Behaviour, public SingleInstance<MainmenuManager>, public UnitCardScans {
public:
    GameObject* backgroundImage = nullptr;
    GameObject* unitSelectView = nullptr;
    GameObject* unitUnlockView = nullptr;
    GameObject* playMenuView = nullptr;
    GameObject* loadingView = nullptr;
    GameObject* cardViewer = nullptr;
    GameObject* popup = nullptr;
    std::function<void()> actionPopupOK;
    UIPictureRef scanTextSprite;
    UIPictureRef unlockUnitTextSprite;
    UIImage* popupTextImage = nullptr;
    std::vector<Unit*> units;
    GameObject* nextStep = nullptr;
    GameObject* prevStep = nullptr;
    UIImage* stepChangeButtonImage = nullptr;
    std::vector<UIPictureRef> stepSprites;

    void onNextStepPressed();
    void onPrevStepPressed();
    void onBackUnitSelectMenuPressed();
    void onStepChangePressed(int step);
    void onOkPressed();
    void showPopup(bool scanStart, std::function<void()> delegatePopupButton);
    // The unlock view's card was shown: the success popup; its OK, or the app closing on it,
    // has the record keep the unit.
    void unitCardScanned(int step, int unit) override;
    void loadDatabases();

    // True once the start task has finished setting up the views.
    bool ready() const { return ready_; }
    // The record of the step the menu shows, made by its start task; null before, and once the
    // menu has let it go.
    const DatabaseStepLevel* stepRecord() const { return step_; }

    void onCreated() override;
    void onStarted() override;
    // A unit the child has unlocked is kept even when the app closes on its popup.
    void onQuitting() override;

private:
    Task startUp();
    void changeStep(int step);
    void saveUnlock();
    static void setActive(GameObject* o, bool on) {
        if (o) o->setActive(on);
    }

    bool ready_ = false;
    const DatabaseStepLevel* step_ = nullptr;
    bool leaving_ = false;
    bool unlockShown_ = false;
    int unlockStep_ = 0;
    int unlockUnit_ = 0;
};

}  // namespace pl
