/*
 * Drives scene changes in a headless engine and checks them frame by frame. A button click writes
 * the target name into the progress store and opens the loader scene, whose SceneLoader reads that
 * name, waits, then starts a background load that the bar mirrors. The frame counts in the tests
 * add up from these stages: one frame to enter the loader scene, 61 until the load exists, 20 for
 * the load itself. The startup loader and the warning popup reach Intro with no store at all, and
 * the catalogue bar runs apart from the scenes, in an app of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/image_database.h"
#include "platform/core/log.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "shell/progress_store.h"
#include "shell/catalogue_loading_bar.h"
#include "shell/startup_loader.h"
#include "shell/scene_change_button.h"
#include "shell/scene_loader.h"
#include "shell/sound_manager.h"
#include "shell/warning_popup.h"
#include "shell_fixture.h"

namespace {

using pl::ProgressStore;
using pl::SceneLoader;

// Scenes as the flow sees them: the loader holds a SceneLoader with its bar, the others
// are empty rooms; the store and sound manager are made up front, as "Intro" would.
struct FlowApp : shelltest::ShellApp {
    // Stays null when the app is built without a store; openLoaderFor dereferences it, so such a
    // test must load the loader scene itself.
    ProgressStore* store = nullptr;
    explicit FlowApp(bool withStore = true) {
        engine.asyncLoadFrames = 20;  // a load the bar can be seen to follow
        engine.registerScene("LoadAndMemoryClear", [](pl::Engine& e) {
            pl::Engine::BuildScope scope(e);
            auto* bar = e.createObject("LoadBar")->add<pl::UIImage>();
            e.createObject("SceneLoadingManager")->add<SceneLoader>()->loadBarFillImage = bar;
        });
        for (const char* room : {"Intro", "Mainmenu", "Reading"})
            engine.registerScene(room, [](pl::Engine& e) { e.createObject("room"); });
        if (withStore) {
            store = engine.createObject("DataControlManager")->add<ProgressStore>();
            // The store makes the sound manager in its first frame, so both can be used once the
            // constructor returns.
            engine.runFrames(2);
        }
    }
    SceneLoader* sceneLoader() const { return engine.findComponent<SceneLoader>(); }
    // Looked up by name on each call and dereferenced unchecked, so call it only while a scene
    // that has a LoadBar is open.
    pl::UIImage* bar() const { return engine.find("LoadBar")->get<pl::UIImage>(); }
    // The name goes into the store before the scene is requested, because the loader reads it from
    // there. The single frame carries out the scene change; the loader's own first frame is still
    // to come when this returns.
    void openLoaderFor(const std::string& scene) {
        store->sceneToLoad = scene;
        engine.loadScene("LoadAndMemoryClear");
        engine.frame();
    }
};

TEST(Loader, FreesMemoryWaitsASecondThenTheBarFollowsTheBackgroundLoad) {
    FlowApp app;
    int releases = 0;
    // The comma expression counts the call and hands 0 back to the engine.
    app.engine.addUnusedAssetRelease([&] { return ++releases, 0; });
    app.openLoaderFor("Reading");
    // A value other than zero, so that the 0 expected below proves the loader resets the bar.
    app.bar()->fillAmount = 0.7f;  // whatever the authored bar showed
    app.engine.frame();            // the loader's first frame
    EXPECT_EQ(releases, 1);
    // The wait is 60 frames at 60 frames a second. With the loader's first frame this makes 60 run
    // so far, and the load appears on the 61st.
    app.engine.runFrames(59);
    EXPECT_FALSE(app.sceneLoader()->load()) << "still in its one-second wait";
    app.engine.frame();
    // The handle is taken now because the SceneLoader belongs to the scene about to be replaced,
    // while isDone is read after the change.
    auto load = app.sceneLoader()->load();
    ASSERT_TRUE(load);
    EXPECT_EQ(load->scene, "Reading");
    EXPECT_EQ(app.bar()->fillAmount, 0.0f);
    // Each frame adds a twentieth: 0.05 after the first, 0.95 after the 19th. The 20th frame is
    // left out because it changes the scene and the bar is gone.
    for (int f = 1; f < 20; ++f) {
        app.engine.frame();
        EXPECT_FLOAT_EQ(app.bar()->fillAmount, f / 20.0f) << "frame " << f;
    }
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "Reading");
    EXPECT_TRUE(load->isDone);
}

TEST(Loader, WaitsForTheProgressStoreFrameByFrame) {
    FlowApp app(false);
    app.engine.loadScene("LoadAndMemoryClear");
    // Far longer than the one-second wait, so the missing load can only come from the missing
    // store.
    app.engine.runFrames(200);
    EXPECT_FALSE(app.sceneLoader()->load());
    auto* store = app.engine.createObject("DataControlManager")->add<ProgressStore>();
    store->sceneToLoad = "Mainmenu";
    // The wait starts over from the store's arrival. The load must exist by the 62nd frame, and
    // the 20 frames after that are enough to finish it even if it began on the last one.
    app.engine.runFrames(62);
    ASSERT_TRUE(app.sceneLoader()->load());
    app.engine.runFrames(20);
    EXPECT_EQ(app.engine.sceneName(), "Mainmenu");
}

TEST(Loader, AnUnknownSceneNameIsLoggedAndTheMainMenuOpens) {
    // "Test" is what the store holds until a target is written, as the nameless button test below
    // shows; "Readnig" stands for a misspelt scene. Neither is registered, so both must take the
    // fallback.
    for (const char* name : {"Test", "Readnig"}) {
        SCOPED_TRACE(name);
        FlowApp app;
        pl::LogCapture logs;
        app.openLoaderFor(name);
        // The same 61 frames as for a known name: the fallback replaces the target and costs no
        // extra time.
        app.engine.runFrames(61);
        EXPECT_GE(logs.errorCount(), 1);
        EXPECT_TRUE(logs.contains(std::string("\"") + name + "\""));
        ASSERT_TRUE(app.sceneLoader()->load());
        EXPECT_EQ(app.sceneLoader()->load()->scene, "Mainmenu");
        app.engine.runFrames(20);
        EXPECT_EQ(app.engine.sceneName(), "Mainmenu");
    }
}

// A main menu with its chant already playing, so that a click has music to stop.
struct ButtonApp : FlowApp {
    pl::SceneChangeButton* button = nullptr;
    pl::SoundManager* sound = nullptr;
    ButtonApp() {
        engine.loadScene("Mainmenu");
        engine.frame();
        sound = pl::SoundManager::instance;
        // The store starts with no unit chosen, and the chant's path is built from step and unit.
        // Step 1 with unit 1 gives a chant that the test pack contains.
        store->currentUnit = 1;
        sound->playBGM(false);
        button = engine.createObject("SceneButton")->add<pl::SceneChangeButton>();
        engine.runFrames(3);
    }
};

TEST(SceneChangeButton, WithoutANameItClicksStopsTheMusicAndLogs) {
    ButtonApp app;
    ASSERT_TRUE(app.sound->bgmPlayer->isPlaying());
    // Captured from here on, so the exact count of one line below covers the click alone and not
    // the set-up.
    pl::LogCapture logs;
    app.button->onPointerClick({});
    EXPECT_TRUE(app.sound->audioSources[0]->isPlaying());
    EXPECT_FALSE(app.sound->bgmPlayer->gameObject().activeSelf());
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].level, pl::LogLevel::Error);
    EXPECT_EQ(logs.lines()[0].text, "Plz Input Scene Name");
    // Gives a wrongly requested scene change time to happen before the scene is checked.
    app.engine.runFrames(3);
    EXPECT_EQ(app.engine.sceneName(), "Mainmenu");
    // The target in the store is still its initial value: the click gave up before writing to it.
    EXPECT_EQ(app.store->sceneToLoad, "Test");
}

TEST(SceneChangeButton, OpensItsSceneThroughTheLoader) {
    ButtonApp app;
    app.button->targetScene = "Reading";
    app.button->onPointerClick({});
    EXPECT_FALSE(app.sound->bgmPlayer->isPlaying()) << "the music stops before the scene changes";
    EXPECT_EQ(app.store->sceneToLoad, "Reading");
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "LoadAndMemoryClear");
    // 61 frames until the load starts plus 20 for the load.
    app.engine.runFrames(81);
    EXPECT_EQ(app.engine.sceneName(), "Reading");
}

TEST(SceneChangeButton, WithoutTheProgressStoreItGoesBackToIntro) {
    FlowApp app(false);
    app.engine.loadScene("Mainmenu");
    app.engine.frame();
    auto* button = app.engine.createObject("SceneButton")->add<pl::SceneChangeButton>();
    button->targetScene = "Reading";
    // No store was made in this app and so no sound manager either; the click has to cope without
    // both, and the button's own target is ignored.
    button->onPointerClick({});
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "Intro");
}

TEST(StartUp, TheLoadingScreenOpensIntroWithItsBarAndTheWarningOkOpensIntro) {
    FlowApp app(false);
    app.engine.registerScene("Startup", [](pl::Engine& e) {
        pl::Engine::BuildScope scope(e);
        auto* bar = e.createObject("LoadBar")->add<pl::UIImage>();
        e.createObject("Loading")->add<pl::StartupLoader>()->loadingProgressImage = bar;
    });
    app.engine.loadScene("Startup");
    // One frame opens the scene and one starts the load: unlike SceneLoader, this loader has no
    // one-second wait.
    app.engine.runFrames(2);
    auto* loading = app.engine.findComponent<pl::StartupLoader>();
    ASSERT_TRUE(loading && loading->load());
    auto load = loading->load();
    EXPECT_EQ(load->scene, "Intro");
    EXPECT_EQ(app.bar()->fillAmount, 0.0f);
    for (int f = 1; f < 20; ++f) {
        app.engine.frame();
        EXPECT_FLOAT_EQ(app.bar()->fillAmount, load->progress);
    }
    // After 19 of 20 frames the progress is 0.95.
    EXPECT_GT(app.bar()->fillAmount, 0.9f);
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "Intro");

    // Leaves Intro first, so that finding it open again can only be the popup's doing.
    app.engine.loadScene("Mainmenu");
    app.engine.frame();
    app.engine.createObject("Popup")->add<pl::WarningPopup>()->onWarningOkPressed();
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "Intro");
}

struct CatalogueBar : shelltest::ShellApp {
    pl::CatalogueLoadingBar* manager = nullptr;
    pl::RectTransform* rect = nullptr;
    // Without the image the constructor stops early, so rect stays null and the manager has no bar
    // to drive.
    explicit CatalogueBar(bool withImage = true) {
        pl::Engine::BuildScope scope(engine);
        engine.createObject("ImageDatabase")->add<pl::ImageDatabase>();
        manager = engine.createObject("LoadManager")->add<pl::CatalogueLoadingBar>();
        if (!withImage) return;
        auto* bar = engine.createObject("Bar");
        rect = bar->add<pl::RectTransform>();
        // The authored width of 500 must give way to 0 in the first frame; the height of 16 must
        // stay.
        rect->sizeDelta = {500, 16};
        manager->loadingBarImage = bar->add<pl::UIImage>();
    }
};

TEST(CatalogueLoadingBar, TheBarShowsZeroToSevenNinetyOverEightyFramesAndLogsLoadCompOnce) {
    CatalogueBar app;
    pl::LogCapture logs;
    std::vector<float> shown;
    // Records the width as it stands when each frame is drawn, so an update made too late for its
    // frame would show up.
    app.engine.setRenderer([&] { shown.push_back(app.rect->sizeDelta.x); });
    app.engine.runFrames(79);
    EXPECT_EQ(logs.count("load comp"), 0);
    app.engine.frame();
    EXPECT_EQ(logs.count("load comp"), 1);
    ASSERT_EQ(shown.size(), 80u);
    // Frame 1 shows 0, frame 2 shows 10 and frame 80 shows 790. These whole numbers are exact in a
    // float, so plain equality holds.
    for (int f = 0; f < 80; ++f) EXPECT_EQ(shown[f], 10.0f * f) << "frame " << f + 1;
    app.engine.runFrames(30);
    EXPECT_EQ(app.rect->sizeDelta.x, 790.0f);
    EXPECT_EQ(app.rect->sizeDelta.y, 16.0f) << "the height is left alone";
    EXPECT_EQ(logs.count("load comp"), 1);
}

TEST(CatalogueLoadingBar, WithoutItsImageItLogsAndDoesNothing) {
    CatalogueBar app(false);
    pl::LogCapture logs;
    // More than the 80 frames a full run takes, so a completion line would have appeared, and a
    // message repeated per frame would be counted.
    app.engine.runFrames(100);
    EXPECT_EQ(logs.count("Loading Bar Image Not Imported..."), 1);
    EXPECT_EQ(logs.count("load comp"), 0);
}

}  // namespace
