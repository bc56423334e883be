#include <gtest/gtest.h>

#include "activities/word_quiz_bubble.h"
#include "activities/word_quiz_manager.h"
#include "app/demo/word_quiz_answers.h"
#include "content/database_unit_level.h"
#include "platform/media/audio_player.h"
#include "scenarios/activity_rig.h"
#include "app/look/celebration.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"
#include "support/layout_check.h"

using namespace pl;

namespace {

TEST(WordQuizScene, EveryWordAnsweredByTappingItsBubbleThenTheMenu) {
    pltest::ActivityRig rig("wordquiz_scene", 2, 1);
    rig.addCamera(false);
    rig.open(kWordQuizScene);
    auto* quiz = WordQuizManager::instance;
    ASSERT_TRUE(quiz);
    quiz->random.seed(20240305);  // the same shuffle and spawns on every run
    const int n = static_cast<int>(DatabaseUnitLevel::instance->spritesWord.size());
    ASSERT_EQ(n, 4);
    // The step character's introduction before the first word.
    rig.engine.frame();
    ASSERT_TRUE(quiz->wordPlayer->clip);
    EXPECT_EQ(quiz->wordPlayer->clip->name, "ready_step2");
    EXPECT_TRUE(quiz->wordPlayer->isPlaying());
    EXPECT_TRUE(rig.shown("CharacterView"));
    EXPECT_FALSE(quiz->spawning());
    ASSERT_TRUE(rig.engine.runUntil([&] { return quiz->spawning(); }, 600));
    EXPECT_TRUE(rig.shown("QuizImage"));
    // A heart for each word, every one clear of the word's frame.
    const auto& hearts = quiz->heartByStep[quiz->heartSetIndex()].hearts;
    ASSERT_EQ(static_cast<int>(hearts.size()), n);
    const pltest::InkBox frame = pltest::screenBoxOf(*rig.engine.find("QuizFrame"));
    for (auto* h : hearts) {
        EXPECT_TRUE(h->gameObject().activeInHierarchy());
        EXPECT_FALSE(pltest::overlap(pltest::screenBoxOf(h->gameObject()), frame)) << h->gameObject().name;
    }
    for (int q = 0; q < n; ++q) {
        const std::string word = quiz->quizWord();
        GameObject* target = nullptr;
        ASSERT_TRUE(rig.engine.runUntil(
            [&] {
                for (auto* b : quiz->wordQuizBubbles)
                    if (b->gameObject().activeSelf() && b->word() == word && b->transform().localPosition.y > -250)
                        return (target = &b->gameObject()) != nullptr;
                return false;
            },
            60 * 60))
            << word;
        ASSERT_TRUE(rig.events->tap(target));
        EXPECT_FALSE(target->activeSelf());
    }
    int filled = 0;
    for (auto* h : quiz->heartByStep[1].hearts) filled += h->sprite == quiz->fullHeartSprite;
    EXPECT_EQ(filled, n);
    // The end clip, then half a second, then the menu. A word sound still scheduled by the
    // answer before (1.2 s after it) restarts the player, and so the end clip, once.
    rig.engine.frame();
    ASSERT_TRUE(quiz->gameEndClip);
    EXPECT_EQ(quiz->wordPlayer->clip, quiz->gameEndClip);
    EXPECT_TRUE(quiz->wordPlayer->isPlaying());
    // Stars, and what the child did, over the end clip.
    EXPECT_TRUE(rig.shown("QuizScore"));
    EXPECT_EQ(rig.engine.find("QuizScoreText")->get<UIText>()->text, "4 words right!");
    auto* party = rig.engine.findComponent<look::Celebration>();
    ASSERT_TRUE(party);
    EXPECT_TRUE(party->bursting());
    EXPECT_GT(party->shownPieces(), 0);
    const int endFrames = static_cast<int>((quiz->gameEndClip->length() + 0.5f + 1.2f) * 60) + 5;
    EXPECT_TRUE(rig.engine.runUntil([&] { return rig.engine.sceneName() == "Mainmenu"; }, endFrames));
}

// In step 1 the bubbles carry pictures: round ones, so nothing of a picture's square shows
// outside its bubble.
TEST(WordQuizScene, BubblePicturesAreCutToTheirBubbles) {
    pltest::ActivityRig rig("wordquiz_round", 1, 1);
    rig.addCamera(false);
    rig.open(kWordQuizScene);
    auto* quiz = WordQuizManager::instance;
    ASSERT_TRUE(quiz);
    quiz->random.seed(7);
    WordQuizBubble* shown = nullptr;
    ASSERT_TRUE(rig.engine.runUntil(
        [&] {
            for (auto* b : quiz->wordQuizBubbles)
                if (b->gameObject().activeSelf() && b->transform().localPosition.y > -200)
                    return (shown = b) != nullptr;
            return false;
        },
        60 * 30));
    auto* picture = shown->wordImage;
    ASSERT_TRUE(picture->gameObject().activeSelf());
    ASSERT_TRUE(picture->sprite && picture->sprite->picture);
    const Picture& cut = *picture->sprite->picture;
    EXPECT_EQ(cut.width(), cut.height());
    EXPECT_EQ(cut.getPixel(1, 1).a, 0.0f);
    EXPECT_EQ(cut.getPixel(cut.width() / 2, cut.height() / 2).a, 1.0f);
    // On screen: the picture's corners show the bubble, not the picture's white ground.
    const pltest::InkBox box = pltest::screenBoxOf(picture->gameObject());
    const Color corner = rig.pixel(static_cast<int>(box.x + 3), static_cast<int>(box.y + 3));
    EXPECT_LT(corner.r, 0.9f);
}

// The demo's player on shuffles that send an asked word up behind the Words button (139, 153)
// and on the demo's own: each reaches the menu without ever opening the word list.
TEST(WordQuizScene, DemoPlayerAnswersEveryShuffleToTheMenu) {
    for (unsigned seed : {139u, 153u, 20240305u}) {
        SCOPED_TRACE(seed);
        pltest::ActivityRig rig("wordquiz_demo_player", 1, 1);
        rig.addCamera(false);
        rig.open(kWordQuizScene);
        auto* quiz = WordQuizManager::instance;
        ASSERT_TRUE(quiz);
        quiz->random.seed(seed);
        ASSERT_TRUE(rig.engine.runUntil([&] { return quiz->spawning(); }, 15 * 60));
        bool listOpened = false;
        std::string detail;
        EXPECT_TRUE(pagelens::answerWordQuiz(
            rig.engine, *rig.events, *quiz, [&] { listOpened |= quiz->wordListFrame->activeSelf(); }, detail))
            << detail;
        EXPECT_FALSE(listOpened);
        EXPECT_TRUE(rig.engine.runUntil([&] { return rig.engine.sceneName() == "Mainmenu"; }, 20 * 60));
    }
}

}  // namespace
