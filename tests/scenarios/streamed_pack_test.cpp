// The course on a pack that arrives while it runs, as the web page streams it in: start-up
// reads only what is there, the loader waits for a step still on its way with its bar showing
// how much has come, and the catalogue reads each step in when it is first opened.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "content/content_pack.h"
#include "content/image_database.h"
#include "platform/core/log.h"
#include "platform/devices/pack_arrival.h"
#include "shell/progress_store.h"
#include "shell/scene_loader.h"
#include "support/course_rig.h"
#include "support/paths.h"

namespace {

// Plays the streaming host under the test's control: the test writes the progress by hand, the
// course reads it through the PackArrival interface, and the requests that come back are kept in
// order.
struct Arrival : pl::PackArrival {
    std::map<int, float> have;  // by step, 0 to 1
    std::vector<int> hurried;

    // Derived from the progress so that the two answers cannot disagree: 0.7 is still on its way,
    // 1 has arrived.
    bool stepArrived(int step) const override { return stepProgress(step) >= 1; }
    float stepProgress(int step) const override {
        auto it = have.find(step);
        // A step without an entry counts as not begun, which is how steps 2 and 3 start out in the
        // test.
        return it == have.end() ? 0 : it->second;
    }
    // Repeats are kept too, so a list of just {1} after many waiting frames proves the step was
    // asked for once and not every frame.
    void hurry(int step) override { hurried.push_back(step); }
};

// What the catalogue holds of one step (from 1): reading pages with their sentences, quiz
// words, speaking sentences.
std::vector<std::string> stepContent(const pl::ImageDatabase& db, int step) {
    std::vector<std::string> out;
    // Steps count from 1 and the lists from 0, so step 2 is read at index 1. A list that is too
    // short makes at() throw instead of reading past its end.
    const auto s = static_cast<size_t>(step - 1);
    // Patterns are compared by name, with "-" for a page that has none, because two catalogues
    // read separately need not share pattern objects.
    for (const auto& unit : db.readingPatternList.step.at(s).unit)
        for (const auto& page : unit.data) out.push_back((page.pattern ? page.pattern->name : "-") + page.readingData);
    for (const auto& unit : db.wordQuizList.step.at(s).unit)
        for (const auto& word : unit.words) out.push_back(word);
    for (const auto& unit : db.speakingList.step.at(s).unit)
        for (const auto& sentence : unit.strsSpeakingSentence) out.push_back(sentence);
    out.push_back(std::to_string(db.challengeCardList.step.at(s).unitPictures.size()));
    return out;
}

// Looked up anew on each call, since the test passes through the loader scene twice and a pointer
// from the first visit should not be reused.
pl::SceneLoader* sceneLoader(pl::Engine& e) { return e.findComponent<pl::SceneLoader>(); }

}  // namespace

TEST(StreamedPack, StartsOnWhatHasArrivedWaitsForAStepOnItsWayAndReadsItInWhenOpened) {
    pltest::CourseRig c("streamed-pack");
    c.engine.setRenderer({});
    Arrival arrival;
    arrival.have = {{1, 0.4f}};
    // Has to come before start(), so that start-up already finds the host and leaves the steps
    // unread.
    c.engine.provide<pl::PackArrival>(&arrival);
    pl::LogCapture logs;

    c.app->start();
    ASSERT_TRUE(c.reach("Intro", 1200));
    auto* catalogue = pl::ImageDatabase::instance;
    ASSERT_NE(catalogue, nullptr);
    // Step 1 is in the list although 40 percent of it is there: a step is read whole or not at
    // all.
    EXPECT_EQ(catalogue->waitingSteps, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(catalogue->readingPatternList.step.at(0).unit.empty()) << "no step's files were read at start-up";

    c.engine.runFrames(60);
    ASSERT_TRUE(c.tap("Skip"));
    ASSERT_TRUE(c.reach("LoadAndMemoryClear", 10));
    c.engine.runFrames(120);  // past the loader's one-second wait
    EXPECT_EQ(c.engine.sceneName(), "LoadAndMemoryClear") << "the menu waits for step 1";
    EXPECT_EQ(arrival.hurried, (std::vector<int>{1}));
    ASSERT_NE(sceneLoader(c.engine), nullptr);
    EXPECT_FLOAT_EQ(sceneLoader(c.engine)->loadBarFillImage->fillAmount, 0.4f);
    EXPECT_EQ(sceneLoader(c.engine)->loadText->text, "Step 1 is on its way...");
    // Still below 1, so the bar moves but the scene must not.
    arrival.have[1] = 0.7f;
    c.engine.runFrames(2);
    EXPECT_FLOAT_EQ(sceneLoader(c.engine)->loadBarFillImage->fillAmount, 0.7f);

    arrival.have[1] = 1;
    ASSERT_TRUE(c.reach("Mainmenu", 300));
    EXPECT_EQ(catalogue->waitingSteps, (std::vector<int>{2, 3}));
    // A second catalogue, read through the same loader without being given the arrival, serves as
    // the reference for both steps.
    pl::ImageDatabase whole;
    ASSERT_TRUE(pl::readImageDatabase(c.app->loader(), whole));
    whole.setDatabase();
    EXPECT_EQ(stepContent(*catalogue, 1), stepContent(whole, 1)) << "read in later, the same as read at once";

    // The instance is tested first because it may still be null; NextStep is tapped only once the
    // menu reports itself ready.
    ASSERT_TRUE(
        c.engine.runUntil([] { return pl::MainmenuManager::instance && pl::MainmenuManager::instance->ready(); }, 300));
    ASSERT_TRUE(c.tap("NextStep"));
    ASSERT_TRUE(c.reach("LoadAndMemoryClear", 10));
    // Step 2 has no entry yet, so its progress is 0 and the loader must hold again after its
    // one-second wait.
    c.engine.runFrames(120);
    EXPECT_EQ(c.engine.sceneName(), "LoadAndMemoryClear");
    EXPECT_EQ(arrival.hurried, (std::vector<int>{1, 2}));
    EXPECT_EQ(sceneLoader(c.engine)->loadText->text, "Step 2 is on its way...");
    arrival.have[2] = 1;
    ASSERT_TRUE(c.reach("Mainmenu", 300));
    EXPECT_EQ(pl::ProgressStore::instance->currentStep, 2);
    EXPECT_EQ(catalogue->waitingSteps, (std::vector<int>{3}));
    EXPECT_EQ(stepContent(*catalogue, 2), stepContent(whole, 2));
    // The capture began before start(), so this covers both waits and both late reads.
    EXPECT_EQ(logs.errorCount(), 0) << "a step on its way is no missing asset";
}

TEST(StreamedPack, WithoutAStreamingHostEveryStepIsReadAtStartUp) {
    pltest::CourseRig c("whole-pack");
    c.engine.setRenderer({});
    // No PackArrival has been provided, which is the difference from the test above that decides
    // when steps are read.
    c.app->start();
    ASSERT_TRUE(c.reach("Intro", 1200));
    ASSERT_NE(pl::ImageDatabase::instance, nullptr);
    EXPECT_TRUE(pl::ImageDatabase::instance->waitingSteps.empty());
    // Index 2 is step 3, the last one the streamed test had waiting, so start-up did not stop at
    // the first step.
    EXPECT_FALSE(pl::ImageDatabase::instance->readingPatternList.step.at(2).unit.empty());
}
