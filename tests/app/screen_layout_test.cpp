// Every screen of the course as a family meets it, in landscape and in both portrait sizes: the
// buttons and texts are on the screen, reachable and legible, and Esc goes back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "activities/challenge_camera_manager.h"
#include "activities/reading_manager.h"
#include "app/course_app.h"
#include "examples/examples_scenes.h"
#include "app/scenes/shell_scenes.h"
#include "platform/core/log.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_layout.h"
#include "shell/progress_store.h"
#include "support/layout_check.h"
#include "support/course_rig.h"
#include "support/paths.h"

namespace {

using namespace pl;

struct Size {
    int w, h;
    // Each screen is checked turned to the other shape after it was built, and turned back.
    bool turned = false;
};

std::string sizeName(const Size& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h) + (s.turned ? "_turned" : "");
}

// The whole app on the headless host at one screen size, drawing nothing (the check reads the
// layout, not the pixels).
struct Course : pltest::CourseRig {
    std::vector<std::string> problems;

    bool turned = false;

    // With the grown-up's tuning panels too: every control a screen can have is checked.
    explicit Course(const Size& size, const std::string& name)
        : CourseRig(
              name,
              {.width = size.w, .height = size.h, .pack = "", .dataDir = "", .debug = true, .unitOneUnlocked = false}),
          turned(size.turned) {
        engine.setRenderer({});
    }
    EventSystem& events() { return app->events(); }
    bool reachWithin(const std::string& scene, double seconds) {
        return reach(scene, static_cast<int>(seconds * 60) + 1);
    }
    void wait(double seconds) { engine.runFrames(static_cast<int>(seconds * 60)); }
    void turn() {
        engine.turnScreen(engine.screen.height, engine.screen.width);
        engine.frame();
    }
    void check(const std::string& what, const std::set<std::string>& skip = {}) {
        if (turned) turn();
        for (const std::string& p : pltest::layoutProblems(engine, events(), skip))
            problems.push_back(what + (turned ? " turned: " : ": ") + p);
        if (turned) turn();
    }
    // Where the object's rectangle lies on the screen (y down).
    Rect screenBox(const char* name) const {
        UIPlacement p;
        const GameObject* o = engine.find(name);
        if (!o || !placeUIObject(*o, engine.screen.width, engine.screen.height, p)) {
            ADD_FAILURE() << name << " is not on the screen";
            return {};
        }
        const Vec3 a = p.toScreen.multiplyPoint({p.rect.x, p.rect.y, 0});
        const Vec3 b = p.toScreen.multiplyPoint({p.rect.x + p.rect.width, p.rect.y + p.rect.height, 0});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
    std::string report() const {
        std::ostringstream out;
        for (const auto& p : problems) out << "\n  " << p;
        return out.str();
    }
};

class ScreenLayout : public ::testing::TestWithParam<Size> {};

TEST_P(ScreenLayout, EveryScreenFitsIsReachableAndEscGoesBack) {
    const Size size = GetParam();
    Course c(size, "screen_layout_" + sizeName(size));
    LogCapture log;
    c.app->start();
    ASSERT_TRUE(c.reachWithin(kStartupScene, 1));
    c.engine.frame();
    c.check("Startup");
    ASSERT_TRUE(c.reachWithin("Intro", 20));
    c.wait(0.3);
    c.check("Intro");
    {
        // The film keeps its shape and fills the screen's width or height.
        GameObject* film = c.engine.find("VideoPlayerIntro");
        ASSERT_TRUE(film);
        auto* view = film->get<UIRawImage>();
        ASSERT_TRUE(view->texture && view->texture->width() > 0);
        UIPlacement p;
        ASSERT_TRUE(placeUIObject(*film, size.w, size.h, p));
        const float shown = p.rect.width / p.rect.height;
        const float made = float(view->texture->width()) / float(view->texture->height());
        EXPECT_NEAR(shown, made, 0.01f * made);
        const float w = p.rect.width * p.scale, h = p.rect.height * p.scale;
        EXPECT_TRUE((std::abs(w - float(size.w)) < 1 && h <= float(size.h) + 1) ||
                    (std::abs(h - float(size.h)) < 1 && w <= float(size.w) + 1))
            << w << " x " << h;
    }

    // Esc skips the film as Skip does.
    c.events().pressBack();
    ASSERT_TRUE(c.reachWithin("LoadAndMemoryClear", 1));
    c.engine.frame();
    c.check("Loader");
    ASSERT_TRUE(c.reachWithin("Mainmenu", 10));
    c.wait(0.5);
    c.check("Main menu");

    // Esc on the units asks before closing; Esc again stays.
    c.events().pressBack();
    c.engine.frame();
    ASSERT_TRUE(c.shown("QuitDialog"));
    c.check("Main menu, closing asked", {"UnitSelectView"});  // under the dialog
    c.events().pressBack();
    c.engine.frame();
    EXPECT_FALSE(c.shown("QuitDialog"));
    EXPECT_FALSE(c.engine.quitRequested());

    ASSERT_TRUE(c.events().tap("StepImage"));
    c.engine.frame();
    ASSERT_TRUE(c.shown("StepChooser"));
    c.check("Main menu, step chooser");
    c.events().pressBack();
    c.engine.frame();
    EXPECT_FALSE(c.shown("StepChooser"));

    // A locked unit: the scan prompt, then the camera view looking for its card.
    ASSERT_TRUE(c.events().tap("Unit01"));
    ASSERT_TRUE(c.engine.runUntil([&] { return c.shown("Popup"); }, 120));
    c.wait(0.5);
    c.check("Main menu, scan prompt", {"UnitUnlockView"});
    ASSERT_TRUE(c.events().tap("PopupOK"));
    c.wait(1);
    ASSERT_TRUE(c.shown("UnitUnlockView"));
    c.check("Main menu, card scan");
    c.events().pressBack();
    ASSERT_TRUE(c.reachWithin("LoadAndMemoryClear", 1)) << "Esc is the scan's Back";
    ASSERT_TRUE(c.reachWithin("Mainmenu", 10));
    c.wait(0.5);

    ProgressStore::instance->progressRecord().stepDatas[0].unitsUnlock[0] = true;
    ASSERT_TRUE(c.events().tap("Unit01"));
    ASSERT_TRUE(c.engine.runUntil([&] { return c.shown("PlayMenuView"); }, 120));
    c.wait(0.5);
    c.check("Play menu");

    // Each activity is opened from the play menu and left with Esc, its Home.
    struct Activity {
        const char* button;
        const char* scene;
        std::function<void()> states;
    };
    const Activity activities[] = {
        {"ReadingButton", "Reading",
         [&] {
             ASSERT_TRUE(ReadingManager::instance);
             ReadingManager::instance->findPattern(0);
             ASSERT_TRUE(c.engine.runUntil([&] { return c.shown("WordButton"); }, 600));
             c.check("Reading, sentence read");
             ASSERT_TRUE(c.events().tap("WordButton"));
             c.engine.frame();
             ASSERT_TRUE(c.shown("CardFrame"));
             c.check("Reading, word card");
             c.events().pressBack();
             c.engine.frame();
             EXPECT_FALSE(c.shown("CardFrame")) << "Esc closes the card";
             EXPECT_TRUE(c.shown("WordButton"));
         }},
        {"SpeakingButton", "Speaking",
         [&] {
             // After the introduction: the word's picture, the character and the arrows are shown.
             ASSERT_TRUE(c.engine.runUntil([&] { return c.shown("NextButton") && c.shown("SentencePicture"); }, 1200));
             c.check("Speaking, sentence");
             for (const char* picture : {"SentencePicture", "CharacterView"}) {
                 ASSERT_TRUE(c.shown(picture)) << picture;
                 const Rect r = c.screenBox(picture);
                 EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(size.w) + 1 &&
                             r.y + r.height <= float(size.h) + 1)
                     << sizeName(size) << ": " << picture << " not inside the screen";
             }
         }},
        {"WordQuizButton", "WordQuiz",
         [&] {
             c.check("Word quiz", {"Bubbles"});
             if (c.events().tap("WordListButton")) {
                 c.engine.frame();
                 c.check("Word quiz, word list", {"Bubbles"});
                 c.events().pressBack();
                 c.engine.frame();
                 EXPECT_FALSE(c.shown("WordListFrame")) << "Esc closes the word list";
             }
         }},
        {"ColoringButton", "Coloring",
         [&] {
             c.check("Colouring");
             // The tuning tab keeps clear of the read-outs and the found-pattern preview, and the
             // guide asking for the page of the scan button under it.
             const std::pair<const char*, const char*> apart[] = {{"SettingTab", "ReadoutTab"},
                                                                  {"SettingTab", "RawDebugFindPattern"},
                                                                  {"CameraGuide", "ScanMyColoursButton"}};
             ASSERT_TRUE(c.shown("CameraGuide")) << "no page is held";
             for (const auto& [one, other] : apart) {
                 const Rect a = c.screenBox(one), b = c.screenBox(other);
                 EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                             b.y + b.height <= a.y)
                     << sizeName(size) << ": " << one << " overlaps " << other;
             }
         }},
        {"ChallengeCameraButton", "ChallengeCamera",
         [&] {
             auto* cm = ChallengeCameraManager::instance;
             ASSERT_TRUE(cm);
             c.check("Camera",
                     {"ItemPanel", "ItemSlot0", "ItemSlot1", "ItemSlot2", "ItemSlot3", "ItemPrev", "ItemNext"});
             ASSERT_TRUE(c.events().tap("ItemToggle"));
             c.wait(1.5);
             c.check("Camera, items shown");
             c.events().pressBack();
             EXPECT_FALSE(cm->showItems) << "Esc closes the item panel";
             c.wait(1.5);
             ASSERT_TRUE(c.events().tap("ItemToggle"));
             c.wait(1.5);
             ASSERT_TRUE(c.events().tap("ItemSlot1"));
             c.engine.frame();
             ASSERT_TRUE(cm->popup.shown());
             c.check("Camera, scan prompt");
             c.events().pressBack();
             c.engine.frame();
             EXPECT_FALSE(cm->popup.shown()) << "Esc gives up the unlock";
             EXPECT_TRUE(c.shown("Controls"));
             c.events().pressBack();  // the panel the locked item was chosen in
             EXPECT_FALSE(cm->showItems);
         }},
    };
    for (const Activity& a : activities) {
        ASSERT_TRUE(c.shown("PlayMenuView")) << a.scene;
        ASSERT_TRUE(c.events().tap(a.button)) << a.scene;
        ASSERT_TRUE(c.reachWithin(a.scene, 10)) << a.scene;
        c.wait(1.5);
        a.states();
        c.events().pressBack();
        ASSERT_TRUE(c.reachWithin("LoadAndMemoryClear", 1)) << a.scene << ": Esc is Home";
        ASSERT_TRUE(c.reachWithin("Mainmenu", 10)) << a.scene;
        c.wait(0.3);
        if (!c.shown("PlayMenuView")) {
            ASSERT_TRUE(c.events().tap("Unit01")) << a.scene;
        }
        ASSERT_TRUE(c.engine.runUntil([&] { return c.shown("PlayMenuView"); }, 120)) << a.scene;
    }

    // The scenes outside the course flow: the warning, pattern capture and the examples (the
    // pattern tracking one opens pattern capture while nothing was captured).
    for (const char* scene : {kWarningScene, "CapturePattern", kExampleMenuScene, kStillImageTrackingScene,
                              kColouringBenchScene, kReadingTestScene}) {
        c.engine.loadScene(scene);
        c.wait(2);
        ASSERT_EQ(c.engine.sceneName(), scene);
        c.check(scene);
    }
    EXPECT_TRUE(c.problems.empty()) << sizeName(size) << ":" << c.report();
}

// A screen built in landscape and turned shows its controls where a screen built in portrait has
// them, and turned back where it had them: the portrait layouts without building the scene again.
// The same way through the course, calling `at` on each screen: the main menu, the play menu,
// each activity.
void walkScreens(Course& c, const std::function<void(const std::string&)>& at) {
    c.app->start();
    ASSERT_TRUE(c.reachWithin("Intro", 20));
    c.events().pressBack();  // past the film at once
    ASSERT_TRUE(c.reachWithin("Mainmenu", 20));
    c.wait(0.5);
    ProgressStore::instance->progressRecord().stepDatas[0].unitsUnlock[0] = true;
    at("Main menu");
    ASSERT_TRUE(c.events().tap("Unit01"));
    ASSERT_TRUE(c.engine.runUntil([&] { return c.shown("PlayMenuView"); }, 120));
    c.wait(0.5);
    at("Play menu");
    for (const char* scene : {"Reading", "Speaking", "WordQuiz", "Coloring", "ChallengeCamera"}) {
        ASSERT_TRUE(c.events().tap(std::string(scene) + "Button")) << scene;
        ASSERT_TRUE(c.reachWithin(scene, 10)) << scene;
        c.wait(1.5);
        at(scene);
        c.events().pressBack();
        ASSERT_TRUE(c.reachWithin("Mainmenu", 10)) << scene;
        ASSERT_TRUE(c.engine.runUntil([&] { return c.shown("PlayMenuView"); }, 120)) << scene;
    }
}

// A screen built in landscape and turned shows its controls where a screen built in portrait has
// them, and turned back where it had them: the portrait layouts without building the scene again,
// and the child stays where they were.
TEST(ScreenTurn, ATurnedScreenPutsEveryControlWhereThePortraitLayoutHasIt) {
    const std::set<std::string> moving{"Bubbles"};  // the quiz's bubbles rise
    std::map<std::string, std::map<std::string, pltest::InkBox>> upright;
    {
        Course c({720, 1280}, "screen_turn_upright");
        walkScreens(c, [&](const std::string& stage) { upright[stage] = pltest::buttonBoxes(c.engine, moving); });
    }
    auto near = [](const pltest::InkBox& a, const pltest::InkBox& b) {
        return std::abs(a.x - b.x) < 2 && std::abs(a.y - b.y) < 2 && std::abs(a.w - b.w) < 2 && std::abs(a.h - b.h) < 2;
    };
    Course c({1280, 720}, "screen_turn_turned");
    int stages = 0;
    walkScreens(c, [&](const std::string& stage) {
        ++stages;
        const auto landscape = pltest::buttonBoxes(c.engine, moving);
        const std::string scene = c.engine.sceneName();
        c.turn();
        EXPECT_EQ(c.engine.sceneName(), scene);
        const auto& want = upright.at(stage);
        const auto got = pltest::buttonBoxes(c.engine, moving);
        EXPECT_EQ(got.size(), want.size()) << stage;
        for (const auto& [name, box] : want) {
            auto it = got.find(name);
            if (it == got.end()) {
                ADD_FAILURE() << stage << ": " << name << " not shown after the turn";
                continue;
            }
            EXPECT_TRUE(near(it->second, box))
                << stage << ": " << name << " at " << it->second.x << "," << it->second.y << " " << it->second.w << "x"
                << it->second.h << ", built upright at " << box.x << "," << box.y << " " << box.w << "x" << box.h;
        }
        c.turn();
        for (const auto& [name, box] : pltest::buttonBoxes(c.engine, moving))
            EXPECT_TRUE(landscape.count(name) && near(landscape.at(name), box))
                << stage << ": " << name << " turned back";
    });
    EXPECT_EQ(stages, 7);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         // 16:9 and a tablet's 4:3 in either shape, and a phone's taller portrait.
                         ::testing::Values(Size{1280, 720}, Size{720, 1280}, Size{1080, 1920}, Size{768, 1024},
                                           Size{600, 800}, Size{1024, 768}, Size{800, 600}, Size{720, 1560},
                                           Size{1280, 720, true}, Size{720, 1280, true}, Size{768, 1024, true}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
