#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes/activity_scenes.h"
#include "app/scenes/mainmenu_scenes.h"
#include "app/scenes/shell_ui.h"
#include "arscenes/webcam_ar.h"
#include "platform/media/animation.h"
#include "platform/media/animator_controller.h"
#include "platform/ui/back_key.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/rect_transform.h"
#include "shell/bubble_anim_helper.h"
#include "shell/mainmenu_manager.h"
#include "shell/scene_change_button.h"
#include "shell/unit.h"

namespace pl {

namespace {

// Says in words what the flat popup and step pictures stand for.
class PictureCaption : public Behaviour {
public:
    UIImage* image = nullptr;
    UIText* text = nullptr;
    std::vector<std::pair<UIPictureRef, std::string>> captions;

    void onFrame() override {
        if (!image || !text) return;
        for (const auto& [picture, words] : captions)
            if (image->sprite == picture) text->text = words;
    }
};

struct Activity {
    const char* scene;
    const char* label;
};
const Activity kActivities[] = {{kReadingScene, "Reading"},
                                {kSpeakingScene, "Speaking"},
                                {kWordQuizScene, "Word quiz"},
                                {"Coloring", "Colouring"},
                                {kChallengeCameraScene, "Camera"}};

GameObject* ui(Engine& e, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    auto* o = e.createObject(name, parent);
    o->add<RectTransform>()->sizeDelta = size;
    o->transform.localPosition = {pos.x, pos.y, 0};
    return o;
}

GameObject* fullScreen(Engine& e, const std::string& name, GameObject* parent) {
    auto* o = e.createObject(name, parent);
    o->add<RectTransform>()->stretch();
    return o;
}

UIImage* image(GameObject* o, Color c) {
    auto* img = o->add<UIImage>();
    img->color = c;
    return img;
}

void label(Engine& e, GameObject* parent, const std::string& s, int fontSize) {
    shellui::text(e, "Label", parent, {0, 0}, {0, 0}, s, fontSize, {0.1f, 0.1f, 0.2f, 1})
        ->gameObject()
        .get<RectTransform>()
        ->stretch();
}

Button* button(Engine& e, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, Color c,
               const std::string& text = {}) {
    auto* o = ui(e, name, parent, pos, size);
    image(o, c);
    if (!text.empty()) label(e, o, text, 32);
    return o->add<Button>();
}

UIPictureRef flatPicture(const std::string& name, Color c) {
    auto p = std::make_shared<Picture>(8, 8);
    p->fill(c);
    p->apply();
    return std::make_shared<UIPicture>(UIPicture{name, p});
}

AnimationClipRef bubblePopClip() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "BubblePop";
    clip->length = 0.4f;
    AnimationTrack t;
    t.position = t.rotation = false;
    t.keys = {{0, {}, {}, {1, 1, 1}}, {0.2f, {}, {}, {1.3f, 1.3f, 1}}, {0.4f, {}, {}, {0, 0, 1}}};
    clip->tracks.push_back(t);
    clip->events.push_back({0.4f, "ANIMFUNC_BubblePopEnd"});
    return clip;
}

Unit* unitButton(Engine& e, GameObject* parent, int unit) {
    const int col = (unit - 1) % 5, row = (unit - 1) / 5;
    char name[16];
    std::snprintf(name, sizeof name, "Unit%02d", unit);
    auto* o = ui(e, name, parent, {-440.0f + 220.0f * col, 110.0f - 220.0f * row}, {180, 180});
    image(o, {0.95f, 0.85f, 0.55f, 1});
    auto* u = o->add<Unit>();
    u->iUnit = unit;
    auto* bubble = ui(e, "Bubble", o, {50, 50}, {90, 90});
    image(bubble, {0.6f, 0.85f, 1.0f, 1});
    auto* player = bubble->add<Animation>();
    player->addClip(bubblePopClip());
    auto* anim = bubble->add<AnimatorController>();
    anim->addParameter("bPop");
    anim->addTransition("bPop", true, "BubblePop");
    bubble->add<BubbleAnimHelper>();
    label(e, o, std::to_string(unit), 64);
    return u;
}

void buildMainmenu(Engine& e) {
    Engine::BuildScope scope(e);
    auto* canvasObj = e.createObject("Canvas");
    canvasObj->add<Canvas>();
    auto* managerObj = e.createObject("MainmenuManager");
    auto* m = managerObj->add<MainmenuManager>();

    m->goBackgroundImage = fullScreen(e, "Background", canvasObj);
    image(m->goBackgroundImage, {0.25f, 0.55f, 0.75f, 1});

    m->goUnitSelectView = fullScreen(e, "UnitSelectView", canvasObj);
    for (int u = 1; u <= 10; ++u) m->listUnitData.push_back(unitButton(e, m->goUnitSelectView, u));
    auto* stepImage = ui(e, "StepImage", m->goUnitSelectView, {0, 290}, {260, 90});
    m->imageStepChangeButton = image(stepImage, Color::white());
    for (int s = 1; s <= 3; ++s)
        m->spriteSteps.push_back(flatPicture("Step" + std::to_string(s),
                                             {0.3f * float(s), 0.9f - 0.25f * float(s), 0.4f, 1}));
    // The step picture opens a choice of the three steps.
    auto* chooser = ui(e, "StepChooser", m->goUnitSelectView, {0, 190}, {440, 100});
    image(chooser, {1, 1, 1, 0.9f});
    for (int s = 1; s <= 3; ++s)
        button(e, "ChooseStep" + std::to_string(s), chooser, {-140.0f + 140.0f * float(s - 1), 0}, {120, 80},
               m->spriteSteps[s - 1]->picture->getPixel(0, 0), "Step " + std::to_string(s))
            ->onClick.addListener([m, s] { m->BTNFUNC_StepChange(s); });
    chooser->setActive(false);
    auto* closeChooser = chooser->add<BackKey>();
    closeChooser->priority = BackKey::kDialog;
    closeChooser->onBack.addListener([chooser] { chooser->setActive(false); });
    auto* stepCaption = stepImage->add<PictureCaption>();
    stepCaption->image = m->imageStepChangeButton;
    stepCaption->text = shellui::text(e, "Label", stepImage, {0, 0}, {260, 90}, "", 40, {0.1f, 0.1f, 0.2f, 1});
    for (int s = 1; s <= 3; ++s) stepCaption->captions.emplace_back(m->spriteSteps[s - 1], "Step " + std::to_string(s));
    stepImage->add<Button>()->onClick.addListener([chooser] { chooser->setActive(!chooser->activeSelf()); });
    auto* prev = button(e, "PrevStep", m->goUnitSelectView, {-220, 290}, {120, 90}, {0.9f, 0.9f, 0.9f, 1}, "<");
    prev->onClick.addListener([m] { m->BTNFUNC_PrevStep(); });
    m->goPrevStep = &prev->gameObject();
    auto* next = button(e, "NextStep", m->goUnitSelectView, {220, 290}, {120, 90}, {0.9f, 0.9f, 0.9f, 1}, ">");
    next->onClick.addListener([m] { m->BTNFUNC_NextStep(); });
    m->goNextStep = &next->gameObject();

    m->goPlayMenuView = fullScreen(e, "PlayMenuView", canvasObj);
    for (int i = 0; i < 5; ++i) {
        const Activity& a = kActivities[i];
        auto* o = ui(e, std::string(a.scene) + "Button", m->goPlayMenuView, {-440.0f + 220.0f * i, 0}, {180, 180});
        image(o, {0.7f, 0.9f, 0.5f, 1});
        label(e, o, a.label, 30);
        auto* b = o->add<SceneChangeButton>();
        b->imageButton = o->get<UIImage>();
        b->strChangeSceneManu = a.scene;
    }
    auto* back = button(e, "BackButton", m->goPlayMenuView, {-520, 290}, {140, 90}, {0.9f, 0.9f, 0.9f, 1}, "Back");
    back->onClick.addListener([m] { m->BTNFUNC_BackUnitSelectMenu(); });
    back->gameObject().add<BackKey>();
    m->goPlayMenuView->setActive(false);

    m->goUnitUnlockView = fullScreen(e, "UnitUnlockView", canvasObj);
    const CardViewerRig rig = buildCardViewer(e, nullptr, m->goUnitUnlockView, false);
    m->goCamUnlockSystem = rig.root;
    rig.viewer->progressDoneEvent.addListener([] {
        if (MainmenuManager::Instance) MainmenuManager::Instance->AREVENT_UnlockComplete();
    });
    // Without the card at hand the child goes back to the units.
    auto* unlockBack =
        button(e, "UnlockBackButton", m->goUnitUnlockView, {-520, 290}, {140, 90}, {0.9f, 0.9f, 0.9f, 1}, "Back");
    unlockBack->onClick.addListener([m] { m->BTNFUNC_BackUnitSelectMenu(); });
    unlockBack->gameObject().add<BackKey>();
    m->goUnitUnlockView->setActive(false);

    m->goPopup = fullScreen(e, "Popup", canvasObj);
    image(ui(e, "PopupPanel", m->goPopup, {0, 0}, {640, 360}), {1, 1, 1, 0.95f});
    m->imagePopupText = image(ui(e, "PopupText", m->goPopup, {0, 50}, {540, 160}), Color::white());
    m->spriteScanText = flatPicture("ScanText", {0.95f, 0.75f, 0.2f, 1});
    m->spriteUnlockUnitText = flatPicture("UnlockUnitText", {0.35f, 0.8f, 0.35f, 1});
    auto* popupCaption = m->goPopup->add<PictureCaption>();
    popupCaption->image = m->imagePopupText;
    popupCaption->text = shellui::text(e, "Message", &m->imagePopupText->gameObject(), {0, 0}, {520, 150}, "", 34,
                                       {0.1f, 0.1f, 0.2f, 1});
    popupCaption->captions = {{m->spriteScanText, "Show the unit's card to the camera"},
                              {m->spriteUnlockUnitText, "Well done! The unit is open"}};
    button(e, "PopupOK", m->goPopup, {0, -110}, {200, 80}, {0.3f, 0.6f, 0.95f, 1}, "OK")->onClick.addListener([m] {
        m->BTNFUNC_PopupOK();
    });
    // Esc on the scan prompt goes back to the units; on the unlock's success it is OK, which keeps it.
    auto* closePopup = m->goPopup->add<BackKey>();
    closePopup->priority = BackKey::kDialog;
    closePopup->onBack.addListener([m] {
        if (m->imagePopupText->sprite == m->spriteUnlockUnitText)
            m->BTNFUNC_PopupOK();
        else
            m->BTNFUNC_BackUnitSelectMenu();
    });
    m->goPopup->setActive(false);

    // Esc on the units asks before the app closes.
    auto* quit = fullScreen(e, "QuitDialog", canvasObj);
    image(quit, {0, 0, 0, 0.5f});
    image(ui(e, "QuitPanel", quit, {0, 0}, {640, 360}), {1, 1, 1, 0.95f});
    shellui::text(e, "QuitText", quit, {0, 60}, {560, 120}, "Stop playing and close pagelens?", 34, {0.1f, 0.1f, 0.2f, 1});
    auto* stay = button(e, "QuitStay", quit, {-130, -90}, {220, 90}, {0.3f, 0.6f, 0.95f, 1}, "Stay");
    stay->onClick.addListener([quit] { quit->setActive(false); });
    stay->gameObject().add<BackKey>()->priority = BackKey::kDialog + 1;
    button(e, "QuitLeave", quit, {130, -90}, {220, 90}, {0.9f, 0.9f, 0.9f, 1}, "Close")->onClick.addListener([&e] {
        e.requestQuit();
    });
    quit->setActive(false);
    auto* askQuit = m->goUnitSelectView->add<BackKey>();
    askQuit->priority = 0;
    askQuit->onBack.addListener([quit] { quit->setActive(true); });

    m->goLoadingView = fullScreen(e, "LoadingView", canvasObj);
    image(m->goLoadingView, {0, 0, 0, 1});
    m->goLoadingView->setActive(false);
}

}  // namespace

void registerMainmenuScene(Engine& engine) { engine.registerScene("Mainmenu", buildMainmenu); }

}  // namespace pl
