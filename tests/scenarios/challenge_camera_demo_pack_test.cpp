// The challenge camera headless with the demo pack and the headless devices: the item panel and
// its pages, picture and character items, unlocking an item by showing its camera card, the photo
// saved to the album, the camera switch and the music button.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "activities/challenge_camera_manager.h"
#include "app/scenes/activity_scenes.h"
#include "content/content_pack.h"
#include "content/database_ar_camera.h"
#include "content/database_step_level.h"
#include "platform/core/log.h"
#include "platform/ui/ui_text.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/live_camera.h"
#include "platform/devices/preferences.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "shell/client_data.h"
#include "shell/progress_store.h"
#include "shell/kivo_character_animation_controller.h"
#include "shell/sound_manager.h"
#include "shell/step_character.h"
#include "support/layout_check.h"
#include "support/headless_rig.h"
#include "support/paths.h"

using namespace pl;
namespace fs = std::filesystem;

namespace {

// Expected device names, compared with what the open camera reports and with the name the manager
// remembers while no camera is open.
constexpr const char* kFront = "Virtual Front Camera";
constexpr const char* kBack = "Virtual Back Camera";

// One app run per test: the constructor leaves the records the scene reads, open() loads the
// scene, and the test then drives it by taps and frames. `unit` picks the start page, while
// `unlocked` holds zero-based indices into the unlock flags, so {5} opens the second unit of the
// page that shows indices 4 and 5.
struct CameraApp : pltest::HeadlessRig {
    ProgressStore* store = nullptr;

    // `pictures` overrides the album's folder.
    CameraApp(const std::string& name, int unit, std::vector<int> unlocked = {}, std::string pictures = "")
        : HeadlessRig(name, pltest::HeadlessOptions()
                                .screen(640, 360)
                                .fps(60)
                                .pack(demoPackDir())
                                .preferences()
                                .render()
                                .pictures(pictures)) {
        // These three scenes are empty on purpose. The camera scene leaves for them, and a test
        // then only needs sceneName() to see where it went.
        engine.registerScene("Intro", [](Engine&) {});
        engine.registerScene("Mainmenu", [](Engine&) {});
        engine.registerScene("LoadAndMemoryClear", [](Engine&) {});
        registerActivityScenes(engine);
        // The store has to exist, with its step and unit set, before open() loads the scene.
        // Without it the scene gives way to Intro, as the last test shows.
        store = engine.createObject("DataControlManager")->add<ProgressStore>();
        store->currentStep = 1;
        store->currentUnit = unit;
        for (int u : unlocked) store->progressRecord().stepDatas[0].unitCameraUnlock[u] = true;
        createSoundManager(engine, *loader);
        // What the main menu leaves behind: the step record with its character.
        if (auto* step = createStepLevel(engine, *loader, 1)) buildStepCharacter(engine, *loader, *step);
    }

    // Returns null when the scene made no manager, or when the loading cover is still up or no
    // camera runs by the end of the wait. Callers assert the result before using it.
    ChallengeCameraManager* open() {
        engine.loadScene(kChallengeCameraScene);
        engine.frame();
        auto* cm = ChallengeCameraManager::instance;
        if (!cm || !engine.runUntil([&] { return !cm->loading->activeSelf() && cm->webCamTexture; }, 10))
            return nullptr;
        // A fixed clock makes photo names predictable and puts every photo of a run in the same
        // second. tm_year counts from 1900 and tm_mon from 0, so this is 5 March 2024, 9:07:05. It
        // can only be set once the scene has made the manager.
        cm->localTime = [] {
            std::tm t{};
            t.tm_year = 2024 - 1900;
            t.tm_mon = 2;
            t.tm_mday = 5;
            t.tm_hour = 9;
            t.tm_min = 7;
            t.tm_sec = 5;
            return t;
        };
        return cm;
    }
    // The toggle works both ways, so it is tapped only when the panel is closed; a tap on an open
    // one would close it. A failed ASSERT here leaves just this helper, and the calling test goes
    // on.
    void openPanel(ChallengeCameraManager* cm) {
        if (!cm->showItems) {
            ASSERT_TRUE(events->tap("ItemToggle"));
        }
        ASSERT_TRUE(engine.runUntil([&] { return !cm->panelMoving(); }, 120));
    }
    std::string album() const { return devices.gallery.picturesDir() + "/" + ChallengeCameraManager::kAlbum; }
};

// Dereferences the instance unchecked, so call it only after open() has succeeded.
const DatabaseARCamera& items() { return *DatabaseARCamera::instance; }

// Each case opens a fresh app with only the second unit of the expected page unlocked, so one page
// shows both badges: slots 0 and 1 locked, 2 and 3 open.
TEST(ChallengeCameraScene, TheStartPageHoldsTheSelectedUnitAndTheFrontCameraMirrored) {
    struct Case {
        int unit, page;
        bool prev, next;
    };
    // Unit 7 lands on page 3, between two neighbours, so both arrows show. Units 1 and 10 are the
    // ends, where one arrow is hidden. With -1 as the unit, the scene falls back to page 0 instead
    // of a negative page.
    for (const Case c :
         {Case{7, 3, true, true}, Case{1, 0, false, true}, Case{10, 4, true, false}, Case{-1, 0, false, true}}) {
        SCOPED_TRACE("unit " + std::to_string(c.unit));
        CameraApp app("camera-start", c.unit, {c.page * 2 + 1});
        auto* cm = app.open();
        ASSERT_TRUE(cm);
        EXPECT_EQ(cm->cameraItemPage, c.page);
        EXPECT_EQ(cm->prevImage->gameObject().activeSelf(), c.prev);
        EXPECT_EQ(cm->nextImage->gameObject().activeSelf(), c.next);
        // A page holds two units and each unit takes two slots, picture first and character
        // second. On page 3 slots 0 and 1 show index 6, slots 2 and 3 index 7.
        const int first = c.page * 2;
        ASSERT_EQ(cm->cameraItems.size(), 4u);
        EXPECT_EQ(cm->cameraItems[0].itemImage->sprite, items().spritesSelectRealImage[first]);
        EXPECT_EQ(cm->cameraItems[1].itemImage->sprite, items().selectCharacterSprite[first]);
        EXPECT_EQ(cm->cameraItems[2].itemImage->sprite, items().spritesSelectRealImage[first + 1]);
        EXPECT_EQ(cm->cameraItems[3].itemImage->sprite, items().selectCharacterSprite[first + 1]);
        EXPECT_EQ(cm->cameraItems[0].buttonImage->sprite, cm->lockSprite);
        EXPECT_EQ(cm->cameraItems[1].buttonImage->sprite, cm->lockSprite);
        EXPECT_EQ(cm->cameraItems[2].buttonImage->sprite, cm->unlockSprite);
        EXPECT_EQ(cm->cameraItems[3].buttonImage->sprite, cm->unlockSprite);

        EXPECT_EQ(cm->frontFaceCamDeviceName, kFront);
        EXPECT_EQ(cm->webCamTexture->deviceName(), kFront);
        // The front camera is mirrored by a negative x scale on the image; the back camera keeps
        // 1, as the switch test checks.
        EXPECT_EQ(cm->webcamImage->transform().localScale.x, -1);
        auto* music = SoundManager::instance->bgmPlayer;
        EXPECT_TRUE(music->isPlaying());
        EXPECT_EQ(music->clip->name, "step1_bgm");
    }
}

// Steps through the drawer's movement frame by frame, then the limits of paging, then a movement
// that is reversed before it ends.
TEST(ChallengeCameraScene, PagesAndThePanelMovement) {
    CameraApp app("camera-pages", 9);
    auto* cm = app.open();
    ASSERT_TRUE(cm);
    ASSERT_EQ(cm->cameraItemPage, 4);
    ASSERT_TRUE(app.events->tap("ItemToggle"));
    EXPECT_TRUE(cm->showItems);
    EXPECT_EQ(cm->selectItemImage->transform().localScale.y, -1);
    auto y = [&] { return cm->selectItemFrameRect->transform().localPosition.y; };
    // movePower units a step from the closed height, the first at the tap, then settled.
    const float open = cm->panelOpenY, closed = cm->panelClosedY, step = cm->movePower;
    // Rounded up because the last step may be a short one that stops at the open height. A
    // distance of 95 with a step of 10 would take 10 steps: one at the tap, 8 in the next frames
    // to reach 90, and one more to arrive.
    const int steps = static_cast<int>(std::ceil((open - closed) / step));
    app.engine.runFrames(steps - 2);
    EXPECT_FLOAT_EQ(y(), closed + step * static_cast<float>(steps - 1));
    app.engine.runFrames(1);
    // The movement still counts as running after the frame of the last step and ends one frame
    // later, so code waiting on panelMoving() needs that extra frame.
    EXPECT_TRUE(cm->panelMoving());
    app.engine.runFrames(1);
    EXPECT_FALSE(cm->panelMoving());
    EXPECT_EQ(y(), open);

    ASSERT_TRUE(app.events->tap("ItemPrev"));
    EXPECT_EQ(cm->cameraItemPage, 3);
    // Slot 3 is the character of the page's second unit: 3 * 2 + 1 = 7.
    EXPECT_EQ(cm->cameraItems[3].itemImage->sprite, items().selectCharacterSprite[7]);
    EXPECT_TRUE(cm->nextImage->gameObject().activeSelf());
    ASSERT_TRUE(app.events->tap("ItemNext"));
    EXPECT_EQ(cm->cameraItemPage, 4);
    EXPECT_FALSE(cm->nextImage->gameObject().activeSelf());
    // Called directly because the arrow is hidden on the last page and can't be tapped; the
    // handler has to hold the limit by itself.
    cm->onNextItemPagePressed();
    EXPECT_EQ(cm->cameraItemPage, 4) << "no page past the last";

    // Closing halfway, then opening again: one movement at a time, each from where the last left.
    cm->onShowItemPressed();
    app.engine.runFrames(10);
    const float halfway = y();
    // The press takes one step at once and the 10 frames take ten more, hence 11. The tolerance
    // allows for rounding that adds up over repeated float steps.
    EXPECT_NEAR(halfway, open - step * 11, 0.01f);
    cm->onShowItemPressed();
    app.engine.runFrames(1);
    // One step at the press and one in the frame. If the closing movement still ran beside the
    // opening one, the two would pull against each other and the height would fall short of this.
    EXPECT_NEAR(y(), halfway + 2 * step, 0.01f);
    ASSERT_TRUE(app.engine.runUntil([&] { return !cm->panelMoving(); }, 60));
    EXPECT_EQ(y(), open);

    // Opening a panel that stands open already ends at once and holds no handle.
    cm->showItems = false;
    // Clearing the flag by hand leaves the drawer up while the manager takes it for closed, so
    // this press asks for a movement with no distance to cover.
    cm->onShowItemPressed();
    EXPECT_FALSE(cm->panelMoving());
    EXPECT_EQ(y(), open);
}

// Open, the drawer stands whole on the screen, nothing of it past the bottom edge where the
// desktop's tray is; closed, only its toggle shows. In both orientations.
TEST(ChallengeCameraScene, TheItemDrawerOpensWholeAboveTheBottomEdge) {
    for (const bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        CameraApp app(portrait ? "camera-drawer-p" : "camera-drawer", 1);
        // Resized before open(), so the scene is built and laid out for the portrait screen from
        // the start.
        if (portrait) app.engine.screen.resize(360, 640);
        auto* cm = app.open();
        ASSERT_TRUE(cm);
        const float h = static_cast<float>(app.engine.screen.height);
        GameObject& drawer = cm->selectItemFrameRect->gameObject();
        GameObject& toggle = cm->selectItemImage->gameObject();
        // Screen boxes measure y downward from the top edge, so y at or past the height means out
        // of sight below.
        pltest::InkBox box = pltest::screenBoxOf(drawer);
        EXPECT_GE(box.y, h) << "closed, the drawer is below the edge";
        pltest::InkBox tab = pltest::screenBoxOf(toggle);
        EXPECT_GE(tab.y, 0);
        EXPECT_LE(tab.y + tab.h, h);
        app.openPanel(cm);
        box = pltest::screenBoxOf(drawer);
        EXPECT_GE(box.y, 0);
        EXPECT_LT(box.y + box.h, h);
        // The outermost slots and the arrow stand for the drawer's contents. Unit 1 starts on the
        // first page, where ItemNext is active and ItemPrev is not.
        for (const char* part : {"ItemSlot0", "ItemSlot3", "ItemNext"}) {
            const GameObject* o = app.engine.find(part);
            ASSERT_TRUE(o && o->activeInHierarchy()) << part;
            const pltest::InkBox b = pltest::screenBoxOf(*o);
            EXPECT_LE(b.y + b.h, h) << part;
        }
    }
}

// Walks through three selections on one page, an open character, an open picture and a locked
// item, and checks that each replaces what the one before had shown.
TEST(ChallengeCameraScene, PictureAndCharacterItemsOfAnUnlockedUnit) {
    CameraApp app("camera-items", 5, {5});
    auto* cm = app.open();
    ASSERT_TRUE(cm);
    ASSERT_EQ(cm->cameraItemPage, 2);
    app.openPanel(cm);
    // Slots 0 and 1 hold unit index 4 (locked), 2 and 3 index 5: the lock shows over the picture
    // of a locked item, after it among the slot's children, and on no open one.
    for (int s = 0; s < 4; ++s) {
        const GameObject* slot = app.engine.find("ItemSlot" + std::to_string(s));
        ASSERT_TRUE(slot);
        const auto& parts = slot->children();
        // Gives the child's position rather than the child, so the order of two siblings can be
        // compared. It is end() for a missing name, which is why both are asserted before either
        // is dereferenced.
        auto at = [&](const char* name) {
            return std::find_if(parts.begin(), parts.end(), [&](const GameObject* o) { return o->name == name; });
        };
        ASSERT_TRUE(at("LockBadge") != parts.end() && at("Thumb") != parts.end()) << s;
        EXPECT_EQ((*at("LockBadge"))->activeInHierarchy(), s < 2) << s;
        EXPECT_GT(at("LockBadge"), at("Thumb")) << s;
    }

    // Slot 3 is the character of index 5, the one unlocked unit here, so its own animation should
    // play and loop.
    ASSERT_TRUE(app.events->tap("ItemSlot3"));
    EXPECT_EQ(cm->selectItemUnit, 5);
    auto* character = app.engine.findComponent<KivoCharacterAnimationController>();
    ASSERT_TRUE(character);
    EXPECT_TRUE(character->frameLoop());
    EXPECT_EQ(character->spriteRenderer->sprite, character->unitAnimation[5].sprites[0]->picture)
        << "animation 5 of the step character";
    EXPECT_TRUE(app.shown("CharacterView"));
    EXPECT_FALSE(app.shown("PhotoItem"));
    EXPECT_FALSE(cm->showItems) << "selecting closes the panel";

    // Each successful selection closes the panel, so it has to be opened again before the next
    // slot can be tapped.
    app.openPanel(cm);
    ASSERT_TRUE(app.events->tap("ItemSlot2"));
    EXPECT_TRUE(app.shown("PhotoItem"));
    EXPECT_FALSE(app.shown("CharacterView"));
    EXPECT_EQ(cm->photoImage->sprite, items().spritesPicture[5]);
    // A precondition on the pack's data: if index 5 were not marked as flipped, the mirrored scale
    // below would have no reason to be there.
    ASSERT_TRUE(items().flipX[5]);
    EXPECT_EQ(cm->photoImage->transform().localScale.x, -1) << "a flipped unit's picture is mirrored";

    // Unit index 4 on the same page is locked: the prompt, the camera released, the panel left as it is.
    app.openPanel(cm);
    ASSERT_TRUE(app.events->tap("ItemSlot1"));
    EXPECT_EQ(cm->selectItemUnit, 4);
    EXPECT_FALSE(app.shown("PhotoItem"));
    EXPECT_FALSE(app.shown("CharacterView"));
    EXPECT_TRUE(cm->popup.shown());
    EXPECT_EQ(cm->popup.messageImage->sprite, cm->popup.scanMessageSprite);
    EXPECT_FALSE(cm->webCamTexture);
    // While no camera is open the manager keeps the name of the last one, and the same camera is
    // running again after a scan is done or cancelled.
    EXPECT_EQ(cm->lastCamDeviceName, kFront);
    EXPECT_FALSE(app.shown("WebcamView"));
    EXPECT_FALSE(app.shown("Controls"));
    EXPECT_TRUE(cm->showItems);
    // With the camera already released, a switch or another locked item touches no camera.
    cm->onSwitchCameraPressed();
    cm->onSelectItemPressed(0);
    EXPECT_FALSE(cm->webCamTexture);
    // The name has to survive both calls. A second release that stored the name of a camera no
    // longer there would lose which one to reopen.
    EXPECT_EQ(cm->lastCamDeviceName, kFront);
}

// Follows one locked item to the end: the prompt, the scan, the completion popup, the saved
// record, the item selected anew and the photo. Each stage relies on the state the previous one
// left, so the order of the taps matters.
TEST(ChallengeCameraScene, ShowingTheCameraCardUnlocksTheItemAndThePhotoShowsItOverTheCamera) {
    CameraApp app("camera-unlock", 5);
    auto* cm = app.open();
    ASSERT_TRUE(cm);
    app.openPanel(cm);
    const double start = app.engine.timeExact();
    auto card = app.loader->loadPicture("Cards/Step1/camera05");
    ASSERT_TRUE(card);
    // The card appears before the back camera half a second from now and stays until six seconds
    // from now. The times are offset by the engine's clock because frames have already run.
    app.devices.back->show(*card, start + 0.5, start + 6, CardPose{});

    ASSERT_TRUE(app.events->tap("ItemSlot1"));
    ASSERT_TRUE(cm->popup.shown());
    ASSERT_TRUE(app.events->tap("PopupOK"));
    EXPECT_FALSE(cm->popup.shown());
    EXPECT_TRUE(app.shown("UnlockView"));
    ASSERT_TRUE(cm->webcamAR);
    // Card camera05 belongs to the unit at index 4, the first on page 2, which slots 0 and 1 show.
    EXPECT_EQ(cm->webcamAR->patternTexture, DatabaseStepLevel::instance->cameraUnlockImages[4]);
    cm->onOkPressed();  // nothing stored: nothing happens
    EXPECT_TRUE(app.shown("UnlockView"));

    ASSERT_TRUE(app.engine.runUntil([&] { return cm->popup.shown(); }, 60 * 6));
    EXPECT_EQ(cm->popup.messageImage->sprite, cm->popup.scanCompleteMessageSprite);
    EXPECT_FALSE(app.prefs->hasKey("ClientData")) << "nothing saved before OK";
    ASSERT_TRUE(app.events->tap("PopupOK"));
    EXPECT_FALSE(app.shown("UnlockView"));
    EXPECT_FALSE(cm->popup.shown());
    EXPECT_FALSE(cm->webcamAR->frameSource->isInitialized()) << "the viewer's camera is released";
    const auto saved = parseClientData(app.prefs->getString("ClientData"));
    ASSERT_TRUE(saved);
    // Exactly one flag may change: index 4 is true and the other nine stay false in the record
    // read back from the preferences.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(saved->data.stepDatas[0].unitCameraUnlock[i], i == 4) << i;
    // Picture and character share the unit's single flag, so one scan opens slots 0 and 1
    // together, although only slot 1 was tapped. Slot 2 belongs to index 5 and stays locked.
    EXPECT_EQ(cm->cameraItems[0].buttonImage->sprite, cm->unlockSprite);
    EXPECT_EQ(cm->cameraItems[1].buttonImage->sprite, cm->unlockSprite);
    EXPECT_EQ(cm->cameraItems[2].buttonImage->sprite, cm->lockSprite);
    ASSERT_TRUE(cm->webCamTexture);
    EXPECT_EQ(cm->webCamTexture->deviceName(), kFront);
    EXPECT_TRUE(app.shown("WebcamView"));
    EXPECT_TRUE(app.shown("Controls"));
    EXPECT_FALSE(app.shown("CharacterView")) << "the item is selected again after an unlock";

    // The character item now poses over the camera picture, and the shutter keeps it.
    app.openPanel(cm);
    ASSERT_TRUE(app.events->tap("ItemSlot1"));
    EXPECT_TRUE(app.shown("CharacterView"));
    app.engine.runFrames(3);
    pl::LogCapture log;
    // The shutter works across frames: the tap hides the controls, the next frame is saved without
    // them, and the one after brings them back. Restoring them sooner would put the buttons into
    // the picture.
    ASSERT_TRUE(app.events->tap("ShutterButton"));
    EXPECT_FALSE(app.shown("Controls"));
    app.engine.frame();
    const std::string file = app.album() + "/2024-03-05_9:07:05.png";
    EXPECT_EQ(cm->lastPhotoFile(), file);
    EXPECT_TRUE(log.contains("Permission result: Granted"));
    EXPECT_FALSE(app.shown("Controls")) << "the controls come back a frame later";
    app.engine.frame();
    EXPECT_TRUE(app.shown("Controls"));
    // The child sees it was taken: a flash, then the file name for three seconds.
    EXPECT_TRUE(app.shown("PhotoFlash"));
    ASSERT_TRUE(app.shown("PhotoSaved"));
    EXPECT_EQ(app.engine.find("PhotoSaved")->get<pl::UIText>()->text, "Photo saved: 2024-03-05_9:07:05.png");
    // At 60 frames a second these 30 are half a second, enough for the flash to go but not the
    // label. With the 180 that follow it is three and a half seconds, past the label's three.
    app.engine.runFrames(30);
    EXPECT_FALSE(app.shown("PhotoFlash"));
    EXPECT_TRUE(app.shown("PhotoSaved"));
    app.engine.runFrames(180);
    EXPECT_FALSE(app.shown("PhotoSaved"));

    const cv::Mat photo = cv::imread(file, cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    ASSERT_EQ(photo.cols, 640);
    ASSERT_EQ(photo.rows, 360);
    // OpenCV keeps pixels as blue, green, red, so p[2] is compared with red. Each channel may be
    // off by less than 12.
    auto near = [](cv::Vec3b p, int r, int g, int b) {
        return std::abs(p[2] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[0] - b) < 12;
    };
    EXPECT_TRUE(near(photo.at<cv::Vec3b>(10, 10), 96, 104, 112)) << "the camera picture around the item";
    // at() takes row before column, so this is x 290, y 170 in the 640 x 360 photo.
    EXPECT_TRUE(near(photo.at<cv::Vec3b>(170, 290), 255, 159, 67)) << "the step character's body over it";
    EXPECT_TRUE(near(photo.at<cv::Vec3b>(180, 600), 96, 104, 112)) << "no shutter button in the photo";

    // A second photo in the same second keeps the first.
    ASSERT_TRUE(app.events->tap("ShutterButton"));
    // The clock is fixed, so this photo gets the same name as the first, and the suffix _2 keeps
    // the file from being overwritten.
    app.engine.runFrames(2);
    EXPECT_EQ(cm->lastPhotoFile(), app.album() + "/2024-03-05_9:07:05_2.png");
    EXPECT_TRUE(fs::exists(file));
}

TEST(ChallengeCameraScene, ACancelledScanLeavesTheItemLocked) {
    CameraApp app("camera-cancel", 5);
    auto* cm = app.open();
    ASSERT_TRUE(cm);
    app.openPanel(cm);
    auto card = app.loader->loadPicture("Cards/Step1/camera05");
    // The card stays in view for the whole test, so a scan that outlived its view would have
    // everything it needs to finish.
    app.devices.back->show(*card, 0, 1000, CardPose{});
    ASSERT_TRUE(app.events->tap("ItemSlot0"));
    ASSERT_TRUE(app.events->tap("PopupOK"));
    // Long enough for the scan to be under way, short enough that it is not complete when Cancel
    // is tapped.
    app.engine.runFrames(20);
    ASSERT_TRUE(app.events->tap("UnlockCancel"));
    EXPECT_FALSE(app.shown("UnlockView"));
    // Five more seconds with the card still in view: a scan left running would raise the
    // completion popup in this time.
    app.engine.runFrames(300);
    EXPECT_FALSE(cm->popup.shown()) << "the scan ended with the view";
    EXPECT_FALSE(app.prefs->hasKey("ClientData"));
    EXPECT_FALSE(ProgressStore::instance->progressRecord().stepDatas[0].unitCameraUnlock[4]);
    EXPECT_EQ(cm->cameraItems[0].buttonImage->sprite, cm->lockSprite);
    ASSERT_TRUE(cm->webCamTexture);
    EXPECT_EQ(cm->webCamTexture->deviceName(), kFront);
    EXPECT_TRUE(app.shown("Controls"));
}

// The app closed on a popup: an item the child was told of is kept, a scan not yet done is not.
TEST(ChallengeCameraScene, ClosingOnTheUnlockPopupKeepsTheItemAndOnTheScanPromptDoesNot) {
    // Both runs stop with a popup on screen, and only the stage differs: the first on the prompt
    // before any scan, the second on the message that the item is unlocked.
    for (const bool scanDone : {false, true}) {
        CameraApp app(scanDone ? "camera-quit-unlocked" : "camera-quit-prompt", 5);
        auto* cm = app.open();
        ASSERT_TRUE(cm);
        app.openPanel(cm);
        ASSERT_TRUE(app.events->tap("ItemSlot0"));
        ASSERT_TRUE(cm->popup.shown()) << "the scan prompt";
        if (scanDone) {
            ASSERT_TRUE(app.events->tap("PopupOK"));
            app.engine.runFrames(5);
            // Reports the scan as done directly, so no card has to be shown; the completion
            // popup's OK is never tapped.
            cm->progressDoneCameraCardUnlock();
        }
        app.engine.announceQuit();
        // A second Preferences object reads the file from disk, so the check covers what was
        // really written at quitting and not values still in memory.
        Preferences prefs(app.dir + "/prefs.json");
        const auto saved = parseClientData(prefs.getString("ClientData"));
        // No saved record at all counts as not unlocked, which is a valid outcome for the run that
        // stops on the prompt.
        EXPECT_EQ(saved && saved->data.stepDatas[0].unitCameraUnlock[4], scanDone) << "scan done " << scanDone;
    }
}

TEST(ChallengeCameraScene, CameraSwitchAndMusicButton) {
    CameraApp app("camera-switch", 1);
    auto* cm = app.open();
    ASSERT_TRUE(cm);
    ASSERT_TRUE(app.events->tap("SwitchButton"));
    EXPECT_EQ(cm->webCamTexture->deviceName(), kBack) << "the empty name opens the default camera";
    EXPECT_EQ(cm->webcamImage->transform().localScale.x, 1);
    ASSERT_TRUE(app.events->tap("SwitchButton"));
    EXPECT_EQ(cm->webCamTexture->deviceName(), kFront);
    EXPECT_EQ(cm->webcamImage->transform().localScale.x, -1);

    auto* music = SoundManager::instance->bgmPlayer;
    // A second and a half of music moves the position well away from zero, so the check below can
    // tell a restart from a resume.
    app.engine.runFrames(90);
    ASSERT_TRUE(app.events->tap("MusicButton"));
    EXPECT_TRUE(cm->bgmMuted);
    EXPECT_EQ(cm->bgmButtonImage->sprite, cm->muteBGMSprite);
    EXPECT_FALSE(music->isPlaying());
    ASSERT_TRUE(app.events->tap("MusicButton"));
    EXPECT_EQ(cm->bgmButtonImage->sprite, cm->normalBGMSprite);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_LT(music->time(), 0.02) << "from its beginning";

    // Home: through the loader to the menu, the music ended and the camera let go with the scene.
    ASSERT_TRUE(app.events->tap("HomeButton"));
    // The music stops and the target is noted at the tap itself, but the scene changes in the next
    // frame. The loader scene comes first, and sceneToLoad tells it where to go on to.
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(app.store->sceneToLoad, "Mainmenu");
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "LoadAndMemoryClear");
    // The static pointer has to be cleared with the scene, or later code would reach a destroyed
    // manager through it.
    EXPECT_FALSE(ChallengeCameraManager::instance);
    EXPECT_FALSE(app.engine.service<CameraItemSelection>());
}

TEST(ChallengeCameraScene, PhotoNamesAndAFailedWrite) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* name;
    };
    // Month, day, minute and second are padded to two digits but the hour is not: 9:07:05 and
    // 0:00:00.
    for (const Case c :
         {Case{2024, 3, 5, 9, 7, 5, "2024-03-05_9:07:05"}, Case{2023, 12, 31, 23, 59, 59, "2023-12-31_23:59:59"},
          Case{2025, 1, 1, 0, 0, 0, "2025-01-01_0:00:00"}}) {
        std::tm t{};
        t.tm_year = c.y - 1900;
        t.tm_mon = c.mo - 1;
        t.tm_mday = c.d;
        t.tm_hour = c.h;
        t.tm_min = c.mi;
        t.tm_sec = c.s;
        EXPECT_EQ(ChallengeCameraManager::photoName(t), c.name);
    }

    // An album folder that cannot be made: a file stands where the picture folder should be.
    const std::string blocked = pltest::tempDir("camera-blocked") + "/Pictures";
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // app starts.
    std::ofstream(blocked) << "not a folder";
    CameraApp app("camera-failed-write", 1, {}, blocked);
    auto* cm = app.open();
    ASSERT_TRUE(cm);
    pl::LogCapture log;
    cm->onTakePhotoPressed();
    // The same two frames as for a good photo. A failed write leaves the last file name empty and
    // logs the name it tried, and the controls must still return, or the child would be stuck
    // without buttons.
    app.engine.runFrames(2);
    EXPECT_TRUE(cm->lastPhotoFile().empty());
    EXPECT_TRUE(log.contains("the photo 2024-03-05_9:07:05 was not saved"));
    EXPECT_TRUE(app.shown("Controls"));
}

TEST(ChallengeCameraScene, WithoutTheCourseRecordsTheIntroOpens) {
    {
        CameraApp app("camera-no-store", 1);
        // After this app.store points to a destroyed object and must not be used again in this
        // block.
        app.engine.destroy(&app.store->gameObject());
        app.engine.frame();
        app.engine.loadScene(kChallengeCameraScene);
        // open() is no use here, since it waits for a running camera that this scene never gets
        // to.
        app.engine.runFrames(3);
        EXPECT_EQ(app.engine.sceneName(), "Intro");
    }
    {
        // A step whose camera items are not in the pack.
        CameraApp app("camera-no-items", 1);
        // The store is still there, so this run gets past the first check and is turned back for
        // the lack of items, which the log message tells apart.
        app.store->currentStep = 4;
        pl::LogCapture log;
        app.engine.loadScene(kChallengeCameraScene);
        app.engine.runFrames(3);
        EXPECT_EQ(app.engine.sceneName(), "Intro");
        EXPECT_TRUE(log.contains("no camera items for step 4"));
    }
}

}  // namespace
