/*
 * Builds the challenge camera scene: the live picture with its photo, flip and music buttons, a
 * sliding panel of items, a card scan that unlocks items, a popup and the signs that a photo was
 * taken. The builder fills the fields of one ChallengeCameraManager and the buttons call back into
 * it, so the parts meet in that object and hardly know one another. What can be hidden together
 * hangs under one full-size object, such as the controls or the scan view. PhotoConfirmation runs
 * beside the manager and learns of a new photo by watching its last file name.
 */
#include "activities/activity_ui.h"
#include "activities/challenge_camera_manager.h"
#include "app/look/icons.h"
#include "app/look/photo_flash.h"
#include "app/look/palette.h"
#include "app/look/shapes.h"
#include "app/look/widgets.h"
#include "app/scenes/activity_scenes.h"
#include "app/scenes/mainmenu_scenes.h"
#include "content/database_step_level.h"
#include "platform/devices/asset_loader.h"
#include "platform/render/text_layout.h"
#include "platform/ui/back_key.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shape_placement.h"
#include "shell/step_character.h"

namespace pl {

namespace {

const Color kYellow{0.95f, 0.7f, 0.1f, 1};
const Color kBlue{0.2f, 0.5f, 0.9f, 1};

// A popup message: the words drawn once into the picture the popup shows.
UIPictureRef messagePicture(const std::string& name, const std::string& words, Color background) {
    // The same size as the PopupText image in buildChallengeCameraScene(), so the words are not
    // stretched; change both together.
    constexpr int w = 540, h = 160;
    look::ShapeStyle style;
    style.fill = background;
    style.lip = 0;
    // A copy, so the words go into this popup's own pixels and the picture that roundedPicture()
    // returned stays as it was.
    auto p = std::make_shared<Picture>(*look::roundedPicture({w, h}, style)->picture);
    p->name = name;
    UIText t;
    t.text = words;
    t.fontSize = 40;
    t.color = look::kInk;
    t.alignment = TextAnchor::MiddleCenter;
    TextImage glyphs;
    // If the layout fails, the popup still gets its plain rounded background.
    if (layoutText(t, nullptr, 1, w, h, glyphs)) {
        const int ox = static_cast<int>(glyphs.offsetX), oy = static_cast<int>(glyphs.offsetY);
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x) {
                // Rows run in opposite directions in the two pictures, so y is turned over: with
                // an offset of 40, glyph row 0 lands on row 160 - 1 - 40 = 119.
                const int px = ox + x, py = h - 1 - (oy + y);
                // Words laid out beyond the box are cut off at its edge instead of being written
                // outside the picture.
                if (px < 0 || px >= w || py < 0 || py >= h) continue;
                const std::uint8_t* g = &glyphs.rgba[4 * (static_cast<size_t>(y) * glyphs.width + x)];
                const float a = g[3] / 255.0f;
                const Color under = p->getPixel(px, py);
                // Each colour moves from the background towards the glyph by the glyph's alpha:
                // 0.2 under a glyph of 1.0 at alpha 0.5 becomes 0.6. The larger alpha is kept, so
                // soft glyph edges do not make holes in the background.
                p->setPixel(px, py,
                            {under.r + (g[0] / 255.0f - under.r) * a, under.g + (g[1] / 255.0f - under.g) * a,
                             under.b + (g[2] / 255.0f - under.b) * a, std::max(under.a, a)});
            }
    }
    return std::make_shared<UIPicture>(UIPicture{name, p});
}

// The sign that a photo was taken: a short white flash, then the photo's file name for a while.
// It comes after the screen was read, so it is never in the photo.
class PhotoConfirmation : public Behaviour {
public:
    // Both times count from the same moment, so the flash takes up the first 0.3 of the name's 3
    // seconds.
    static constexpr float kFlashSeconds = 0.3f;
    static constexpr float kNameSeconds = 3;
    ChallengeCameraManager* camera = nullptr;
    UIImage* flash = nullptr;
    UIText* saved = nullptr;

    // A changed file name restarts the timer, so a second photo within the three seconds flashes
    // again and replaces the name. Without a change the timer runs on until the name's time is
    // over.
    void onFrame() override {
        if (!camera || !flash || !saved) return;
        if (camera->lastPhotoFile() != shownFile_) {
            shownFile_ = camera->lastPhotoFile();
            since_ = 0;
            // Keeps what follows the last slash, "photos/a.png" giving "a.png"; a name without a
            // slash is shown whole.
            const size_t slash = shownFile_.find_last_of('/');
            saved->text = "Photo saved: " + (slash == std::string::npos ? shownFile_ : shownFile_.substr(slash + 1));
        } else if (since_ >= 0) {
            since_ += engine().deltaTime();
        }
        // An empty file name shows nothing, even when it has just replaced another one.
        const bool showing = !shownFile_.empty() && since_ >= 0 && since_ < kNameSeconds;
        // Fades in a straight line from 0.8 to 0: halfway, at 0.15 seconds, the alpha is 0.4.
        flash->color.a = showing && since_ < kFlashSeconds ? 0.8f * (1 - since_ / kFlashSeconds) : 0;
        flash->gameObject().setActive(flash->color.a > 0);
        saved->gameObject().setActive(showing);
        // A negative time means stopped: the branch that adds the frame time is skipped until the
        // next new file name sets it to 0.
        if (!showing) since_ = -1;
    }

private:
    std::string shownFile_;
    // Seconds since the last new photo, or -1 while nothing is shown.
    float since_ = -1;
};

// Stretched over its parent, so it can serve as a cover or as a group that one setActive() call
// hides.
GameObject* fullObject(Engine& e, const std::string& name, GameObject* parent) {
    auto* o = e.createObject(name, parent);
    o->add<RectTransform>()->stretch();
    return o;
}

}  // namespace

void buildChallengeCameraScene(Engine& e) {
    using namespace activityui;
    Engine::BuildScope scope(e);
    auto* loader = e.service<AssetLoader>();
    auto* ui = canvas(e, "Canvas");
    auto* root = e.createObject("ChallengeCameraManager");
    auto* cm = root->add<ChallengeCameraManager>();

    cm->webcamImage = fullRawImage(e, "WebcamView", ui);
    cm->photoImage = image(e, "PhotoItem", ui, {0, 20}, {520, 520}, Color::white());
    cm->photoImage->raycastTarget = false;
    // Built hidden, like the character view below; the manager holds both images.
    cm->photoImage->gameObject().setActive(false);
    // The step character's picture is portrait, 300 x 420 in the other activities.
    auto* step = DatabaseStepLevel::instance;
    // Built only when there is a step record that has no character yet, so an existing one is used
    // again. Without a loader this is skipped and the view takes whatever stepCharacterPicture()
    // returns.
    if (step && !step->stepCharacter && loader) buildStepCharacter(e, *loader, *step);
    // 420 x 588 is 300 x 420 enlarged 1.4 times, so the character keeps its proportions.
    cm->characterImage = rawImage(e, "CharacterView", ui, {0, 20}, {420, 588});
    cm->characterImage->texture = stepCharacterPicture();
    cm->characterImage->gameObject().setActive(false);

    // The controls: hidden for a photo; hidden with the panel while a card is scanned.
    auto* controls = fullObject(e, "Controls", ui);
    // A column at the right edge; taller on a portrait screen, clear of the open item panel.
    constexpr float kColumnY = 250, kUprightColumnY = 420;
    auto* shutter = button(e, "ShutterButton", controls, {-80, 0}, {130, 130}, "Photo", Color::white(),
                           [cm] { cm->onTakePhotoPressed(); });
    look::dress(shutter->gameObject().get<UIImage>(), look::Dress{look::kBerry, true, look::Icon::Photo, 65, true});
    // The icon takes the place of the word, so only the label's text is emptied; the label object
    // stays.
    if (GameObject* label = shutter->gameObject().findChild("ShutterButtonLabel")) label->get<UIText>()->text.clear();
    auto* flip = button(e, "SwitchButton", controls, {-80, kColumnY}, {130, 80}, "Flip", kBlue,
                        [cm] { cm->onSwitchCameraPressed(); });
    placeByShape(flip->gameObject(), {-80, kColumnY}, {-80, kUprightColumnY});
    // Music on: a bright note; off: a grey key with a faded note.
    look::ShapeStyle key;
    key.fill = look::kLeaf.fill;
    cm->normalBGMSprite =
        look::withIcon(look::roundedPicture({130, 80}, key), look::Icon::Music, 52, look::kInk, {0, 3});
    key.fill = look::rgb(190, 186, 200);
    cm->muteBGMSprite =
        look::withIcon(look::roundedPicture({130, 80}, key), look::Icon::Music, 52, look::rgb(110, 104, 120), {0, 3});
    cm->normalBGMSprite->name = "bgm_normal";
    cm->muteBGMSprite->name = "bgm_mute";
    auto* music = button(e, "MusicButton", controls, {-80, -kColumnY}, {130, 80}, "Music", Color::white(),
                         [cm] { cm->onBGMPressed(); });
    placeByShape(music->gameObject(), {-80, -kColumnY}, {-80, -kUprightColumnY});
    // Moves the anchors to the middle of the right edge, so the offsets given above count from
    // there: the shutter at 0, Flip 250 above it and Music 250 below, or 420 each way on a
    // portrait screen.
    for (Button* b : {shutter, flip, music}) {
        auto* rt = b->gameObject().get<RectTransform>();
        rt->anchorMin = rt->anchorMax = {1, 0.5f};
    }
    cm->bgmButtonImage = music->gameObject().get<UIImage>();
    cm->bgmButtonImage->sprite = cm->normalBGMSprite;
    if (GameObject* label = music->gameObject().findChild("MusicButtonLabel")) label->get<UIText>()->text.clear();
    look::addPressFeedback(&music->gameObject());
    activityHomeButton(e, controls, {0, 1});

    // The item panel slides up from the bottom edge: closed, only its toggle above it shows;
    // open, it stands whole a little above the edge (a tray or a rounded phone corner below).
    constexpr float kPanelHeight = 150;
    // Measured to the panel's middle: at -75 its top edge meets the bottom of the screen, at 87
    // its lower edge stands 12 above it.
    cm->panelClosedY = -kPanelHeight / 2;
    cm->panelOpenY = kPanelHeight / 2 + 12;
    cm->movePower = 4;  // the longer way in the same time
    auto* panel = object(e, "ItemPanel", controls, {0, cm->panelClosedY}, {980, kPanelHeight});
    // Only its width turns: where it has slid to stays.
    placeByShape(*panel, {0, cm->panelClosedY}, {980, kPanelHeight}, {0, cm->panelClosedY}, {700, kPanelHeight});
    cm->selectItemFrameRect = panel->get<RectTransform>();
    // Anchored to the middle of the bottom edge, which the open and closed heights are measured
    // from.
    cm->selectItemFrameRect->anchorMin = cm->selectItemFrameRect->anchorMax = {0.5f, 0};
    look::dress(panel->add<UIImage>(), look::Dress{look::kDusk, false, look::Icon::Star, 28, false});
    // The panel reaches 75 above its middle and this key covers 75 to 125, so it sits on the top
    // edge and stays in view when the panel is closed.
    cm->selectItemImage =
        button(e, "ItemToggle", panel, {0, 100}, {140, 50}, "\u25B2", kYellow, [cm] { cm->onShowItemPressed(); })
            ->gameObject()
            .get<UIImage>();
    auto* closePanel = cm->selectItemImage->gameObject().add<BackKey>();
    closePanel->priority = BackKey::kDialog;
    // The condition reads showItems when it is asked, not when the scene is built, so it follows
    // the panel as it opens and closes.
    closePanel->when = [cm] { return cm->showItems; };
    look::ShapeStyle slotStyle;
    slotStyle.fill = look::rgb(150, 140, 175);
    cm->lockSprite = look::roundedPicture({170, 130}, slotStyle);
    cm->lockSprite->name = "item_locked";
    // The lock goes over the item's picture: drawn into the slot, a picture with a white
    // background hid it and a locked item looked open.
    const UIPictureRef lockBadge = look::withIcon(look::roundedPicture({52, 52}, slotStyle), look::Icon::Lock, 40,
                                                  look::rgb(255, 255, 255, 0.95f));
    // The style is used again for the unlocked slot. This must come after lockSprite and lockBadge
    // are drawn, or they would lose their grey.
    slotStyle.fill = look::rgb(255, 236, 180);
    cm->unlockSprite = look::roundedPicture({170, 130}, slotStyle);
    // The slots stand at -300, -100, 100 and 300 on a wide screen and at -225, -75, 75 and 225 on
    // a portrait one, where they narrow from 170 to 140 to fit the spacing of 150.
    for (int s = 0; s < 4; ++s) {
        const Vec2 across{-300.0f + 200.0f * static_cast<float>(s), 0},
            upright{-225.0f + 150.0f * static_cast<float>(s), 0};
        // The listener captures s by value, so each slot keeps its own number after the loop has
        // moved on.
        auto* slot = button(e, "ItemSlot" + std::to_string(s), panel, across, {170, 130}, "", Color::white(),
                            [cm, s] { cm->onSelectItemPressed(s); });
        placeByShape(slot->gameObject(), across, {170, 130}, upright, {140, 130});
        CameraItem item;
        item.buttonImage = slot->gameObject().get<UIImage>();
        item.itemImage = image(e, "Thumb", &slot->gameObject(), {0, 0}, {110, 110}, Color::white());
        item.itemImage->raycastTarget = false;
        item.lockImage = image(e, "LockBadge", &slot->gameObject(), {52, 30}, {52, 52}, Color::white());
        item.lockImage->sprite = lockBadge;
        item.lockImage->raycastTarget = false;
        look::addPressFeedback(&slot->gameObject());
        // Added in slot order, so an item's position in the list is the number its button passes
        // to onSelectItemPressed().
        cm->cameraItems.push_back(item);
    }
    // Chosen to fit between the last slot and the panel's end: 445 with a width of 70 covers 410
    // to 480, where the slot ends at 385 and the panel at 490. On a portrait screen 295 to 345
    // fits between 295 and 350.
    constexpr float kPageX = 445, kPageW = 70, kUprightPageX = 320, kUprightPageW = 50;
    cm->prevImage =
        button(e, "ItemPrev", panel, {-kPageX, 0}, {kPageW, 110}, "<", kYellow, [cm] { cm->onPrevItemPagePressed(); })
            ->gameObject()
            .get<UIImage>();
    placeByShape(cm->prevImage->gameObject(), {-kPageX, 0}, {kPageW, 110}, {-kUprightPageX, 0}, {kUprightPageW, 110});
    cm->nextImage =
        button(e, "ItemNext", panel, {kPageX, 0}, {kPageW, 110}, ">", kYellow, [cm] { cm->onNextItemPagePressed(); })
            ->gameObject()
            .get<UIImage>();
    placeByShape(cm->nextImage->gameObject(), {kPageX, 0}, {kPageW, 110}, {kUprightPageX, 0}, {kUprightPageW, 110});
    // One entry is enough in each list, because the button column, the Home button and the item
    // panel are all children of controls.
    cm->gameObjectsPictureDisable = {controls};
    cm->gameObjectsUnlockDisable = {controls};

    // The card scan of a locked item.
    cm->unlock = fullObject(e, "UnlockView", ui);
    const CardViewerRig rig = buildCardViewer(e, cm->unlock, cm->unlock, true);
    rig.root->setActive(true);
    cm->webcamAR = rig.viewer;
    // The viewer reports the finished scan through this event, which is how the unlock gets back
    // to the manager.
    rig.viewer->progressDoneEvent.addListener([cm] { cm->progressDoneCameraCardUnlock(); });
    auto* cancel = button(e, "UnlockCancel", cm->unlock, {100, -70}, {170, 80}, "Back", kYellow,
                          [cm] { cm->onUnlockCancelPressed(); });
    cancel->gameObject().add<BackKey>();
    // Anchored to the top left corner, so the offset of (100, -70) leads right and down from it.
    cancel->gameObject().get<RectTransform>()->anchorMin =
        cancel->gameObject().get<RectTransform>()->anchorMax = {0, 1};
    cm->unlock->setActive(false);

    cm->popup.mainObject = fullObject(e, "Popup", ui);
    cm->popup.mainObject->add<UIImage>()->color = look::rgb(43, 33, 64, 0.5f);
    look::panel(e, "PopupPanel", cm->popup.mainObject, {0, 0}, {640, 360}, look::kCloud);
    cm->popup.messageImage = image(e, "PopupText", cm->popup.mainObject, {0, 50}, {540, 160}, Color::white());
    cm->popup.messageImage->raycastTarget = false;
    cm->popup.scanMessageSprite =
        messagePicture("ScanText", "Show the camera card\nto unlock this item", look::kSun.fill);
    // This picture doubles as a state: the popup's back key compares the shown sprite with it to
    // tell success from the prompt, so it must remain a different object from scanMessageSprite.
    cm->popup.scanCompleteMessageSprite =
        messagePicture("ScanCompleteText", "Well done!\nThe items are unlocked", look::kLeaf.fill);
    button(e, "PopupOK", cm->popup.mainObject, {0, -110}, {200, 80}, "OK", {0.3f, 0.6f, 0.95f, 1},
           [cm] { cm->onOkPressed(); });
    // Esc on the scan prompt gives up the unlock; on the scan's success it is OK, which keeps it.
    auto* closePopup = cm->popup.mainObject->add<BackKey>();
    closePopup->priority = BackKey::kDialog;
    closePopup->onBack.addListener([cm] {
        if (cm->popup.messageImage && cm->popup.messageImage->sprite == cm->popup.scanCompleteMessageSprite) {
            cm->onOkPressed();
            return;
        }
        // The prompt is taken down first, then the manager is told that the unlock was given up.
        cm->popup.setActive(false, nullptr);
        cm->onUnlockCancelPressed();
    });
    cm->popup.mainObject->setActive(false);

    // Placed on the manager's object, not on the flash or the label, since it switches those two
    // off and on itself.
    auto* confirm = root->add<PhotoConfirmation>();
    confirm->camera = cm;
    confirm->flash = fullObject(e, "PhotoFlash", ui)->add<UIImage>();
    confirm->flash->raycastTarget = false;
    confirm->flash->gameObject().setActive(false);
    confirm->saved = text(e, "PhotoSaved", ui, {0, 250}, {900, 60}, "", 30);
    placeByShape(confirm->saved->gameObject(), {0, 250}, {900, 60}, {0, 380}, {680, 60});
    confirm->saved->gameObject().add<UIOutline>()->effectDistance = {2, -2};
    confirm->saved->gameObject().setActive(false);

    cm->loading = fullObject(e, "Loading", ui);
    cm->loading->add<UIImage>()->color = Color::black();
    text(e, "LoadingText", cm->loading, {0, 0}, {600, 100}, "Loading", 48);
    cm->loading->setActive(false);
    // The photo's flash, then the photo small in the corner.
    auto* flashObj = fullObject(e, "PhotoFlash", ui);
    auto* flash = flashObj->add<UIImage>();
    flash->raycastTarget = false;
    auto* thumbObj = object(e, "PhotoThumbnail", ui, {170, 130}, {280, 170});
    // Both anchors in the bottom left corner, so the thumbnail's offset is measured from there on
    // any screen shape.
    thumbObj->get<RectTransform>()->anchorMin = thumbObj->get<RectTransform>()->anchorMax = {0, 0};
    auto* thumb = thumbObj->add<UIImage>();
    thumb->raycastTarget = false;
    auto* shot = root->add<look::PhotoFlash>();
    shot->flash = flash;
    shot->thumbnail = thumb;
    // Passed as a function, so the name is read afresh at each call; at build time there is no
    // photo to name yet.
    shot->lastPhoto = [cm] { return cm->lastPhotoFile(); };
    // Comes after the last button is made, since it is handed the whole canvas to work on.
    look::dressButtons(ui);
    // These names must match the ones given to the buttons above: one that is not found is passed
    // over without a message, and that button simply gets no click.
    for (const char* name : {"SwitchButton", "MusicButton", "ItemToggle", "UnlockCancel", "PopupOK", "ItemSlot0",
                             "ItemSlot1", "ItemSlot2", "ItemSlot3"})
        if (GameObject* o = e.find(name, true); o && o->get<Button>()) look::addClick(o->get<Button>());
}

}  // namespace pl
