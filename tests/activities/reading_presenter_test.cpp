/*
 * Drives the reading presenter frame by frame and checks where it places a word, how fast it types
 * a sentence and how the word card follows. The width table test needs just an engine and a bare
 * manager. The fixture tests prepare course records, build the rig and run one frame before they
 * look at anything; then they pick a page or call a press handler, advance the engine and read the
 * result back through the rig. Timing is counted in frames of 1/60 s, and a pause ends on the
 * first frame that reaches it: 0.04 s is 2.4 frames, so it takes 3.
 */
#include <gtest/gtest.h>

#include <map>

#include "activities/course_fixture.h"
#include "activities/reading_rig.h"
#include "platform/core/log.h"

using namespace pl;
using pltest::CourseFixture;
using pltest::ReadingRig;

namespace {

// The x and y are the expected position. The lines value counts line feeds, so it is one less than
// the rows of text: "one\ntwo\nthree dog" gives 2. An x of 0 means that the x of this case is not
// compared.
struct PositionCase {
    const char* sentence;
    const char* word;
    float x, y;
    int lines;
};

// The y depends on both the row of the word and the number of rows. A single row sits at 0, the
// second of two at -14, and three rows at 30, 0 and -30; with four rows the first one still gives
// 0.
TEST(ReadingPosition, WidthTableExamples) {
    Engine engine;
    ReadingManager rm;
    const PositionCase cases[] = {
        {"Look, a big dog.", "big", 2.1f, 0, 0},  {"I like\nthe red ball.", "ball", 26.95f, -14, 1},
        {"Hi, I am a cat.", "a", -36.0f, 0, 0},   {"one\ntwo dog\nthree", "dog", 0, 0, 2},
        {"one dog\ntwo\nthree", "dog", 0, 30, 2}, {"one\ntwo\nthree dog", "dog", 0, -30, 2},
        {"a dog\nb\nc\nd", "dog", 0, 0, 3},
    };
    for (const auto& c : cases) {
        // Starts at -1, which is no possible count, so a call that leaves the output untouched
        // fails the comparison even for one-line sentences.
        int lines = -1;
        Vec2 p = rm.positionOfWord(c.sentence, c.word, lines);
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(lines, c.lines);
        EXPECT_FLOAT_EQ(p.y, c.y);
        if (c.x != 0) {
            EXPECT_NEAR(p.x, c.x, 1e-4);
        }
    }
    // The bare word measures 35.1; with the 5 added it is the 40.1 that the word button over "big"
    // must be wide.
    EXPECT_NEAR(ReadingManager::wordLength("big") + 5, 40.1f, 1e-4);
    // Case-sensitive table; a word in no line measures against the last line.
    EXPECT_FLOAT_EQ(ReadingManager::charWidth(U'S'), ReadingManager::charWidth(U's'));
    EXPECT_FLOAT_EQ(ReadingManager::charWidth(U'W'), 19.8f);
    EXPECT_FLOAT_EQ(ReadingManager::charWidth(U'i'), 6.3f);
    EXPECT_FLOAT_EQ(ReadingManager::charWidth(U'\u2026'), 20.8f);
    int lines = 0;
    Vec2 p = rm.positionOfWord("ab\ncd", "zz", lines);
    // W / 2 - total / 2 is the centre of a word that begins at the left end of a centred line. The
    // fallback for an unknown word is that point moved 15 further left, at the height of the
    // second of two rows.
    const float W = ReadingManager::wordLength("zz"), total = ReadingManager::wordLength("cd");
    EXPECT_NEAR(p.x, W / 2 - total / 2 - 15, 1e-4);
    EXPECT_FLOAT_EQ(p.y, -14);
}

// Members are destroyed in reverse order, so the engine has to stay first: the course and the rig
// both work on it. The rig is a pointer because it may be built only after SetUp has filled the
// course records.
class ReadingPresenter : public ::testing::Test {
protected:
    Engine engine;
    CourseFixture course{engine};
    std::unique_ptr<ReadingRig> rig;

    void SetUp() override {
        course.makeStep();
        course.makeUnit([](DatabaseUnitLevel& u) {
            u.audioClipsReadingSentence = {
                pltest::silentClip("r1_Look, a [[big]] dog", 2.0f),
                pltest::silentClip("r2_I like[n]the red [[ball]]", 2.0f),
                pltest::silentClip("r3_I see a [[cat]], a [[dog]] and a [[fish]]", 2.0f),
                pltest::silentClip("r4_Hello, you", 1.0f),
            };
            // Every marked word needs its picture and its clip under the same word with the
            // prefixes ws_ and w_; the card tests look for "ws_big" and "ws_dog".
            for (const char* w : {"big", "ball", "cat", "dog", "fish"}) {
                u.spritesWordWithString.push_back(pltest::namedPicture(std::string("ws_") + w));
                u.audioClipsWord.push_back(pltest::silentClip(std::string("w_") + w, 0.5f));
            }
        });
        rig = std::make_unique<ReadingRig>(engine);
        // The presenter reaches its idle start state during this frame, so the tests may press and
        // select right away.
        engine.frame();
    }

    // Frame numbers (counted from now) at which the text changed, with the text.
    std::vector<std::pair<int, std::string>> typing(int frames) {
        std::vector<std::pair<int, std::string>> seen;
        std::string last = rig->text->text;
        for (int f = 1; f <= frames; ++f) {
            engine.frame();
            if (rig->text->text != last) {
                last = rig->text->text;
                seen.emplace_back(f, last);
            }
        }
        return seen;
    }

    // The presenter resizes the frame to the number of rows: 60 for one row, 80 for two.
    float frameHeight() const { return rig->frame->gameObject().get<RectTransform>()->sizeDelta.y; }
};

// The rig leaves the frame visible and sets no text, so the hidden frame is the work of the
// presenter's own start. An index of -1 stands for no page chosen yet.
TEST_F(ReadingPresenter, StartsHiddenAndIdle) {
    EXPECT_EQ(ReadingManager::instance, rig->reading);
    EXPECT_FALSE(rig->frame->gameObject().activeSelf());
    EXPECT_EQ(rig->text->text, "");
    EXPECT_EQ(rig->reading->sentenceIndex, -1);
    ASSERT_FALSE(course.character.animations.empty());
    EXPECT_EQ(course.character.animations.back(), DatabaseStepLevel::talkAnimation(1, -1, false));
}

// Page 3 is the one sentence without a marked word, which lets the typing be checked apart from
// the word button. Sound and talking animation begin with the call itself, while the first letter
// still waits for the lead.
TEST_F(ReadingPresenter, TypesWithPausesThenShowsTheWordButton) {
    rig->reading->findPattern(3);  // "Hello, you."
    EXPECT_TRUE(rig->frame->gameObject().activeSelf());
    EXPECT_FALSE(rig->buttonShown());
    EXPECT_TRUE(rig->sentenceAudio->isPlaying());
    EXPECT_EQ(course.character.animations.back(), DatabaseStepLevel::talkAnimation(1, -1, true));
    auto seen = typing(200);
    // "Hello, you." has eleven characters and each must arrive in a change of its own, which also
    // proves that none were typed together.
    ASSERT_EQ(seen.size(), 11u);
    // 0.4 s lead, then each character at the end of its own pause (0.04 s is 3 frames).
    EXPECT_EQ(seen[0], (std::pair<int, std::string>{24 + 3, "H"}));
    std::map<std::string, int> gap;
    // Keyed by the text after the change, so each gap belongs to the character just added. The
    // first entry has no predecessor and is checked separately above.
    for (size_t i = 1; i < seen.size(); ++i) gap[seen[i].second] = seen[i].first - seen[i - 1].first;
    EXPECT_EQ(gap["Hello,"], 21);   // comma 0.35 s
    EXPECT_EQ(gap["Hello, "], 9);   // blank 0.15 s
    EXPECT_EQ(gap["Hello, y"], 3);  // letter 0.04 s
    EXPECT_EQ(seen.back().second, "Hello, you.");
    // No marked word: the frame is sized but no button and no card appear.
    EXPECT_FLOAT_EQ(frameHeight(), 60);
    EXPECT_FALSE(rig->buttonShown());
    // With no marked word the press must be ignored, otherwise the card would open without a word
    // to show.
    rig->card->onShowWordPressed();
    EXPECT_FALSE(rig->cardShown());
}

TEST_F(ReadingPresenter, LineFeedAndEllipsisPauses) {
    // Typing can be started without a page. The ellipsis takes three bytes in UTF-8 but has to be
    // added in one step, hence five changes for five characters.
    rig->reading->viewText("a\nb\u2026c");
    auto seen = typing(200);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].first - seen[0].first, 12);  // line feed 0.2 s
    EXPECT_EQ(seen[3].first - seen[2].first, 60);  // ellipsis 1 s, one character
    EXPECT_EQ(seen[3].second, "a\nb\u2026");
    EXPECT_FLOAT_EQ(frameHeight(), 80);
    EXPECT_FALSE(rig->buttonShown());  // before any page there is no word to mark
    EXPECT_FALSE(rig->sentenceAudio->isPlaying());
}

// Checks that the typed sentence and the width table agree: the button must land on the same
// coordinates that the table test expects for "big" and "ball". It appears after typing and is
// hidden again as soon as another page is chosen.
TEST_F(ReadingPresenter, WordButtonSitsOverTheCurrentWord) {
    rig->reading->findPattern(0);
    typing(400);
    ASSERT_TRUE(rig->buttonShown());
    auto pos = rig->button->transform().localPosition;
    EXPECT_NEAR(pos.x, 2.1f, 1e-4);
    EXPECT_FLOAT_EQ(pos.y, 0);
    auto size = rig->button->gameObject().get<RectTransform>()->sizeDelta;
    EXPECT_NEAR(size.x, 40.1f, 1e-4);
    EXPECT_FLOAT_EQ(size.y, 30);
    EXPECT_FLOAT_EQ(frameHeight(), 60);
    EXPECT_EQ(rig->card->wordImage->sprite->name, "ws_big");

    rig->reading->findPattern(1);
    EXPECT_FALSE(rig->buttonShown());
    typing(400);
    pos = rig->button->transform().localPosition;
    EXPECT_NEAR(pos.x, 26.95f, 1e-4);
    EXPECT_FLOAT_EQ(pos.y, -14);
    EXPECT_FLOAT_EQ(frameHeight(), 80);
}

TEST_F(ReadingPresenter, RepeatDuringTypingRestartsTextAndAudio) {
    rig->reading->findPattern(2);
    typing(60);
    ASSERT_FALSE(rig->text->text.empty());
    // Moved off the first word by hand to show that a repeat keeps the chosen word instead of
    // going back to 0.
    rig->reading->currentWord = 1;
    auto playBefore = rig->sentenceAudio->playId();
    rig->reading->repeatSentence();
    EXPECT_NE(rig->sentenceAudio->playId(), playBefore);
    EXPECT_EQ(rig->reading->currentWord, 1);
    EXPECT_EQ(rig->text->text, "");  // emptied at once
    // The text is already empty here, so the first change is the new "I". It comes after the full
    // lead of 24 frames plus 3; a typing run left over from before the repeat would show up
    // earlier or with other text.
    auto seen = typing(40);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], (std::pair<int, std::string>{24 + 3, "I"}));
}

// Walks through the words 0, 1 and 2 of one sentence. Each move closes the card, empties the text
// and types the sentence again, so the button has to be awaited anew before the card is opened.
// The previous button is missing on the first word and the next button on the last.
TEST_F(ReadingPresenter, NextAndPreviousWordMoveTheButtonAndCardButtons) {
    rig->reading->findPattern(2);  // cat, dog, fish on one line
    typing(600);
    rig->card->onShowWordPressed();
    EXPECT_TRUE(rig->cardShown());
    EXPECT_FALSE(rig->buttonShown());
    EXPECT_FALSE(rig->card->prev->activeSelf());
    EXPECT_TRUE(rig->card->next->activeSelf());
    EXPECT_TRUE(rig->wordAudio->isPlaying());

    rig->reading->onNextWordButtonPressed();
    EXPECT_FALSE(rig->cardShown());
    EXPECT_EQ(rig->text->text, "");
    typing(600);
    int lines = 0;
    // The position is measured in the text as displayed, without the brackets but with the added
    // full stop, since the width of the whole line decides where it is centred.
    const std::string s = "I see a cat, a dog and a fish.";
    Vec2 expect = rig->reading->positionOfWord(s, "dog", lines);
    EXPECT_NEAR(rig->button->transform().localPosition.x, expect.x, 1e-4);
    EXPECT_EQ(rig->card->wordImage->sprite->name, "ws_dog");
    rig->card->onShowWordPressed();
    EXPECT_TRUE(rig->card->prev->activeSelf());
    EXPECT_TRUE(rig->card->next->activeSelf());

    rig->reading->onNextWordButtonPressed();
    typing(600);
    rig->card->onShowWordPressed();
    EXPECT_TRUE(rig->card->prev->activeSelf());
    EXPECT_FALSE(rig->card->next->activeSelf());
    // Past the last word nothing moves and nothing replays.
    auto play = rig->sentenceAudio->playId();
    rig->reading->onNextWordButtonPressed();
    EXPECT_EQ(rig->reading->currentWord, 2);
    EXPECT_EQ(rig->sentenceAudio->playId(), play);
    // Set back directly rather than through the handlers, so that the play id still has the value
    // saved above and the lower end can be tested against it.
    rig->reading->currentWord = 0;
    rig->reading->onPrevWordButtonPressed();
    EXPECT_EQ(rig->reading->currentWord, 0);
    EXPECT_EQ(rig->sentenceAudio->playId(), play);
}

// Four pages exist, numbered 0 to 3. One index above and one below that range must each log one
// error and leave the presenter as it was, with no page and a hidden frame.
TEST_F(ReadingPresenter, OutOfRangePageIsRefused) {
    LogCapture log;
    rig->reading->findPattern(7);
    rig->reading->findPattern(-1);
    EXPECT_EQ(log.errorCount(), 2);
    EXPECT_EQ(rig->reading->sentenceIndex, -1);
    EXPECT_FALSE(rig->frame->gameObject().activeSelf());
}

TEST_F(ReadingPresenter, IdleAnimationOnceWhenTheSentenceStops) {
    const int idle = DatabaseStepLevel::talkAnimation(1, -1, false);
    // The start has already played the idle animation once, so only the increase counts. Exactly
    // one more also rules out that it is triggered again on every frame after the sound has ended.
    const int before = course.character.count(idle);
    rig->reading->findPattern(0);
    engine.runFrames(200);  // the clip is 2 s long
    EXPECT_EQ(course.character.count(idle), before + 1);
    EXPECT_FALSE(rig->reading->talking());
}

// The second press comes while the card is already open, and the bound of 1.27 shows that pulses
// do not add up. The scale is sampled once per frame, so the peak is given as a small range; 200
// frames later it must be exactly 1 again.
TEST_F(ReadingPresenter, CardPulseGrowsAndSettles) {
    rig->reading->findPattern(0);
    typing(400);
    rig->card->onShowWordPressed();
    rig->card->onRepeatPressed();
    float peak = 0;
    for (int f = 0; f < 200; ++f) {
        engine.frame();
        peak = std::max(peak, rig->card->frame->transform.localScale.x);
    }
    EXPECT_GE(peak, 1.25f);
    EXPECT_LT(peak, 1.27f);
    EXPECT_EQ(rig->card->frame->transform.localScale, (Vec3{1, 1, 1}));
}

TEST(ReadingPresenterStart, WithoutCourseRecordsLoadsIntro) {
    Engine engine;
    CourseFixture course{engine};
    ReadingRig rig(engine);
    // Neither a step nor a unit has been made. Building the scene alone registers no instance, and
    // the change to the Intro scene happens in the first frame.
    EXPECT_EQ(ReadingManager::instance, nullptr);
    engine.frame();
    EXPECT_EQ(engine.sceneName(), "Intro");
}

}  // namespace
