// The main menu headless with the demo pack: unlocking unit 1 by showing its card to the
// virtual camera, the saved record, the popped bubble, and the menu after a restart.
#include <gtest/gtest.h>

#include "app/scenes/mainmenu_scenes.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/database_unit_level.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/preferences.h"
#include "platform/devices/virtual_camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphics.h"
#include "shell/client_data.h"
#include "shell/data_control_manager.h"
#include "shell/mainmenu_manager.h"
#include "shell/unit.h"
#include "arscenes/webcam_ar.h"
#include "support/paths.h"

using namespace pl;

namespace {

struct Clicks : MenuSound {
    int count = 0;
    void playClick() override { ++count; }
};

struct MenuApp {
    Engine engine;
    CameraDevices devices;
    std::shared_ptr<VirtualCamera> camera = std::make_shared<VirtualCamera>();
    Preferences prefs;
    AssetLoader loader{demoPackDir()};
    Clicks clicks;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<EventSystem> events;
    DataControlManager* store = nullptr;

    explicit MenuApp(const std::string& prefsFile) : prefs(prefsFile) {
        engine.screen.resize(1280, 720);
        camera->fps = 60;
        addVirtualCamera(devices, camera);
        engine.provide<CameraDevices>(&devices);
        engine.provide<Preferences>(&prefs);
        engine.provide<AssetLoader>(&loader);
        engine.provide<MenuSound>(&clicks);
        renderer = std::make_unique<FrameRenderer>(engine);
        events = std::make_unique<EventSystem>(engine);
        registerMainmenuScene(engine);
        // What the start scene leaves behind: the progress store.
        store = engine.createObject("DataControlManager")->add<DataControlManager>();
        engine.loadScene("Mainmenu");
    }
    MainmenuManager* menu() const { return MainmenuManager::Instance; }
    // The requested load switches at the end of the next frame.
    bool open() {
        engine.frame();
        return engine.runUntil([&] { return menu() && menu()->ready(); }, 30);
    }
    GameObject* bubble(int unit) const { return &menu()->listUnitData[unit - 1]->imageBubble->gameObject(); }
    void runUntilTime(double t) {
        while (engine.timeExact() < t - 1e-9) engine.frame();
    }
};

bool orange(Color c) { return c.r > 0.85f && c.g > 0.4f && c.g < 0.7f && c.b < 0.25f; }

}  // namespace

TEST(MainmenuScenario, UnlockingUnitOneByItsCardSavesTheRecordAndPopsTheBubble) {
    ASSERT_FALSE(demoPackDir().empty());
    const std::string prefsFile = pltest::tempDir("menu-unlock") + "/prefs.json";
    {
        MenuApp app(prefsFile);
        ASSERT_TRUE(app.open());
        for (int u = 1; u <= 10; ++u) EXPECT_TRUE(app.bubble(u)->activeSelf()) << "a fresh record locks unit " << u;
        EXPECT_FALSE(app.menu()->goPrevStep->activeSelf());
        EXPECT_TRUE(app.menu()->goNextStep->activeSelf());

        auto card = app.loader.loadPicture("Cards/Step1/unit01");
        ASSERT_TRUE(card);
        app.camera->show(*card, 1.0, 4.0, CardPose{});

        ASSERT_TRUE(app.events->tap("Unit01"));
        EXPECT_EQ(app.store->iUnit_Selected, 1);
        EXPECT_EQ(app.clicks.count, 1);
        EXPECT_TRUE(app.menu()->goUnitUnlockView->activeSelf());
        EXPECT_TRUE(app.menu()->goCamUnlockSystem->activeSelf());
        EXPECT_FALSE(app.menu()->goUnitSelectView->activeSelf());
        ASSERT_TRUE(app.menu()->goPopup->activeSelf());
        EXPECT_EQ(app.menu()->imagePopupText->sprite, app.menu()->spriteScanText);
        app.engine.frame();
        ASSERT_TRUE(app.events->tap("PopupOK"));
        EXPECT_FALSE(app.menu()->goPopup->activeSelf()) << "OK on the scan prompt only closes it";
        EXPECT_TRUE(app.menu()->goCamUnlockSystem->activeSelf());

        auto* viewer = app.engine.findComponent<WebcamAR>();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->patternTexture, card);
        app.runUntilTime(1.5);
        EXPECT_TRUE(viewer->ARObject->activeInHierarchy());
        EXPECT_TRUE(orange(app.renderer->pixel(640, 400))) << "the AR object is drawn over the card";

        int raised = 0;
        viewer->progressDoneEvent.addListener([&] { ++raised; });
        app.runUntilTime(3.5);
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(viewer->bAnalyizeCompete);
        ASSERT_TRUE(app.menu()->goPopup->activeSelf());
        EXPECT_EQ(app.menu()->imagePopupText->sprite, app.menu()->spriteUnlockUnitText);
        EXPECT_FALSE(app.prefs.hasKey("ClientData")) << "nothing saved before OK";

        ASSERT_TRUE(app.events->tap("PopupOK"));
        EXPECT_FALSE(app.menu()->goCamUnlockSystem->activeSelf());
        EXPECT_TRUE(app.menu()->goUnitSelectView->activeSelf());
        EXPECT_FALSE(viewer->frameSource->isInitialized()) << "the camera is released";
        const auto saved = parseClientData(app.prefs.getString("ClientData"));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->data.stepDatas[0].unitsUnlock[0]);
        for (int u = 1; u < 10; ++u) EXPECT_FALSE(saved->data.stepDatas[0].unitsUnlock[u]);
        EXPECT_TRUE(app.bubble(1)->activeSelf());
        app.engine.runFrames(30);
        EXPECT_FALSE(app.bubble(1)->activeSelf()) << "the pop animation hides the bubble";
        EXPECT_TRUE(app.bubble(2)->activeSelf());
    }
    {
        MenuApp app(prefsFile);
        ASSERT_TRUE(app.open());
        EXPECT_FALSE(app.bubble(1)->activeSelf());
        ASSERT_TRUE(app.events->tap("Unit01"));
        EXPECT_TRUE(app.menu()->goPlayMenuView->activeSelf());
        EXPECT_FALSE(app.menu()->goCamUnlockSystem->activeSelf());
        ASSERT_TRUE(DatabaseUnitLevel::Instance);
        EXPECT_EQ(DatabaseUnitLevel::Instance->gameObject().name, "UnitDBS1U01");
    }
}

TEST(MainmenuScenario, StepControlsAndTheReturnToAUnitsPlayMenu) {
    const std::string prefsFile = pltest::tempDir("menu-steps") + "/prefs.json";
    MenuApp app(prefsFile);
    ASSERT_TRUE(app.open());
    app.engine.registerScene("LoadAndMemoryClear", [](Engine& e) { e.createObject("Loader"); });
    ASSERT_TRUE(app.events->tap("NextStep"));
    app.menu()->BTNFUNC_NextStep();  // a second press before the switch
    EXPECT_EQ(app.store->iStep_Selected, 2);
    EXPECT_EQ(app.store->strLoadSceneName, "Mainmenu");
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "LoadAndMemoryClear");

    app.store->iStep_Selected = 3;
    app.engine.loadScene("Mainmenu");
    ASSERT_TRUE(app.open());
    EXPECT_TRUE(app.menu()->goPrevStep->activeSelf());
    EXPECT_FALSE(app.menu()->goNextStep->activeSelf());
    EXPECT_EQ(app.menu()->imageStepChangeButton->sprite, app.menu()->spriteSteps[2]);

    // Back from an activity of unit 6: its play menu, its record still live.
    app.store->iStep_Selected = 1;
    app.store->iUnit_Selected = 6;
    createUnitLevel(app.engine, app.loader, 1, 6);
    app.engine.loadScene("Mainmenu");
    ASSERT_TRUE(app.open());
    EXPECT_TRUE(app.menu()->goPlayMenuView->activeSelf());
    EXPECT_FALSE(app.menu()->goUnitSelectView->activeSelf());
    ASSERT_TRUE(DatabaseUnitLevel::Instance);
    EXPECT_EQ(DatabaseUnitLevel::Instance->gameObject().name, "UnitDBS1U06");
}
