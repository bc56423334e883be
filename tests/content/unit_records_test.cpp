/*
 * Checks the two content records, the step's and the unit's, and the asset path builders, on a
 * bare engine with records built in code. Each record test makes its own engine, builds records
 * through the two helpers and then reads what they derived from their clip names, colour and
 * lists. The records share state through a static instance pointer per type. That makes creation
 * order matter: a later record takes over from an earlier one, and a step must exist before a unit
 * whose colour marks need it.
 */
#include <gtest/gtest.h>

#include "content/content_pack.h"
#include "content/course_selection.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "fixtures.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using namespace pl;
using pltest::clip;
using pltest::uiPicture;

namespace {

DatabaseStepLevel* makeStep(Engine& e, const std::string& name, Color c) {
    auto* obj = e.createObject(name);
    Engine::BuildScope scope(e);
    auto* s = obj->add<DatabaseStepLevel>();
    s->colorStep = c;
    return s;
}

// The scope stays open until the return, so the clip lists are filled inside it; the tests read
// the derived sentences only after it has closed.
DatabaseUnitLevel* makeUnit(Engine& e, const std::string& name, std::vector<std::string> reading,
                            std::vector<std::string> speaking = {}) {
    auto* obj = e.createObject(name);
    Engine::BuildScope scope(e);
    auto* u = obj->add<DatabaseUnitLevel>();
    for (auto& n : reading) u->audioClipsReadingSentence.push_back(clip(n));
    for (auto& n : speaking) u->audioClipsSpeakingSentence.push_back(clip(n));
    return u;
}

}  // namespace

// The text after the first underscore becomes the sentence, and later underscores turn into
// spaces: "r2_no_marks_here" gives "no marks here.". A full stop is added unless the text already
// ends in a mark such as "?", "!" or a closing quote. The step comes first because its colour {1,
// 0, 0, 1} is written into the speaking text as #FF0000FF.
TEST(DatabaseUnitLevel, SetDerivesSentencesAndWordsFromClipNames) {
    Engine e;
    makeStep(e, "step", {1, 0, 0, 1});
    auto* u = makeUnit(e, "unit",
                       {"r1_I see a [[cat]][n]and a [[dog]]", "r1_Where is it[;]", "r1_He said [']Hi[']",
                        "r2_no_marks_here", "r3_Yes!", "r1_a ]]b[[ c]]", "r1_"},
                       {"s_I like [cs]red[ce]", "s2_Is_it [cs]blue[ce][;]"});
    std::vector<std::string> sentences{
        "I see a cat\nand a dog.", "Where is it?", "He said \"Hi\"", "no marks here.", "Yes!", "a ]]b[[ c]].", "."};
    EXPECT_EQ(u->readingSentences, sentences);
    ASSERT_EQ(u->readingWords.size(), 7u);
    EXPECT_EQ(u->readingWords[0], (std::vector<std::string>{"cat", "dog"}));
    // Sentences without marked words still get an empty entry, so both lists share one index.
    for (int i = 1; i < 7; ++i) EXPECT_TRUE(u->readingWords[i].empty()) << i;
    EXPECT_EQ(u->speakingSentences, (std::vector<std::string>{"I like <color=#FF0000FF>red</color>.",
                                                              "Is it <color=#FF0000FF>blue</color>?"}));
}

TEST(DatabaseUnitLevel, BrokenNamesAreLoggedOnce) {
    Engine e;
    LogCapture log;
    // No step record live: the colour marks go, with one line.
    auto* u = makeUnit(e, "unit", {"r1_a ]]b[[ c]]", "r1_"}, {"s_I like [cs]red[ce]"});
    EXPECT_EQ(u->speakingSentences, (std::vector<std::string>{"I like red."}));
    // One line for each of the two broken reading names and one for the colour marks.
    EXPECT_EQ(log.errorCount(), 3);
    EXPECT_TRUE(log.contains("\"r1_a ]]b[[ c]]\""));
    EXPECT_TRUE(log.contains("\"r1_\""));
    EXPECT_TRUE(log.contains("\"s_I like [cs]red[ce]\""));
}

TEST(DatabaseUnitLevel, WordLookupsDropTheLastCharacterUntilSomethingMatches) {
    Engine e;
    auto* u = makeUnit(e, "unit", {});
    u->spritesWord = {uiPicture("apple"), uiPicture("banana")};
    u->spritesWordWithString = {uiPicture("Red Apple"), uiPicture("pear")};
    u->audioClipsWord = {clip("w_cat"), clip("w_dog")};
    EXPECT_EQ(u->getWordSprite("Apples")->name, "apple");
    EXPECT_EQ(u->getWordSprite("bananas")->name, "banana");
    // No shortening of "zzz" matches, so it shrinks to nothing, and empty text gives the first
    // entry, as the "" lookup below does.
    EXPECT_EQ(u->getWordSprite("zzz")->name, "apple");
    EXPECT_EQ(u->getWordWithStringSprite("APPLE")->name, "Red Apple");
    EXPECT_EQ(u->getWordWithStringSprite("pe")->name, "pear");
    EXPECT_EQ(u->getAudioClipWord("")->name, "w_cat");
    EXPECT_EQ(u->getAudioClipWord("dogs")->name, "w_dog");
    u->audioClipsWord.clear();
    EXPECT_EQ(u->getAudioClipWord("dog"), nullptr);
}

TEST(DatabaseUnitLevel, ANewerRecordReleasesTheOlder) {
    Engine e;
    auto* first = makeUnit(e, "first", {"r1_a"});
    EXPECT_EQ(DatabaseUnitLevel::instance, first);
    EXPECT_TRUE(first->gameObject().survivesSceneChange());
    auto* second = makeUnit(e, "second", {"r1_b"});
    EXPECT_EQ(DatabaseUnitLevel::instance, second);
    // The instance pointer moves at once, but the older object is gone only after a frame has run.
    e.frame();
    EXPECT_EQ(e.find("first"), nullptr);
    ASSERT_NE(e.find("second"), nullptr);
    second->release();
    EXPECT_EQ(DatabaseUnitLevel::instance, nullptr);
    e.frame();
    EXPECT_EQ(e.find("second"), nullptr);

    auto* s1 = makeStep(e, "s1", {});
    auto* s2 = makeStep(e, "s2", {});
    EXPECT_EQ(DatabaseStepLevel::instance, s2);
    s1->release();  // already released: must not clear the live one
    EXPECT_EQ(DatabaseStepLevel::instance, s2);
    e.frame();
    EXPECT_EQ(e.find("s1"), nullptr);
    s2->release();
    e.frame();
}

TEST(DatabaseStepLevel, TalkAnimationTable) {
    struct Case {
        int step, unit;
        bool talk;
        int anim;
    };
    // Talking plays 0 for step 3 units 1 and 9, and 1 in the other rows. Silent plays 11 for step
    // 3 units 4 and 10, and 10 otherwise.
    const Case cases[] = {{3, 1, true, 0},   {3, 1, false, 10},  {3, 9, true, 0},  {3, 4, true, 1},
                          {3, 4, false, 11}, {3, 10, false, 11}, {3, -1, true, 1}, {1, 3, true, 1},
                          {1, 3, false, 10}, {2, 4, true, 1},    {2, 4, false, 10}};
    for (auto& c : cases)
        EXPECT_EQ(DatabaseStepLevel::talkAnimation(c.step, c.unit, c.talk), c.anim) << c.step << " " << c.unit;

    struct Recorder : CharacterAnimation {
        std::vector<int> played;
        void doAnimation(int i) override { played.push_back(i); }
    } character;
    struct Selection : CourseSelection {
        int selectedStep() const override { return 3; }
        int selectedUnit() const override { return 4; }
    } selection;
    // Declared after the character and the selection, so it is destroyed before the objects it is
    // given pointers to.
    Engine e;
    e.provide<CourseSelection>(&selection);
    auto* step = makeStep(e, "step", {});
    LogCapture log;
    step->characterTalkAnim(true);  // no character yet: a log line, nothing else
    EXPECT_EQ(log.errorCount(), 1);
    step->stepCharacter = &character;
    step->characterTalkAnim(true);
    step->characterTalkAnim(false);
    // Step 3 unit 4 from the selection, looked up as in the table: 1 talking, then 11 silent.
    EXPECT_EQ(character.played, (std::vector<int>{1, 11}));
    step->release();
    e.frame();
}

TEST(ContentPack, AssetPaths) {
    EXPECT_EQ(stepLevelAsset(2), "Prefab/DB_StepLevel2");
    // Only the unit number is padded to two digits: 3 becomes U03, while 10 stays U10.
    EXPECT_EQ(unitLevelAsset(1, 3), "Prefab/UnitDB/UnitDBS1U03");
    EXPECT_EQ(unitLevelAsset(3, 10), "Prefab/UnitDB/UnitDBS3U10");
    EXPECT_EQ(arCameraAsset(1), "Prefab/ARCameraDB/DB_ARCameraStep1");
    EXPECT_EQ(chantAsset(2, 7), "Chant/chant_S2U07");
    EXPECT_EQ(cameraMusicAsset(3), "CameraShooting/step3_bgm");
}
