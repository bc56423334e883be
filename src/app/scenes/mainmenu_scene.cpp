/*
 * Builds the main menu as full-screen views under one canvas: ten unit tiles, five activities, the
 * card scan, a popup, a quit dialog and a loading cover. The builder makes and wires the objects,
 * while MainmenuManager receives pointers to the views and is called by the button listeners. The
 * step picture and the popup's message picture also serve as state: small behaviours compare them
 * with known pictures on each frame and set the caption, card or star to match. Places that depend
 * on orientation come in landscape and portrait pairs, both handed to placeByShape.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/look/backdrop.h"
#include "app/look/card_picture.h"
#include "app/look/celebration.h"
#include "app/look/palette.h"
#include "app/look/shapes.h"
#include "app/look/widgets.h"
#include "app/scenes/activity_scenes.h"
#include "app/scenes/mainmenu_scenes.h"
#include "app/scenes/shell_ui.h"
#include "arscenes/card_viewer.h"
#include "platform/media/animation.h"
#include "platform/media/animator_controller.h"
#include "platform/ui/back_key.h"
#include "platform/ui/canvas.h"
#include "platform/ui/shape_placement.h"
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
    // Pictures are matched by reference, not by name or looks, so each entry must hold the very
    // picture that is later set on the image.
    std::vector<std::pair<UIPictureRef, std::string>> captions;

    void onFrame() override {
        if (!image || !text) return;
        // A picture without an entry leaves the old words standing; if one picture were listed
        // twice, the later entry would win.
        for (const auto& [picture, words] : captions)
            if (image->sprite == picture) text->text = words;
    }
};

// Shows its object while the image shows the picture (the card hint of the scan prompt).
class ShownWithPicture : public Behaviour {
public:
    UIImage* image = nullptr;
    UIPictureRef picture;
    // Keep this behaviour on another object than the target, as the popup does for its card and
    // star: the object that is hidden is then not the one that must bring it back.
    GameObject* target = nullptr;

    void onFrame() override {
        if (image && target) setShown(target, image->sprite == picture);
    }
};

// One tile of the play menu. The scene string is both the name handed to SceneChangeButton and the
// start of the tile's object name, so it must match a registered scene; the label is what the
// child reads.
struct Activity {
    const char* scene;
    const char* label;
    look::Icon icon;
    look::Tone tone;
};
// The order here is the order on the screen. The loop in buildMainmenu counts to a fixed 5 and its
// places are worked out for five tiles, so a new entry needs changes there too. "Coloring" is the
// registered scene name and differs on purpose from the label's spelling.
const Activity kActivities[] = {{kReadingScene, "Reading", look::Icon::Book, look::kSun},
                                {kSpeakingScene, "Speaking", look::Icon::Say, look::kWater},
                                {kWordQuizScene, "Word quiz", look::Icon::Bubbles, look::kLeaf},
                                {"Coloring", "Colouring", look::Icon::Paint, {look::rgb(255, 150, 190), look::kInk}},
                                {kChallengeCameraScene, "Camera", look::Icon::Camera, look::kGrape}};

// The base of the placed widgets here: an object with a rectangle of the given size, its position
// relative to the parent.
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

// Returns the new component so that a caller can set its sprite or raycastTarget in the same
// statement.
UIImage* image(GameObject* o, Color c) {
    auto* img = o->add<UIImage>();
    img->color = c;
    return img;
}

// The zero size does not matter, because the text is then stretched over its parent and follows
// the parent's size.
void label(Engine& e, GameObject* parent, const std::string& s, int fontSize) {
    shellui::text(e, "Label", parent, {0, 0}, {0, 0}, s, fontSize, look::kInk)
        ->gameObject()
        .get<RectTransform>()
        ->stretch();
}

// Adds no listener; the caller attaches one to the returned button. An empty text leaves out the
// label.
Button* button(Engine& e, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, Color c,
               const std::string& text = {}) {
    auto* o = ui(e, name, parent, pos, size);
    image(o, c);
    if (!text.empty()) label(e, o, text, 32);
    return o->add<Button>();
}

// A rounded picture of the size under its own asset name (the behaviours compare pictures).
UIPictureRef namedPicture(const std::string& name, Vec2 size, Color fill, float lip = 0) {
    look::ShapeStyle style;
    style.fill = fill;
    style.lip = lip;
    // Makes a new picture on each call, even for a name used before. Code that compares pictures
    // must therefore keep the reference it got and not ask again by name.
    return std::make_shared<UIPicture>(UIPicture{name, look::roundedPicture(size, style)->picture});
}

// The lock's pop: it swells from 1 to 1.3 in the first 0.2 seconds, then shrinks to nothing by
// 0.4.
AnimationClipRef bubblePopClip() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "BubblePop";
    clip->length = 0.4f;
    AnimationTrack t;
    // Only the scale is animated. The keys carry empty positions and rotations, which must not be
    // applied to the lock.
    t.position = t.rotation = false;
    t.keys = {{0, {}, {}, {1, 1, 1}}, {0.2f, {}, {}, {1.3f, 1.3f, 1}}, {0.4f, {}, {}, {0, 0, 1}}};
    clip->tracks.push_back(t);
    // Fires at the clip's full length, when the scale has reached 0, so whatever answers it acts
    // on a lock that can no longer be seen.
    clip->events.push_back({0.4f, "ANIMFUNC_BubblePopEnd"});
    return clip;
}

bool portrait(const Engine& e) { return Canvas::portrait(e.screen.width, e.screen.height); }

// Two rows of five across a landscape screen; three columns down a portrait one, the tenth
// unit alone in the middle of the last row.
Vec2 unitPosition(bool portraitScreen, int unit) {
    // Units count from 1, hence the unit - 1. Unit 7 has index 6, so column 1 and row 1, which
    // gives x = -440 + 220 = -220 and y = 110 - 220 = -110.
    if (!portraitScreen) return {-440.0f + 220.0f * float((unit - 1) % 5), 110.0f - 220.0f * float((unit - 1) / 5)};
    // Unit 10 has index 9, so row 3 and column 0; the special case moves it to column 1, giving x
    // = 0 and y = 300 - 660 = -360.
    const int row = (unit - 1) / 3, col = unit == 10 ? 1 : (unit - 1) % 3;
    return {-220.0f + 220.0f * float(col), 300.0f - 220.0f * float(row)};
}

// The screen's way back, in its top left corner whatever the orientation.
GameObject* cornerBack(GameObject* button) {
    // Replaces whatever position the button was built with: 120 to the right of the corner and 70
    // below it. The same object is returned.
    auto* rt = button->get<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    button->transform.localPosition = {120, -70, 0};
    return button;
}

// Builds one tile with its card picture, lock and number badge. The unit number goes to both Unit
// and CardPicture, and the two must agree or the tile would show another unit's card.
Unit* unitButton(Engine& e, const MainmenuManager* menu, GameObject* parent, int unit) {
    char name[16];
    std::snprintf(name, sizeof name, "Unit%02d", unit);
    const Vec2 tile{180, 180};
    auto* o = ui(e, name, parent, unitPosition(portrait(e), unit), tile);
    // The line above places the tile for the screen as it is now; this hands over the landscape
    // and the portrait place, in that order.
    placeByShape(*o, unitPosition(false, unit), unitPosition(true, unit));
    image(o, Color::white());
    auto* u = o->add<Unit>();
    u->unitNumber = unit;
    auto* picture = o->add<look::CardPicture>();
    picture->unitNumber = unit;
    picture->menu = menu;
    picture->style.lip = 8;
    picture->style.rim = look::kSun.fill;
    picture->style.rimWidth = 5;
    // The lock: a frosted cover with a padlock that pops when the card is shown.
    auto* bubble = ui(e, "Bubble", o, {0, 0}, tile);
    image(bubble, Color::white())->sprite = namedPicture("UnitLock", tile, look::rgb(214, 232, 255, 0.86f), 8);
    look::icon(e, "Lock", bubble, {0, 4}, 84, look::Icon::Lock, look::kGrape.fill);
    // Three names must agree for the pop to play: the parameter "bPop", the transition set on it,
    // and the clip name "BubblePop" that the transition asks for.
    auto* player = bubble->add<Animation>();
    player->addClip(bubblePopClip());
    auto* anim = bubble->add<AnimatorController>();
    anim->addParameter("bPop");
    anim->addTransition("bPop", true, "BubblePop");
    bubble->add<BubbleAnimHelper>();
    auto* badge = ui(e, "Badge", o, {-64, 64}, {62, 62});
    image(badge, Color::white())->sprite = namedPicture("UnitBadge", {62, 62}, look::kSun.fill);
    // Lets a press on the badge go to the tile instead of being caught by the number.
    badge->get<UIImage>()->raycastTarget = false;
    label(e, badge, std::to_string(unit), 38);
    look::addPressFeedback(o);
    return u;
}

// The listeners capture raw pointers to the manager and the views, and one captures the engine by
// reference, so these must live as long as the buttons can be pressed.
void buildMainmenu(Engine& e) {
    Engine::BuildScope scope(e);
    auto* canvasObj = e.createObject("Canvas");
    canvasObj->add<Canvas>()->followOrientation(e.screen.width, e.screen.height);
    // Kept outside the canvas, so hiding a view does not switch the manager off.
    auto* managerObj = e.createObject("MainmenuManager");
    auto* m = managerObj->add<MainmenuManager>();

    m->backgroundImage = fullScreen(e, "Background", canvasObj);
    image(m->backgroundImage, Color::white())->sprite = look::backdropPicture(look::Backdrop::Sky);

    m->unitSelectView = fullScreen(e, "UnitSelectView", canvasObj);
    // Filled in order, so unit u is at index u - 1.
    for (int u = 1; u <= 10; ++u) m->units.push_back(unitButton(e, m, m->unitSelectView, u));
    constexpr float kHeaderY = 290, kPortraitHeaderY = 500;
    const float headerY = portrait(e) ? kPortraitHeaderY : kHeaderY;
    auto* stepImage = ui(e, "StepImage", m->unitSelectView, {0, headerY}, {260, 90});
    placeByShape(*stepImage, {0, kHeaderY}, {0, kPortraitHeaderY});
    m->stepChangeButtonImage = image(stepImage, Color::white());
    // Step s is at index s - 1. This list has to be filled before the step captions below, which
    // copy their references from it.
    for (int s = 1; s <= 3; ++s)
        m->stepSprites.push_back(namedPicture("Step" + std::to_string(s), {260, 90}, look::stepTone(s).fill, 7));
    // The step picture opens a choice of the three steps.
    auto* chooser = ui(e, "StepChooser", m->unitSelectView, {0, headerY - 100}, {440, 100});
    placeByShape(*chooser, {0, kHeaderY - 100}, {0, kPortraitHeaderY - 100});
    look::dress(image(chooser, Color::white()), look::Dress{look::kCloud, false, look::Icon::Star, 28, false});
    for (int s = 1; s <= 3; ++s) {
        Button* choose = button(e, "ChooseStep" + std::to_string(s), chooser, {-140.0f + 140.0f * float(s - 1), 0},
                                {120, 80}, look::stepTone(s).fill, "Step " + std::to_string(s));
        // The step is captured by value; a reference to the loop variable would be dead by the
        // time the button is pressed.
        choose->onClick.addListener([m, s] { m->onStepChangePressed(s); });
        look::dress(choose->gameObject().get<UIImage>(), look::stepTone(s));
    }
    chooser->setActive(false);
    auto* closeChooser = chooser->add<BackKey>();
    // Ranks above the quit question's priority 0 on the same view, so Esc closes an open chooser
    // before it asks to quit.
    closeChooser->priority = BackKey::kDialog;
    closeChooser->onBack.addListener([chooser] { chooser->setActive(false); });
    auto* stepCaption = stepImage->add<PictureCaption>();
    stepCaption->image = m->stepChangeButtonImage;
    stepCaption->text = shellui::text(e, "Label", stepImage, {0, 3}, {260, 84}, "", 40, look::kInk);
    for (int s = 1; s <= 3; ++s) stepCaption->captions.emplace_back(m->stepSprites[s - 1], "Step " + std::to_string(s));
    auto* stepToggle = stepImage->add<Button>();
    // Works from the chooser's own state at the press, so the step picture both opens and closes
    // it, also after Esc has closed it.
    stepToggle->onClick.addListener([chooser] { chooser->setActive(!chooser->activeSelf()); });
    look::addClick(stepToggle);
    look::addPressFeedback(stepImage);
    auto* prev = button(e, "PrevStep", m->unitSelectView, {-220, headerY}, {120, 90}, look::kCloud.fill, "<");
    prev->onClick.addListener([m] { m->onPrevStepPressed(); });
    m->prevStep = &prev->gameObject();
    placeByShape(*m->prevStep, {-220, kHeaderY}, {-220, kPortraitHeaderY});
    auto* next = button(e, "NextStep", m->unitSelectView, {220, headerY}, {120, 90}, look::kCloud.fill, ">");
    next->onClick.addListener([m] { m->onNextStepPressed(); });
    m->nextStep = &next->gameObject();
    placeByShape(*m->nextStep, {220, kHeaderY}, {220, kPortraitHeaderY});

    m->playMenuView = fullScreen(e, "PlayMenuView", canvasObj);
    for (int i = 0; i < 5; ++i) {
        const Activity& a = kActivities[i];
        // A row across a landscape screen; three over two on a portrait one.
        const Vec2 upright{i < 3 ? -220.0f + 220.0f * float(i) : -110.0f + 220.0f * float(i - 3),
                           i < 3 ? 120.0f : -100.0f};
        // Tiles 180 wide stand 220 apart, from -440 to 440, with gaps of 40. On a portrait screen
        // the last one, i = 4, is at x = -110 + 220 = 110 and y = -100.
        const Vec2 across{-440.0f + 220.0f * float(i), 0};
        auto* o = ui(e, std::string(a.scene) + "Button", m->playMenuView, portrait(e) ? upright : across, {180, 180});
        placeByShape(*o, across, upright);
        image(o, a.tone.fill);
        // Needs no listener here: the component is given its picture and the name of the scene it
        // leads to.
        auto* b = o->add<SceneChangeButton>();
        b->buttonImage = o->get<UIImage>();
        b->targetScene = a.scene;
        look::dress(b->buttonImage, a.tone);
        look::icon(e, "Icon", o, {0, 26}, 96, a.icon, a.tone.ink);
        shellui::text(e, "Label", o, {0, -52}, {170, 44}, a.label, 28, a.tone.ink);
    }
    // The position given here does not last, since cornerBack moves the button to the top left
    // corner.
    auto* back = button(e, "BackButton", m->playMenuView, {0, 0}, {200, 90}, look::kCloud.fill, "Back");
    cornerBack(&back->gameObject());
    back->onClick.addListener([m] { m->onBackUnitSelectMenuPressed(); });
    back->gameObject().add<BackKey>();
    m->playMenuView->setActive(false);

    m->unitUnlockView = fullScreen(e, "UnitUnlockView", canvasObj);
    // With a null parent the viewer's cameras and picture quad stay outside the canvas; the canvas
    // view takes the hold progress bar. The false asks for unit cards instead of camera cards.
    const CardViewerRig rig = buildCardViewer(e, nullptr, m->unitUnlockView, false);
    // The root comes back switched off, and the manager needs it as well as the view: the two are
    // separate objects, and showing one does not show the other.
    m->cardViewer = rig.root;
    // The scanner is given the manager itself as its unitCardScans.
    rig.viewer->unitCardScans = m;
    // Without the card at hand the child goes back to the units.
    auto* unlockBack = button(e, "UnlockBackButton", m->unitUnlockView, {0, 0}, {200, 90}, look::kCloud.fill, "Back");
    cornerBack(&unlockBack->gameObject());
    unlockBack->onClick.addListener([m] { m->onBackUnitSelectMenuPressed(); });
    unlockBack->gameObject().add<BackKey>();
    m->unitUnlockView->setActive(false);

    m->popup = fullScreen(e, "Popup", canvasObj);
    image(m->popup, look::rgb(43, 33, 64, 0.45f));
    look::panel(e, "PopupPanel", m->popup, {0, 0}, {640, 360}, look::kCloud);
    // Starts without a sprite of its own from here, so until one of the two pictures below is set
    // the caption stays empty and both the card and the star are hidden.
    m->popupTextImage = image(ui(e, "PopupText", m->popup, {0, -20}, {560, 84}), Color::white());
    // This picture and the next tell the popup's two states apart. The caption, the card, the
    // star, Esc and the celebration all compare against these same references, so replacing one
    // later would break those matches.
    m->scanTextSprite = namedPicture("ScanText", {560, 84}, look::kSun.fill);
    m->unlockUnitTextSprite = namedPicture("UnlockUnitText", {560, 84}, look::kLeaf.fill);
    auto* popupCaption = m->popup->add<PictureCaption>();
    popupCaption->image = m->popupTextImage;
    popupCaption->text =
        shellui::text(e, "Message", &m->popupTextImage->gameObject(), {0, 0}, {540, 80}, "", 34, look::kInk);
    popupCaption->captions = {{m->scanTextSprite, "Show this card to the camera"},
                              {m->unlockUnitTextSprite, "Well done! The unit is open"}};
    // The card to hold up, over the message while the scan is asked for; a star once it is open.
    auto* card = ui(e, "PopupCard", m->popup, {0, 95}, {190, 140});
    image(card, Color::white())->raycastTarget = false;
    // Unlike on the unit tiles no unit number is set here; the picture has the menu to go by.
    auto* cardPicture = card->add<look::CardPicture>();
    cardPicture->menu = m;
    cardPicture->style.rimWidth = 4;
    auto* hint = m->popup->add<ShownWithPicture>();
    hint->image = m->popupTextImage;
    hint->picture = m->scanTextSprite;
    hint->target = card;
    // Shares its place with the card. They wait for different pictures, so at most one of them is
    // shown.
    auto* star = look::icon(e, "PopupStar", m->popup, {0, 95}, 120, look::Icon::Star, look::kSun.fill);
    auto* starHint = m->popup->add<ShownWithPicture>();
    starHint->image = m->popupTextImage;
    starHint->picture = m->unlockUnitTextSprite;
    starHint->target = &star->gameObject();
    button(e, "PopupOK", m->popup, {0, -115}, {200, 80}, look::kLeaf.fill, "OK")->onClick.addListener([m] {
        m->onOkPressed();
    });
    // Esc on the scan prompt goes back to the units; on the unlock's success it is OK, which keeps it.
    auto* closePopup = m->popup->add<BackKey>();
    closePopup->priority = BackKey::kDialog;
    closePopup->onBack.addListener([m] {
        // Looks at the picture at the moment of the press, since one popup serves both the prompt
        // and the success.
        if (m->popupTextImage->sprite == m->unlockUnitTextSprite)
            m->onOkPressed();
        else
            m->onBackUnitSelectMenuPressed();
    });
    m->popup->setActive(false);
    // Stars and the "correct" sound when the unit opens.
    auto* party = fullScreen(e, "UnlockCelebration", canvasObj)->add<look::Celebration>();
    // The stars start from the popup star's place.
    party->from = {0, 95};
    // Both tests are needed: the picture alone could still match after the popup has been closed.
    party->when = [m] { return m->popup->activeInHierarchy() && m->popupTextImage->sprite == m->unlockUnitTextSprite; };
    // Esc on the units asks before the app closes.
    auto* quit = fullScreen(e, "QuitDialog", canvasObj);
    image(quit, look::rgb(43, 33, 64, 0.45f));
    look::panel(e, "QuitPanel", quit, {0, 0}, {640, 360}, look::kCloud);
    shellui::text(e, "QuitText", quit, {0, 60}, {560, 120}, "Stop playing and close pagelens?", 34, look::kInk);
    auto* stay = button(e, "QuitStay", quit, {-130, -90}, {220, 90}, look::kLeaf.fill, "Stay");
    stay->onClick.addListener([quit] { quit->setActive(false); });
    // One above the other dialogs' priority, so with the quit question open Esc belongs to Stay
    // and not to a dialog beneath it.
    stay->gameObject().add<BackKey>()->priority = BackKey::kDialog + 1;
    button(e, "QuitLeave", quit, {130, -90}, {220, 90}, look::kCloud.fill, "Close")->onClick.addListener([&e] {
        e.requestQuit();
    });
    quit->setActive(false);
    // Sits on the unit view, not on the canvas, which ties the quit question to the units; the
    // play menu and the scan view have back keys of their own.
    auto* askQuit = m->unitSelectView->add<BackKey>();
    askQuit->priority = 0;
    askQuit->onBack.addListener([quit] { quit->setActive(true); });
    // Comes after the last button has been made, because it works on the buttons found under the
    // canvas at this point.
    look::dressButtons(canvasObj);

    // Made last and fully opaque, to cover the other views while a scene loads.
    m->loadingView = fullScreen(e, "LoadingView", canvasObj);
    image(m->loadingView, {0, 0, 0, 1});
    m->loadingView->setActive(false);
}

}  // namespace

void registerMainmenuScene(Engine& engine) { engine.registerScene("Mainmenu", buildMainmenu); }

}  // namespace pl
