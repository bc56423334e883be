// Leaving an activity, as a child does it: Home (or Esc) goes back to the unit's play menu
// through the loader and nothing else, and the menu shows after the loader's one-second wait
// and the load, counted in frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/activity_scenes.h"
#include "shell/mainmenu_manager.h"
#include "shell/scene_loader.h"
#include "shell/scene_names.h"
#include "support/course_rig.h"
#include "support/paths.h"

namespace {

bool playMenuShown() {
    auto* menu = pl::MainmenuManager::instance;
    return menu && menu->ready() && menu->playMenuView->activeInHierarchy() && !menu->loadingView->activeSelf();
}

struct Leaving {
    const char* button;  // on the play menu
    const char* scene;
    bool byEsc;
};

}  // namespace

TEST(HomeToMenu, EveryActivityGoesBackThroughTheLoaderAloneInItsWaitAndLoad) {
    pltest::CourseRig c("home-to-menu");
    c.engine.setRenderer({});  // the flow, not the pixels
    ASSERT_TRUE(c.toMenu());
    ASSERT_TRUE(c.tap("Unit01"));
    ASSERT_TRUE(playMenuShown());

    const Leaving cases[] = {
        {"ReadingButton", pl::kReadingScene, false},
        {"SpeakingButton", pl::kSpeakingScene, false},
        {"WordQuizButton", pl::kWordQuizScene, false},
        {"ColoringButton", "Coloring", false},
        {"ChallengeCameraButton", pl::kChallengeCameraScene, false},
        {"ReadingButton", pl::kReadingScene, true},
        {"ColoringButton", "Coloring", true},
        {"ChallengeCameraButton", pl::kChallengeCameraScene, true},
    };
    for (const Leaving& l : cases) {
        SCOPED_TRACE(std::string(l.scene) + (l.byEsc ? " by Esc" : " by Home"));
        ASSERT_TRUE(c.tap(l.button));
        ASSERT_TRUE(c.reach(l.scene, 200));
        c.engine.runFrames(90);  // the activity under way

        if (l.byEsc)
            c.app->events().pressBack();
        else
            ASSERT_TRUE(c.app->events().tap("HomeButton"));
        // Every scene passed through, and the frames at which the steps of the way back came.
        std::vector<std::string> scenes;
        int frames = 0, loadStarted = -1, menuBuilt = -1;
        while (!playMenuShown() && frames < 600) {
            c.engine.frame();
            ++frames;
            if (scenes.empty() || scenes.back() != c.engine.sceneName()) scenes.push_back(c.engine.sceneName());
            if (menuBuilt < 0 && c.engine.sceneName() == pl::kMainmenuScene) menuBuilt = frames;
            auto* loader = c.engine.findComponent<pl::SceneLoader>();
            if (loadStarted < 0 && loader && loader->load()) loadStarted = frames;
        }
        EXPECT_EQ(scenes, (std::vector<std::string>{pl::kLoaderScene, pl::kMainmenuScene}));
        ASSERT_TRUE(playMenuShown()) << "the unit's play menu, as the child left it";
        // The press's frame opens the loader; its task starts on the next and waits one
        // second; the load then takes its frames; the menu builds at once and shows after its
        // start task has made the step record and found the sound manager.
        EXPECT_EQ(loadStarted, 1 + 60 + 1);
        EXPECT_EQ(menuBuilt, loadStarted + c.engine.asyncLoadFrames);
        EXPECT_LE(frames, menuBuilt + 2);
        EXPECT_LE(frames, 66) << "little more than the loader's second";
    }

    // Back from the play menu reloads the menu through the loader (the Part's way) in the same time.
    ASSERT_TRUE(c.tap("BackButton"));
    int frames = 1;
    const auto unitsShown = [] {
        auto* menu = pl::MainmenuManager::instance;
        return menu && menu->ready() && menu->unitSelectView->activeInHierarchy();
    };
    std::vector<std::string> scenes{c.engine.sceneName()};
    for (; !unitsShown() && frames < 600; ++frames) {
        c.engine.frame();
        if (scenes.back() != c.engine.sceneName()) scenes.push_back(c.engine.sceneName());
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{pl::kLoaderScene, pl::kMainmenuScene}));
    EXPECT_LE(frames, 66);
}
