#include <gtest/gtest.h>

#include "activities/word_quiz_bubble.h"
#include "activities/word_quiz_manager.h"
#include "content/database_unit_level.h"
#include "platform/media/audio_player.h"
#include "scenarios/activity_rig.h"

using namespace pl;

namespace {

TEST(WordQuizScene, EveryWordAnsweredByTappingItsBubbleThenTheMenu) {
    pltest::ActivityRig rig("wordquiz_scene", 2, 1);
    rig.addCamera(false);
    rig.open(kWordQuizScene);
    auto* quiz = WordQuizManager::Instance;
    ASSERT_TRUE(quiz);
    quiz->random.seed(20240305);  // the same shuffle and spawns on every run
    const int n = static_cast<int>(DatabaseUnitLevel::Instance->spritesWord.size());
    ASSERT_EQ(n, 4);
    // The step character's introduction before the first word.
    rig.engine.frame();
    ASSERT_TRUE(quiz->audioSourceWord->clip);
    EXPECT_EQ(quiz->audioSourceWord->clip->name, "ready_step2");
    EXPECT_TRUE(quiz->audioSourceWord->isPlaying());
    EXPECT_TRUE(rig.shown("CharacterView"));
    EXPECT_FALSE(quiz->spawning());
    ASSERT_TRUE(rig.engine.runUntil([&] { return quiz->spawning(); }, 600));
    EXPECT_TRUE(rig.shown("QuizImage"));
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
    for (auto* h : quiz->heartByStep[1].hearts) filled += h->sprite == quiz->spriteFullHeart;
    EXPECT_EQ(filled, n);
    // The end clip, then half a second, then the menu. A word sound still scheduled by the
    // answer before (1.2 s after it) restarts the player, and so the end clip, once.
    rig.engine.frame();
    ASSERT_TRUE(quiz->audioClipGameEnd);
    EXPECT_EQ(quiz->audioSourceWord->clip, quiz->audioClipGameEnd);
    EXPECT_TRUE(quiz->audioSourceWord->isPlaying());
    const int endFrames = static_cast<int>((quiz->audioClipGameEnd->length() + 0.5f + 1.2f) * 60) + 5;
    EXPECT_TRUE(rig.engine.runUntil([&] { return rig.engine.sceneName() == "Mainmenu"; }, endFrames));
}

}  // namespace
