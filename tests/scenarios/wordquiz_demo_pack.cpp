/*
 * Plays a whole word quiz by touch: it waits for spawning to begin, then for each of the four
 * words finds the matching bubble, taps it, and finally checks the hearts and the return to the
 * menu.
 */
#include <gtest/gtest.h>

#include "activities/word_quiz_bubble.h"
#include "activities/word_quiz_manager.h"
#include "content/database_unit_level.h"
#include "scenarios/activity_rig.h"

using namespace pl;

namespace {

TEST(WordQuizScene, EveryWordAnsweredByTappingItsBubbleThenTheMenu) {
    pltest::ActivityRig rig("wordquiz_scene", 2, 1);
    rig.addCamera(false);
    rig.open(kWordQuizScene);
    auto* quiz = WordQuizManager::instance;
    ASSERT_TRUE(quiz);
    const int n = static_cast<int>(DatabaseUnitLevel::Instance->spritesWord.size());
    ASSERT_EQ(n, 4);
    ASSERT_TRUE(rig.engine.runUntil([&] { return quiz->spawning(); }, 600));
    EXPECT_TRUE(rig.shown("QuizImage"));
    for (int q = 0; q < n; ++q) {
        const std::string word = quiz->quizWord();
        GameObject* target = nullptr;
        ASSERT_TRUE(rig.engine.runUntil(
            [&] {
                // Bubbles that are inactive, carry another word or sit at or below y = -250 are
                // passed over. The match is stored in target as a side effect, and the comparison
                // with nullptr then simply ends the wait with true.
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
    EXPECT_TRUE(rig.engine.runUntil([&] { return rig.engine.sceneName() == "Mainmenu"; }, 120));
}

}  // namespace
