// The app from its start-up screens through the intro film and the loader to the main menu,
// with the shell's own scenes on the headless host.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "app/scenes/shell_scenes.h"
#include "platform/core/log.h"
#include "platform/media/audio_player.h"
#include "platform/media/video_player.h"
#include "platform/ui/event_system.h"
#include "shell/progress_store.h"
#include "shell/intro_manager.h"
#include "shell/scene_loader.h"
#include "shell/sound_manager.h"
#include "shell/shell_fixture.h"
#include "support/engine_steps.h"

namespace {

// A 12-frame film at 24 frames a second (0.5 s) with a 0.5 s sound.
void writeIntro(const std::string& pack) {
    // VideoWriter does not create missing folders, so this one has to exist before the film is
    // opened.
    std::filesystem::create_directories(pack + "/Intro");
    cv::VideoWriter video(pack + "/Intro/intro.avi", cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 24, {160, 120});
    // A failed ASSERT returns from writeIntro alone: the sound and the catalogue would then be
    // left unwritten while App's constructor carries on.
    ASSERT_TRUE(video.isOpened());
    // The first channel climbs by 20 a frame, from 0 to 220 in frame 11, so it stays within a byte
    // and no two frames are painted alike.
    for (int f = 0; f < 12; ++f) video.write(cv::Mat(120, 160, CV_8UC3, cv::Scalar(20 * f, 100, 200)));
    shelltest::writeClip(pack, "Intro/intro_sound", 0.5f);
    // An empty course: every list of the catalogue present and empty.
    std::string lists;
    for (const char* steps : {"challengeCardList", "coloringPatternList", "cameraCardList", "readingPatternList",
                              "wordQuizList", "speakingList", "cameraList"})
        lists += std::string("\"") + steps + "\":{\"step\":[]},";
    // Each entry built above ends in a comma, so something must follow it; the two plain arrays
    // close the object and keep the JSON valid.
    shelltest::writeText(pack, "Prefab/ImageDatabase.json",
                         "{" + lists + "\"colorsStep\":[],\"readingWordTexturesStep\":[]}");
}

struct App : shelltest::ShellApp {
    pl::EventSystem events{engine};
    // The base and the event system are built before this body runs, so the engine is there to
    // register with. Tests load a scene only after it, when the pack's files and the scenes are in
    // place.
    App() {
        writeIntro(pack());
        pl::registerShellScenes(engine);
        // The scene holds one bare object, so reaching Mainmenu in these tests proves the route
        // and nothing about the menu itself.
        engine.registerScene("Mainmenu", [](pl::Engine& e) { e.createObject("MainmenuManager"); });
    }
    pl::AudioPlayer* introSound() const {
        auto* o = engine.find("IntroSound", true);
        return o ? o->get<pl::AudioPlayer>() : nullptr;
    }
};

TEST(ShellStart, TheIntroFilmPlaysWithItsSoundAndItsEndLeadsToTheMenuThroughTheLoader) {
    App app;
    app.engine.loadScene(pl::kStartupScene);
    ASSERT_TRUE(app.reach("Intro", 30));
    app.engine.frame();
    auto* intro = pl::IntroManager::instance;
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(pl::ProgressStore::instance, nullptr);
    // "Test" here and "Mainmenu" after the film show that the film's end wrote the destination,
    // and that it was not there all along.
    EXPECT_EQ(pl::ProgressStore::instance->sceneToLoad, "Test");
    EXPECT_TRUE(intro->videoPlayerIntro->isPlaying());
    ASSERT_NE(app.introSound(), nullptr);
    EXPECT_TRUE(app.introSound()->isPlaying());
    app.engine.frame();
    EXPECT_NE(pl::SoundManager::instance, nullptr) << "made from its record at the store's first frame";

    // No touch: the film's end does what skip does.
    ASSERT_TRUE(app.reach("LoadAndMemoryClear", 40));
    EXPECT_EQ(pl::ProgressStore::instance->sceneToLoad, "Mainmenu");
    // The limit of 82 equals what the skip test spends in the loader: 61 frames, then up to 21
    // more until the menu.
    EXPECT_TRUE(app.reach("Mainmenu", 82));
    EXPECT_NE(pl::ProgressStore::instance, nullptr);
    EXPECT_NE(pl::SoundManager::instance, nullptr);
}

TEST(ShellStart, SkipStopsTheFilmAndItsSoundAndShowsTheLoadingOverlay) {
    App app;
    app.engine.loadScene("Intro");
    app.engine.runFrames(5);
    auto* intro = pl::IntroManager::instance;
    // Only five frames have run, so the half-second film is still playing and the tap, not the
    // film's end, is what stops it.
    ASSERT_TRUE(app.events.tap("Skip"));
    EXPECT_TRUE(intro->loading->activeSelf());
    EXPECT_FALSE(intro->videoPlayerIntro->gameObject().activeSelf());
    EXPECT_FALSE(app.introSound()->isPlaying());
    // The overlay, the film and the sound are checked before this frame because the tap itself
    // must change them; the new scene is expected only after it.
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "LoadAndMemoryClear");
    // The loader bar follows the background load of the menu.
    app.engine.runFrames(61);
    auto* loader = app.engine.findComponent<pl::SceneLoader>();
    ASSERT_TRUE(loader && loader->load());
    // Exact equality is meant: the bar has to show the load's own progress, not a smoothed or
    // older value.
    EXPECT_EQ(loader->loadBarFillImage->fillAmount, loader->load()->progress);
    EXPECT_TRUE(app.reach("Mainmenu", 21));
}

TEST(ShellStart, ComingBackToIntroKeepsTheStoreAndPlaysTheFilmAgain) {
    App app;
    app.engine.loadScene("Intro");
    app.engine.runFrames(3);
    auto* store = pl::ProgressStore::instance;
    // An equal pointer would not reveal a store reset in place, so two fields get values to look
    // for after the second load.
    store->currentStep = 2;
    store->currentUnit = 4;
    app.engine.loadScene("Intro");
    app.engine.runFrames(3);
    EXPECT_EQ(pl::ProgressStore::instance, store);
    EXPECT_EQ(store->currentStep, 2);
    EXPECT_EQ(store->currentUnit, 4);
    EXPECT_TRUE(pl::IntroManager::instance->videoPlayerIntro->isPlaying());
}

TEST(ShellStart, TheWarningStartUpFadesShowsThePopupAndItsOkOpensIntro) {
    App app;
    pl::LogCapture logs;
    app.engine.loadScene(pl::kWarningScene);
    app.engine.runFrames(80);
    EXPECT_FALSE(app.engine.find("WarningPopup"));
    // The popup was absent after 80 frames and must be there after 92, which brackets the end of
    // the fade.
    app.engine.runFrames(12);
    EXPECT_TRUE(app.engine.find("WarningPopup"));
    EXPECT_EQ(logs.count("load comp"), 1) << "the catalogue bar ran under the fade";
    EXPECT_EQ(app.engine.targetFrameRate, 60);
    ASSERT_TRUE(app.events.tap("OK"));
    app.engine.frame();
    EXPECT_EQ(app.engine.sceneName(), "Intro");
}

}  // namespace
