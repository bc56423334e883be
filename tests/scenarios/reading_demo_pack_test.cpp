/*
 * Shows two reading pages in turn to the virtual camera of the reading scene and checks what
 * follows: the guide before a page is found, one announcement per page, then the last page's
 * sentence and word card. The camera's timetable is set before the scene opens. A poller notes
 * each change of the manager's sentence index with the engine's time, and the test compares that
 * list with the timetable.
 */
#include <gtest/gtest.h>

#include "activities/reading.h"
#include "activities/reading_manager.h"
#include "activities/reading_menu_word_manager.h"
#include "content/database_unit_level.h"
#include "platform/core/log.h"
#include "platform/media/matrix_bridge.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"
#include "scenarios/activity_rig.h"

using namespace pl;

namespace {

// Pages count from 0 here and from 1 in the file names: page 2 loads page3. A picture that does
// not load fails the test and gives an empty matrix.
cv::Mat pageMat(pltest::ActivityRig& rig, int unit, int page) {
    auto pic = rig.loader->loadPicture("Reading/S1U0" + std::to_string(unit) + "/page" + std::to_string(page + 1));
    EXPECT_TRUE(pic);
    cv::Mat m;
    if (pic) pictureToMat(*pic, m);
    return m;
}

struct Announcements : FramePoller {
    std::vector<std::pair<int, double>> seen;  // page, engine time
    int last = -1;
    void poll() override {
        auto* rm = ReadingManager::instance;
        // Noting only changes gives a page that stays in view one entry; as last starts at -1, an
        // index still at -1 adds none.
        if (rm && rm->sentenceIndex != last) {
            last = rm->sentenceIndex;
            seen.emplace_back(last, Engine::current().timeExact());
        }
    }
};

TEST(ReadingScene, PagesInViewAreReadAndTheWordCardOpens) {
    pltest::ActivityRig rig("reading_scene", 1, 2);
    const CardPose pose{.distance = 1.3f};
    rig.camera->show(pageMat(rig, 2, 2), 0.5, 3.0, pose);
    rig.camera->show(pageMat(rig, 2, 1), 3.5, 6.0, pose);
    rig.addCamera(false);
    Announcements ann;
    rig.engine.addPoller(&ann);
    LogCapture log;
    rig.open(kReadingScene);
    auto* finder = rig.engine.findComponent<Reading>();
    ASSERT_TRUE(finder);
    ASSERT_TRUE(ReadingManager::instance);
    // Nothing found yet: the screen asks for a reading page and shows one.
    rig.engine.runFrames(5);
    ASSERT_TRUE(rig.shown("CameraGuide"));
    EXPECT_EQ(rig.engine.find("GuideLine")->get<UIText>()->text, "Hold up your reading page");
    EXPECT_TRUE(rig.shown("GuidePicture"));

    // With the 5 frames above this makes 420, seven seconds at 60 a second, past the second page's
    // end at 6.0.
    rig.engine.runFrames(60 * 7 - 5);
    EXPECT_FALSE(rig.shown("CameraGuide")) << "a page was read";
    rig.engine.removePoller(&ann);
    ASSERT_EQ(ann.seen.size(), 2u);
    EXPECT_EQ(ann.seen[0].first, 2);
    EXPECT_EQ(ann.seen[1].first, 1);
    // Announced one second after the first hit of the page's window.
    EXPECT_GT(ann.seen[0].second, 1.5);
    // First shown at 0.5, the page is due just after 1.5, which leaves up to half a second for
    // finding it.
    EXPECT_LT(ann.seen[0].second, 2.0);
    EXPECT_GE(log.count("Index[2]  "), 1);
    EXPECT_EQ(finder->lastFoundIndex, 1);

    auto* unit = DatabaseUnitLevel::instance;
    auto* text = rig.engine.find("TextReading")->get<UIText>();
    EXPECT_EQ(text->text, unit->readingSentences[1]);
    ASSERT_TRUE(rig.shown("WordButton"));
    ASSERT_TRUE(rig.events->tap("WordButton"));
    EXPECT_TRUE(rig.shown("CardFrame"));
    EXPECT_FALSE(rig.shown("WordButton"));
    auto* card = rig.engine.findComponent<ReadingMenuWordManager>();
    ASSERT_TRUE(card->wordImage->sprite);
    EXPECT_NE(card->wordImage->sprite->name.find(unit->readingWords[1][0]), std::string::npos);
    rig.engine.frame();
    // The card's picture is drawn at the screen centre.
    const Color centre = rig.pixel(320, 200);
    EXPECT_FALSE(centre == Color::black());
}

}  // namespace
