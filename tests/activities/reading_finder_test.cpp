/*
 * Checks how page hits become one announced page. The fixture builds a course with numbered pages,
 * feeds hits frame by frame and records each announcement with its frame. The tests cover the
 * winner of a window, ties, a repeated winner, the six-page limit, and a finder with no presenter
 * or no unit record.
 */
#include <gtest/gtest.h>

#include "activities/course_fixture.h"
#include "activities/reading.h"
#include "activities/reading_rig.h"
#include "platform/core/log.h"

using namespace pl;
using pltest::CourseFixture;

namespace {

class ReadingFinder : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the course and the rig that refer to it.
    Engine engine;
    CourseFixture course{engine};
    std::unique_ptr<pltest::ReadingRig> rig;
    Reading* finder = nullptr;
    std::vector<std::pair<int, std::int64_t>> announced;  // page, frame

    // Page i gets a picture "pagei" and a one-second clip, for page 0 "r0_Page [[0]]". The records
    // are made before the finder, which loads Intro when the unit record is missing. The closing
    // frame lets the finder start before a test sends hits.
    void make(int pages, bool presenter = true) {
        course.makeStep();
        course.makeUnit([&](DatabaseUnitLevel& u) {
            for (int i = 0; i < pages; ++i) {
                auto p = std::make_shared<Picture>(64, 64);
                p->name = "page" + std::to_string(i);
                u.tex2DReadingPatterns.push_back(p);
                u.audioClipsReadingSentence.push_back(pltest::silentClip(std::string(1, 'r')
                                                                             .append(std::to_string(i))
                                                                             .append("_Page [[")
                                                                             .append(std::to_string(i))
                                                                             .append("]]"),
                                                                         1.0f));
            }
        });
        if (presenter) rig = std::make_unique<pltest::ReadingRig>(engine);
        finder = engine.createObject("ReadingQuad")->add<Reading>();
        engine.frame();
    }

    // Runs frames, counting a hit of the given page (or none for -1) in each.
    void frames(std::initializer_list<int> hits) {
        for (int page : hits) {
            if (page >= 0) finder->countHit(page);
            step();
        }
    }
    void idle(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // An announcement is a changed sentence index or a new play id; the id also catches the same
    // page being played again, which the index alone would hide.
    void step() {
        const int before = ReadingManager::instance ? ReadingManager::instance->sentenceIndex : -1;
        engine.frame();
        const int after = ReadingManager::instance ? ReadingManager::instance->sentenceIndex : -1;
        if (after != before || (ReadingManager::instance && lastPlay != playId())) {
            if (ReadingManager::instance) lastPlay = playId();
            announced.emplace_back(after, engine.frameCount());
        }
    }
    std::uint64_t playId() const { return rig ? rig->sentenceAudio->playId() : 0; }
    std::uint64_t lastPlay = 0;
    std::vector<int> pagesAnnounced() const {
        std::vector<int> out;
        for (auto& a : announced) out.push_back(a.first);
        return out;
    }
};

TEST_F(ReadingFinder, MostFrequentPageOfTheWindowIsAnnouncedOnce) {
    make(3);
    LogCapture log;
    // Read before the first hit, since frames() counts a hit and then runs the frame.
    const auto first = engine.frameCount();  // the frame the first hit belongs to
    // Page 2 is hit five times and page 0 three times, which the logged counts below must match.
    frames({2, 0, 2, 2, 0, 2, 0, 2});
    idle(120);
    ASSERT_EQ(pagesAnnounced(), std::vector<int>{2});
    EXPECT_EQ(announced[0].second, first + 60);  // one second after the first hit
    EXPECT_TRUE(log.contains("Index[0]  3"));
    EXPECT_TRUE(log.contains("Index[2]  5"));
    EXPECT_TRUE(log.contains("Index[5]  0"));
    // One line for each of the six counters, although the unit has three pages.
    EXPECT_EQ(log.count("Index["), 6);
    EXPECT_FALSE(finder->windowOpen());
}

TEST_F(ReadingFinder, TieGoesToTheLowerPage) {
    make(4);
    frames({3, 1, 3, 1});
    // 70 frames outlast the one-second window of 60, so the result is in by then.
    idle(70);
    EXPECT_EQ(pagesAnnounced(), std::vector<int>{1});
}

TEST_F(ReadingFinder, SameWinnerAgainIsNotAnnounced) {
    make(3);
    frames({0});
    idle(70);
    frames({1});
    idle(70);
    // Page 0 wins again, but page 1 was announced in between, so it counts as a change.
    frames({0});
    idle(70);
    EXPECT_EQ(pagesAnnounced(), (std::vector<int>{0, 1, 0}));
    frames({0, 0});  // taken away and shown again: same page, nothing new
    idle(70);
    EXPECT_EQ(pagesAnnounced(), (std::vector<int>{0, 1, 0}));
    // The counters are cleared even when the winner was not announced.
    for (int c : finder->findCounts) EXPECT_EQ(c, 0);
}

TEST_F(ReadingFinder, UnitWithMoreThanSixPagesCountsOnlySix) {
    // Capture starts before make(), because the message about the page limit is logged while the
    // finder starts.
    LogCapture log;
    make(8);
    EXPECT_EQ(log.count("only the first 6"), 1);
    // Pages 6 and 7 lie past the last counted index, 5, so their hits do not even open a window.
    frames({7, 7, 6});
    EXPECT_FALSE(finder->windowOpen());
    frames({5});
    idle(70);
    EXPECT_EQ(pagesAnnounced(), std::vector<int>{5});
    EXPECT_EQ(log.count("Index["), 6);
}

TEST_F(ReadingFinder, WithoutAPresenterTheWindowStillCloses) {
    make(2, false);
    frames({1});
    idle(70);
    EXPECT_FALSE(finder->windowOpen());
    // The winner is kept in the finder itself, so it can be checked with no sentence player
    // present.
    EXPECT_EQ(finder->lastFoundIndex, 1);
}

TEST(ReadingFinderStart, WithoutTheUnitRecordLoadsIntro) {
    Engine engine;
    CourseFixture course{engine};
    // Neither record has been made; the fixture only registered the scenes, so Intro can be
    // loaded.
    engine.createObject("ReadingQuad")->add<Reading>();
    engine.runFrames(2);
    EXPECT_EQ(engine.sceneName(), "Intro");
}

}  // namespace
