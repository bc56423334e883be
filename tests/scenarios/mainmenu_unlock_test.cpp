// The main menu headless with the demo pack. The unlock runs the whole course app from its
// start: the intro film, the loader, the menu, unlocking unit 1 by showing its card to the
// virtual camera, the saved record, the popped bubble, and after a restart the unit's play menu
// and an activity with the step character.
#include <gtest/gtest.h>

#include <memory>

#include "app/course_app.h"
#include "app/scenes/mainmenu_scenes.h"
#include "arscenes/card_viewer.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/headless_devices.h"
#include "platform/devices/preferences.h"
#include "platform/devices/virtual_camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphics.h"
#include "shell/client_data.h"
#include "shell/progress_store.h"
#include "shell/kivo_character_animation_controller.h"
#include "shell/mainmenu_manager.h"
#include "shell/sound_manager.h"
#include "shell/step_character.h"
#include "shell/unit.h"
#include "support/course_rig.h"
#include "support/engine_steps.h"
#include "support/paths.h"

using namespace pl;

namespace {

MainmenuManager* menu() { return MainmenuManager::instance; }
GameObject* bubble(int unit) { return &menu()->units[unit - 1]->bubbleImage->gameObject(); }

// Clicks are counted by the plays of the sound manager's click player.
std::uint64_t clicks() {
    auto* sound = SoundManager::instance;
    return sound && !sound->audioSources.empty() && sound->audioSources[0] ? sound->audioSources[0]->playId() : 0;
}

// The course app as the demo and the window run it, on the headless devices.
struct Course : pltest::CourseRig {
    // The record stays in `dir`, for the next start to find.
    explicit Course(const std::string& dir)
        : CourseRig("course-rig", {.dataDir = dir + "/data", .unitOneUnlocked = false}) {
        devices.back->fps = 60;
        app->start();
    }
    bool reachMenu() {
        return engine.runUntil([&] { return engine.sceneName() == "Mainmenu" && menu() && menu()->ready(); }, 150);
    }
    bool tap(const char* name) { return app->events().tap(name); }
};

// The demo cat's fur.
bool orange(Color c) { return c.r > 0.9f && c.g > 0.5f && c.g < 0.72f && c.b > 0.15f && c.b < 0.4f; }

}  // namespace

TEST(MainmenuScenario, FromTheStartUnitOneIsUnlockedByItsCardSavedAndOpenAfterARestart) {
    ASSERT_FALSE(demoPackDir().empty());
    const std::string dir = pltest::tempDir("menu-unlock");
    {
        Course c(dir);
        ASSERT_TRUE(c.reach("Intro", 60));
        // No touch: the film's end (3 s) leads to the loader and on to the menu.
        ASSERT_TRUE(c.reach("LoadAndMemoryClear", 200));
        ASSERT_TRUE(c.reachMenu());
        auto* store = ProgressStore::instance;
        ASSERT_TRUE(store && SoundManager::instance);
        for (int u = 1; u <= 10; ++u) EXPECT_TRUE(bubble(u)->activeSelf()) << "a fresh record locks unit " << u;
        EXPECT_FALSE(menu()->prevStep->activeSelf());
        EXPECT_TRUE(menu()->nextStep->activeSelf());

        const auto before = clicks();
        ASSERT_TRUE(c.tap("Unit01"));
        EXPECT_EQ(store->currentUnit, 1);
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_TRUE(menu()->unitUnlockView->activeSelf());
        EXPECT_TRUE(menu()->cardViewer->activeSelf());
        EXPECT_FALSE(menu()->unitSelectView->activeSelf());
        ASSERT_TRUE(menu()->popup->activeSelf());
        EXPECT_EQ(menu()->popupTextImage->sprite, menu()->scanTextSprite);

        const double t0 = c.engine.timeExact();
        auto card = c.app->loader().loadPicture("Cards/Step1/unit01");
        ASSERT_TRUE(card);
        // Tipped back a little: held exactly head-on, the 4:3 card's pose has two mirror solutions.
        c.devices.back->show(*card, t0 + 1.0, t0 + 4.0, CardPose{.tiltX = -8});
        c.engine.frame();
        ASSERT_TRUE(c.tap("PopupOK"));
        EXPECT_EQ(clicks(), before + 2);
        EXPECT_FALSE(menu()->popup->activeSelf()) << "OK on the scan prompt only closes it";
        EXPECT_TRUE(menu()->cardViewer->activeSelf());

        auto* viewer = c.engine.findComponent<CardViewer>();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->patternTexture, card);
        int raised = 0;
        double raisedAt = 0;
        viewer->progressDoneEvent.addListener([&] {
            ++raised;
            raisedAt = c.engine.timeExact();
        });
        c.runUntilTime(t0 + 1.5);
        EXPECT_TRUE(viewer->arObject->activeInHierarchy());
        // The step's character, an orange cat, stands on the card in the middle of the screen.
        int cat = 0;
        for (int y = 100; y < 300; y += 4)
            for (int x = 200; x < 440; x += 4) cat += orange(c.app->renderer().pixel(x, y));
        EXPECT_GT(cat, 100) << "the character is drawn over the card";

        c.runUntilTime(t0 + 3.5);
        EXPECT_EQ(raised, 1);
        // A second of hits of a 60 fps camera from the card's first frame, at the scenes' rate.
        EXPECT_GE(raisedAt, t0 + 1.0 + 59.5 / 60);
        EXPECT_LE(raisedAt, t0 + 1.0 + 64.0 / 60);
        EXPECT_TRUE(viewer->scanComplete);
        ASSERT_TRUE(menu()->popup->activeSelf());
        EXPECT_EQ(menu()->popupTextImage->sprite, menu()->unlockUnitTextSprite);
        EXPECT_FALSE(c.app->preferences().hasKey("ClientData")) << "nothing saved before OK";

        ASSERT_TRUE(c.tap("PopupOK"));
        EXPECT_FALSE(menu()->cardViewer->activeSelf());
        EXPECT_TRUE(menu()->unitSelectView->activeSelf());
        EXPECT_FALSE(viewer->frameSource->isInitialized()) << "the camera is released";
        const auto saved = parseClientData(c.app->preferences().getString("ClientData"));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->data.stepDatas[0].unitsUnlock[0]);
        for (int u = 1; u < 10; ++u) EXPECT_FALSE(saved->data.stepDatas[0].unitsUnlock[u]);
        EXPECT_TRUE(bubble(1)->activeSelf());
        c.engine.runFrames(30);
        EXPECT_FALSE(bubble(1)->activeSelf()) << "the pop animation hides the bubble";
        EXPECT_TRUE(bubble(2)->activeSelf());
    }
    {
        LogCapture logs;
        Course c(dir);
        ASSERT_TRUE(c.reach("Intro", 60));
        c.engine.runFrames(2);
        ASSERT_TRUE(c.tap("Skip"));
        ASSERT_TRUE(c.reachMenu());
        EXPECT_FALSE(bubble(1)->activeSelf());
        ASSERT_TRUE(c.tap("Unit01"));
        EXPECT_TRUE(menu()->playMenuView->activeSelf());
        EXPECT_FALSE(menu()->cardViewer->activeSelf());
        ASSERT_TRUE(DatabaseUnitLevel::instance);
        EXPECT_EQ(DatabaseUnitLevel::instance->gameObject().name, "UnitDBS1U01");

        // The play menu's speaking button goes through the loader; the step character
        // introduces the activity in its view.
        ASSERT_TRUE(c.tap("SpeakingButton"));
        EXPECT_EQ(ProgressStore::instance->sceneToLoad, "Speaking");
        ASSERT_TRUE(c.reach("LoadAndMemoryClear", 2));
        ASSERT_TRUE(c.reach("Speaking", 120));
        c.engine.runFrames(5);
        auto* character = dynamic_cast<KivoCharacterAnimationController*>(DatabaseStepLevel::instance->stepCharacter);
        ASSERT_TRUE(character);
        EXPECT_TRUE(character->gameObject().activeInHierarchy());
        auto* view = c.engine.find("CharacterView");
        ASSERT_TRUE(view);
        auto* raw = view->get<UIRawImage>();
        ASSERT_TRUE(raw->texture);
        EXPECT_EQ(raw->texture, stepCharacterPicture());
        int drawn = 0;
        for (const Color& px : raw->texture->getPixels()) drawn += px.a > 0.5f;
        EXPECT_GT(drawn, raw->texture->width() * raw->texture->height() / 20)
            << "the character is filmed into its view";
        EXPECT_EQ(logs.count("has no step character"), 0);
    }
}

// The menu on its own: the progress store it needs, the demo pack, a stand-in loader scene.
struct MenuApp {
    Engine engine;
    Preferences prefs;
    AssetLoader loader{demoPackDir()};
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<EventSystem> events;
    ProgressStore* store = nullptr;

    explicit MenuApp(const std::string& prefsFile) : prefs(prefsFile) {
        engine.screen.resize(640, 360);
        engine.provide<Preferences>(&prefs);
        engine.provide<AssetLoader>(&loader);
        renderer = std::make_unique<FrameRenderer>(engine);
        events = std::make_unique<EventSystem>(engine);
        registerMainmenuScene(engine);
        engine.registerScene("LoadAndMemoryClear", [](Engine& e) { e.createObject("Loader"); });
        store = engine.createObject("DataControlManager")->add<ProgressStore>();
        engine.loadScene("Mainmenu");
    }
    ~MenuApp() { engine.destroyAllNow(); }
    // The requested load switches at the end of the next frame.
    bool open() {
        engine.frame();
        return engine.runUntil([&] { return menu() && menu()->ready(); }, 30);
    }
};

TEST(MainmenuScenario, StepControlsAndTheReturnToAUnitsPlayMenu) {
    MenuApp app(pltest::tempDir("menu-steps") + "/prefs.json");
    ASSERT_TRUE(app.open());
    ASSERT_TRUE(SoundManager::instance) << "the store made it from its record";
    ASSERT_TRUE(DatabaseStepLevel::instance);
    const auto before = clicks();
    ASSERT_TRUE(app.events->tap("NextStep"));
    menu()->onNextStepPressed();  // a second press before the switch
    EXPECT_EQ(app.store->currentStep, 2);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(app.store->sceneToLoad, "Mainmenu");
    EXPECT_EQ(DatabaseStepLevel::instance, nullptr) << "released before the step changes";
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "LoadAndMemoryClear");
    EXPECT_EQ(app.engine.find("DB_StepLevel1", true), nullptr);

    // Choosing a step directly loads the menu at once.
    app.engine.loadScene("Mainmenu");
    ASSERT_TRUE(app.open());
    ASSERT_TRUE(app.events->tap("StepImage"));
    ASSERT_TRUE(app.events->tap("ChooseStep3"));
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "Mainmenu");
    ASSERT_TRUE(app.open());
    EXPECT_EQ(app.store->currentStep, 3);
    EXPECT_TRUE(menu()->prevStep->activeSelf());
    EXPECT_FALSE(menu()->nextStep->activeSelf());
    EXPECT_EQ(menu()->stepChangeButtonImage->sprite, menu()->stepSprites[2]);
    ASSERT_TRUE(DatabaseStepLevel::instance);
    EXPECT_EQ(DatabaseStepLevel::instance->gameObject().name, "DB_StepLevel3");
    EXPECT_TRUE(DatabaseStepLevel::instance->stepCharacter) << "the menu gives the step record its character";
    // The tiles wear the cards of the step record the menu made.
    EXPECT_EQ(menu()->stepRecord(), DatabaseStepLevel::instance);
    app.engine.frame();
    for (int unit : {1, 7}) {
        const UIImage* tile = menu()->units[unit - 1]->gameObject().get<UIImage>();
        ASSERT_TRUE(tile->sprite);
        EXPECT_EQ(tile->sprite->name, "Framed " + DatabaseStepLevel::instance->cardImages[unit - 1]->name);
    }

    // Back from an activity of unit 6: its play menu, its record still live.
    app.store->currentStep = 1;
    app.store->currentUnit = 6;
    app.store->progressRecord().stepDatas[0].unitsUnlock[5] = true;
    createUnitLevel(app.engine, app.loader, 1, 6);
    app.engine.loadScene("Mainmenu");
    ASSERT_TRUE(app.open());
    EXPECT_TRUE(menu()->playMenuView->activeSelf());
    EXPECT_FALSE(menu()->unitSelectView->activeSelf());
    ASSERT_TRUE(DatabaseUnitLevel::instance);
    EXPECT_EQ(DatabaseUnitLevel::instance->gameObject().name, "UnitDBS1U06");

    // The play menu's back control releases both records and reloads the menu on the units.
    ASSERT_TRUE(app.events->tap("BackButton"));
    EXPECT_EQ(DatabaseUnitLevel::instance, nullptr);
    EXPECT_EQ(DatabaseStepLevel::instance, nullptr);
    EXPECT_EQ(app.store->currentUnit, -1);
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "LoadAndMemoryClear");
}

// Found by a random run: a press on a locked unit while the menu was still loading opened its
// unlock view before the step record was there, and the menu's start then showed that locked
// unit's play menu. Presses wait for the menu; a locked unit never gets a play menu.
TEST(MainmenuScenario, ALockedUnitNeverGetsItsPlayMenu) {
    MenuApp app(pltest::tempDir("menu-locked") + "/prefs.json");
    app.engine.frame();  // the menu scene is in, still loading
    ASSERT_TRUE(menu());
    ASSERT_FALSE(menu()->ready());
    LogCapture logs;
    menu()->units[5]->onPointerClick({});
    EXPECT_EQ(app.store->currentUnit, -1);
    ASSERT_TRUE(app.engine.runUntil([&] { return menu()->ready(); }, 30));
    EXPECT_FALSE(menu()->playMenuView->activeSelf());
    EXPECT_FALSE(logs.contains("no step record"));

    // Selected and locked when the menu starts: the unit selection, and one line.
    app.store->currentUnit = 6;
    app.engine.loadScene("Mainmenu");
    ASSERT_TRUE(app.open());
    EXPECT_FALSE(menu()->playMenuView->activeSelf());
    EXPECT_TRUE(menu()->unitSelectView->activeSelf());
    EXPECT_EQ(app.store->currentUnit, -1);
    EXPECT_TRUE(logs.contains("is selected but locked"));
}

// The app closed on a popup: an unlock the child was told of is kept, a scan not yet done is not.
TEST(MainmenuScenario, ClosingOnTheUnlockPopupKeepsTheUnitAndOnTheScanPromptDoesNot) {
    for (const bool scanDone : {false, true}) {
        const std::string dir = pltest::tempDir(scanDone ? "menu-quit-unlocked" : "menu-quit-prompt");
        {
            Course c(dir);
            ASSERT_TRUE(c.reach("Intro", 60));
            c.engine.runFrames(2);
            ASSERT_TRUE(c.tap("Skip"));
            ASSERT_TRUE(c.reachMenu());
            ASSERT_TRUE(c.tap("Unit03"));
            ASSERT_TRUE(menu()->popup->activeSelf()) << "the scan prompt";
            if (scanDone) menu()->unitCardScanned(1, 3);
        }  // the app ends here, as when its window is closed
        Course c(dir);
        ASSERT_TRUE(c.reach("Intro", 60));
        ASSERT_TRUE(ProgressStore::instance);
        EXPECT_EQ(ProgressStore::instance->progressRecord().stepDatas[0].unitsUnlock[2], scanDone)
            << "scan done " << scanDone;
    }
}
