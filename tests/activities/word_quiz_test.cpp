/*
 * Plays the bubble quiz: a word is asked, bubbles with words rise, and a tap on the right one
 * fills a heart and asks the next word. Each test makes its words, builds a scene for a step and
 * unit, and waits until bubbles are being spawned before it taps or opens the word list. Step and
 * unit decide how a word is shown and which set of hearts is used. Bubbles come from a fixed pool
 * and are switched on and off, so the helpers go by their active state. Sounds are counted by a
 * fake, and time is measured in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "activities/course_fixture.h"
#include "activities/word_quiz_bubble.h"
#include "activities/word_quiz_list_image.h"
#include "activities/word_quiz_manager.h"
#include "platform/core/log.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "activities/image_swing_position.h"

using namespace pl;
using pltest::CourseFixture;

namespace {

class WordQuiz : public ::testing::Test {
protected:
    Engine engine;
    CourseFixture course{engine};
    WordQuizManager* quiz = nullptr;
    pltest::FakeSounds sounds{engine};
    UIPictureRef full = pltest::namedPicture("heart_full");
    UIPictureRef empty = pltest::namedPicture("heart_empty");

    // Words and scene are left to the tests, as the number of words, the step, the unit and the
    // pool size differ between them.
    void SetUp() override { course.makeStep({0, 0, 1, 1}); }

    // Makes "worda", "wordb" and so on, each with a plain picture, a ws_ picture for the list and
    // a w_ clip. The letter is counted up from 'a', so n must not go beyond 26.
    void makeWords(int n) {
        course.makeUnit([&](DatabaseUnitLevel& u) {
            for (int i = 0; i < n; ++i) {
                std::string w = "word" + std::string(1, static_cast<char>('a' + i));
                u.spritesWord.push_back(pltest::namedPicture(w));
                u.spritesWordWithString.push_back(pltest::namedPicture("ws_" + w));
                u.audioClipsWord.push_back(pltest::silentClip("w_" + w, 0.5f));
            }
        });
    }

    void makeScene(int step, int unit, int pool = 8) {
        course.selection.step = step;
        course.selection.unit = unit;
        Engine::BuildScope scope(engine);
        auto* root = engine.createObject("WordQuiz");
        // Adds a RectTransform to each object and hangs it under the root unless a parent is
        // given. Destroying the quiz object thus removes the whole scene, which the heart test
        // relies on between its cases.
        auto child = [&](const std::string& name, GameObject* parent = nullptr) {
            auto* o = engine.createObject(name, parent ? parent : root);
            o->add<RectTransform>();
            return o;
        };
        quiz = root->add<WordQuizManager>();
        // A fixed seed makes the order of words and bubbles the same in each run.
        quiz->random.seed(7);
        quiz->camRawImage = child("Camera")->add<UIRawImage>();
        quiz->frameWordQuiz = child("QuizFrame");
        quiz->wordQuizText = child("QuizText", quiz->frameWordQuiz)->add<UIText>();
        quiz->wordQuizImage = child("QuizImage", quiz->frameWordQuiz)->add<UIImage>();
        quiz->wordPlayer = root->add<AudioPlayer>();
        quiz->wordPlayer->playOnAwake = false;
        quiz->gameEndClip = pltest::silentClip("game_end", 1.0f);
        auto* spawn = child("Spawn");
        spawn->transform.localPosition = {0, -300, 0};
        quiz->bubbleSpawn = spawn->get<RectTransform>();
        quiz->bubbleSpawn->setSize(400, 10);
        for (int i = 0; i < pool; ++i) {
            auto* b = child("Bubble" + std::to_string(i));
            auto* bubble = b->add<WordQuizBubble>();
            bubble->swingAnim = b->add<ImageSwingPosition>();
            bubble->wordText = child("Text", b)->add<UIText>();
            bubble->outline = bubble->wordText->gameObject().add<UIOutline>();
            bubble->wordImage = child("Image", b)->add<UIImage>();
            // The pool starts switched off; an active bubble is therefore one that the quiz has
            // sent out.
            b->setActive(false);
            quiz->wordQuizBubbles.push_back(bubble);
        }
        for (int s = 0; s < 4; ++s) {
            HeartData set;
            // Twelve hearts are more than any test fills, so the number of filled ones follows
            // from the answers and not from the size of the set.
            for (int h = 0; h < 12; ++h) {
                auto* img = child("Heart" + std::to_string(s) + "_" + std::to_string(h))->add<UIImage>();
                img->sprite = empty;
                set.hearts.push_back(img);
            }
            quiz->heartByStep.push_back(set);
        }
        quiz->fullHeartSprite = full;
        quiz->wordListButton = child("ListButton");
        quiz->wordListFrame = child("ListFrame");
        quiz->wordListFrame->setActive(false);
        quiz->wordListPrev = child("ListPrev", quiz->wordListFrame);
        quiz->wordListNext = child("ListNext", quiz->wordListFrame);
        for (int s = 0; s < 8; ++s) {
            auto* slot = child("Slot" + std::to_string(s), quiz->wordListFrame);
            // The slot is given no reference to this picture, yet wordImage must be set by the
            // time the list is shown.
            child("Picture", slot)->add<UIImage>();
            quiz->wordlistView.push_back(slot->add<WordQuizListImage>());
        }
        quiz->renderTextureImage = child("Character")->add<UIRawImage>();
        for (int i = 0; i < 4; ++i)
            quiz->audioClipsReady.push_back(pltest::silentClip("ready" + std::to_string(i), 0.5f));
    }

    // Looks at active bubbles alone, since the pooled ones are not in play. A null result means
    // that the word has not come up yet, so callers poll with this.
    WordQuizBubble* bubbleWith(const std::string& word) {
        for (auto* b : quiz->wordQuizBubbles)
            if (b->gameObject().activeSelf() && b->word() == word) return b;
        return nullptr;
    }
    int filledHearts(int set) const {
        int n = 0;
        for (auto* h : quiz->heartByStep[set].hearts) n += h->sprite == full;
        return n;
    }
    bool started() const { return quiz->spawning(); }
};

// Plays a whole round. Each word must be asked once, each right tap must take effect within the
// call, and the last one has to stop the spawning and clear the remaining bubbles.
TEST_F(WordQuiz, FiveWordsAskedOnceFillFiveHeartsThenBackToTheMenu) {
    makeWords(5);
    makeScene(2, 3);
    ASSERT_TRUE(engine.runUntil([&] { return started(); }, 200));
    EXPECT_TRUE(quiz->wordListButton->activeSelf());
    EXPECT_TRUE(quiz->wordQuizImage->gameObject().activeSelf());  // step 2 shows the picture
    std::vector<std::string> asked;
    for (int q = 0; q < 5; ++q) {
        const std::string word = quiz->quizWord();
        asked.push_back(word);
        WordQuizBubble* b = nullptr;
        // The bubble for the asked word may take a while to come up, so up to 100 s of engine time
        // are allowed. The lambda keeps the bubble it finds in b.
        ASSERT_TRUE(engine.runUntil([&] { return (b = bubbleWith(word)) != nullptr; }, 6000)) << word;
        const int correct = sounds.count(SoundData::EffectCorrect);
        b->onPointerClick({});
        EXPECT_EQ(sounds.count(SoundData::EffectCorrect), correct + 1);
        EXPECT_FALSE(b->gameObject().activeSelf());
        EXPECT_EQ(filledHearts(1), q + 1);
    }
    std::set<std::string> unique(asked.begin(), asked.end());
    EXPECT_EQ(unique.size(), 5u);
    EXPECT_FALSE(started());
    EXPECT_EQ(quiz->getActiveBubbleCount(), 0);
    EXPECT_TRUE(quiz->wordQuizText->gameObject().activeSelf());
    EXPECT_FALSE(quiz->wordQuizImage->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(quiz->wordPlayer->volume, 0.5f);
    // End clip 1 s, then 0.5 s.
    engine.runFrames(85);
    EXPECT_NE(engine.sceneName(), "Mainmenu");
    engine.runFrames(10);
    EXPECT_EQ(engine.sceneName(), "Mainmenu");
}

TEST_F(WordQuiz, WrongTapCostsNothing) {
    makeWords(4);
    makeScene(1, 2);
    ASSERT_TRUE(engine.runUntil([&] { return started(); }, 200));
    EXPECT_FALSE(quiz->wordQuizImage->gameObject().activeSelf());  // step 1 shows the word
    EXPECT_EQ(quiz->wordQuizText->text, quiz->quizWord());
    const std::string word = quiz->quizWord();
    WordQuizBubble* wrong = nullptr;
    ASSERT_TRUE(engine.runUntil(
        [&] {
            // Stops at the first active bubble that carries another word and stores it in wrong;
            // the comparison with nullptr only turns the assignment into a result.
            for (auto* b : quiz->wordQuizBubbles)
                if (b->gameObject().activeSelf() && b->word() != word) return (wrong = b) != nullptr;
            return false;
        },
        6000));
    // Step 1 bubbles show the picture and keep the word hidden.
    EXPECT_FALSE(wrong->wordText->gameObject().activeSelf());
    EXPECT_EQ(wrong->wordImage->sprite->name, wrong->word());
    const int wrongSounds = sounds.count(SoundData::EffectWrong);
    wrong->onPointerClick({});
    EXPECT_EQ(sounds.count(SoundData::EffectWrong), wrongSounds + 1);
    // The question stays and no heart fills, but the tapped bubble goes back to the pool with its
    // word cleared.
    EXPECT_EQ(quiz->quizWord(), word);
    EXPECT_EQ(filledHearts(0), 0);
    EXPECT_FALSE(wrong->gameObject().activeSelf());
    EXPECT_EQ(wrong->word(), "");
}

TEST_F(WordQuiz, BubblesNeverRepeatAWordAndNeverOutnumberTheWords) {
    makeWords(4);
    // Ten bubbles for four words, so the limit on the screen has to come from the words and not
    // from the pool.
    makeScene(3, 4, 10);
    ASSERT_TRUE(engine.runUntil([&] { return started(); }, 200));
    int maxShown = 0, ended = 0;
    std::vector<bool> wasActive(10, false);
    for (int f = 0; f < 60 * 120; ++f) {
        engine.frame();
        std::set<std::string> words;
        int shown = 0;
        for (size_t i = 0; i < quiz->wordQuizBubbles.size(); ++i) {
            auto* b = quiz->wordQuizBubbles[i];
            const bool active = b->gameObject().activeSelf();
            if (wasActive[i] && !active) {
                ++ended;
                // Nobody taps in this test, so a bubble may leave just by rising past its upper
                // limit.
                EXPECT_GT(b->transform().localPosition.y, b->topLimit);
            }
            wasActive[i] = active;
            if (!active) continue;
            ++shown;
            // The insertion fails if another active bubble already carries the word.
            EXPECT_TRUE(words.insert(b->word()).second) << "frame " << f << " " << b->word();
            EXPECT_EQ(b->outline->effectColor, (Color{0, 0, 1, 1}));
        }
        maxShown = std::max(maxShown, shown);
        ASSERT_LE(shown, 4);
    }
    // Reaching 4 shows that the limit is used to the full, and the count of ended bubbles proves
    // that words were also free to return during the two minutes.
    EXPECT_EQ(maxShown, 4);
    EXPECT_GT(ended, 0);
}

// In these cases the set is the step minus one, except for step 1 with unit 10, which uses set 3.
// Step 2 with unit 10 shows that the unit alone does not decide it.
TEST_F(WordQuiz, HeartSetBySelection) {
    struct Case {
        int step, unit, set;
    } cases[] = {{1, 10, 3}, {2, 10, 1}, {1, 3, 0}, {3, 4, 2}};
    makeWords(3);
    for (auto c : cases) {
        makeScene(c.step, c.unit);
        engine.frame();
        SCOPED_TRACE(c.step * 100 + c.unit);
        EXPECT_EQ(quiz->heartSetIndex(), c.set);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(quiz->heartByStep[s].hearts[0]->gameObject().activeSelf(), s == c.set) << s;
        engine.destroy(&quiz->gameObject());
        engine.frame();
    }
}

// Twelve words on eight slots make two pages: a to h, then i to l with four slots left empty and
// hidden. Opening the list suspends the quiz, and going back resumes it with the word being asked.
TEST_F(WordQuiz, WordListPagesAndSlotPulse) {
    makeWords(12);
    makeScene(2, 1);
    ASSERT_TRUE(engine.runUntil([&] { return started() && quiz->getActiveBubbleCount() > 0; }, 600));
    quiz->onWordListShowPressed();
    EXPECT_FALSE(started());
    EXPECT_EQ(quiz->getActiveBubbleCount(), 0);
    EXPECT_FALSE(quiz->frameWordQuiz->activeSelf());
    EXPECT_FALSE(quiz->heartByStep[1].hearts[0]->gameObject().activeSelf());
    EXPECT_TRUE(quiz->wordListFrame->activeSelf());
    EXPECT_TRUE(quiz->wordListNext->activeSelf());
    EXPECT_FALSE(quiz->wordListPrev->activeSelf());
    for (int s = 0; s < 8; ++s) {
        EXPECT_TRUE(quiz->wordlistView[s]->gameObject().activeSelf());
        EXPECT_EQ(quiz->wordlistView[s]->wordImage->sprite->name, "ws_word" + std::string(1, char('a' + s)));
    }
    quiz->onWordListNextPressed();
    EXPECT_FALSE(quiz->wordListNext->activeSelf());
    EXPECT_TRUE(quiz->wordListPrev->activeSelf());
    for (int s = 0; s < 8; ++s) EXPECT_EQ(quiz->wordlistView[s]->gameObject().activeSelf(), s < 4) << s;
    EXPECT_EQ(quiz->wordlistView[3]->wordImage->sprite->name, "ws_wordl");

    // Slot 1 of the second page is word 8 + 1 = 9, counted from 0, which is "wordj".
    auto* slot = quiz->wordlistView[1];
    slot->onPointerClick({});
    const auto play = quiz->wordPlayer->playId();
    EXPECT_EQ(quiz->wordPlayer->clip->name, "w_wordj");
    engine.runFrames(30);
    // Half a second later the slot is still pulsing and must ignore the tap, so the play id stays
    // the same.
    slot->onPointerClick({});
    EXPECT_EQ(quiz->wordPlayer->playId(), play);
    EXPECT_GT(slot->transform().localScale.x, 1.0f);

    // Leaves in the middle of the pulse. The slot has to be reset at once, or it would come back
    // enlarged and refuse taps the next time the list is opened.
    quiz->onWordListBackPressed();
    EXPECT_EQ(slot->transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_FALSE(slot->unableClick);
    EXPECT_FALSE(quiz->wordListFrame->activeSelf());
    EXPECT_TRUE(quiz->frameWordQuiz->activeSelf());
    EXPECT_TRUE(quiz->heartByStep[1].hearts[0]->gameObject().activeSelf());
    EXPECT_TRUE(started());
    EXPECT_EQ(quiz->wordPlayer->clip->name, "w_" + quiz->quizWord());
}

TEST_F(WordQuiz, NoWordsAsksNothing) {
    // The unit record exists but its lists are empty, so this is not the case of missing records.
    // One error in 300 frames also shows that the quiz does not keep trying.
    makeWords(0);
    makeScene(1, 1);
    LogCapture log;
    engine.runFrames(300);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FALSE(started());
    EXPECT_FALSE(quiz->wordListButton->activeSelf());
}

TEST_F(WordQuiz, RepeatIsSilentOnTheEndClip) {
    makeWords(1);
    makeScene(2, 2);
    ASSERT_TRUE(engine.runUntil([&] { return started(); }, 200));
    auto play = quiz->wordPlayer->playId();
    quiz->repeatWordSound();
    EXPECT_NE(quiz->wordPlayer->playId(), play);
    // With a single word the next question ends the round, and the player now holds the end clip.
    // A repeat at that point must not start it again.
    quiz->nextQuiz();
    play = quiz->wordPlayer->playId();
    quiz->repeatWordSound();
    EXPECT_EQ(quiz->wordPlayer->playId(), play);
}

}  // namespace
