/*
 * Exercises the content database on small hand-built catalogues: rebuilding reading pages,
 * deriving speaking words and coloured sentences, looking up word pictures, and keeping one shared
 * instance. Most tests fill a Catalogue, call setDatabase() or speakingSentence(), then compare
 * the changed records and the captured log. setDatabase() edits the records in place, so
 * references taken beforehand show its results. Log text is compared literally, including its
 * uneven separators. A LogCapture has to exist before the call whose messages it checks.
 */
#include <gtest/gtest.h>

#include "content/colour_markup.h"
#include "content/course_selection.h"
#include "content/image_database.h"
#include "fixtures.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using namespace pl;
using pltest::clip;
using pltest::picture;
using pltest::uiPicture;

namespace {

// As the colour of step 0 this becomes the tag <color=#FF0000FF>: each channel of 1 is written FF
// and each 0 is written 00, alpha last.
const Color kRed{1, 0, 0, 1};

// A catalogue of one step and one unit, not yet registered.
struct Catalogue {
    Engine engine;
    ImageDatabase db;

    Catalogue() {
        db.readingPatternList.step.resize(1);
        db.readingPatternList.step[0].unit.resize(1);
        db.speakingList.step.resize(1);
        db.speakingList.step[0].unit.resize(1);
        db.colorsStep = {kRed};
        db.readingPatternList.step[0].unit[0].data.reserve(16);  // pages are held by reference
    }
    // Appends a page that has a picture, a reading clip and one valid word, so a test has to spoil
    // just the part it is about. An empty addName leaves the second clip unset. The returned
    // reference stays valid while the unit holds at most 16 pages; a 17th would reallocate the
    // vector.
    ReadingImagePattern& addPage(std::string readingData, std::string clipName, std::string addName = {}) {
        ReadingImagePattern page;
        page.pattern = picture("page");
        page.readingData = std::move(readingData);
        page.clipReading = clip(clipName);
        if (!addName.empty()) page.clipReadingAdd = clip(addName);
        page.wordData.push_back({"w", clip("w_w")});
        auto& data = db.readingPatternList.step[0].unit[0].data;
        data.push_back(page);
        return data.back();
    }
    SpeakingDataUnit& speaking() { return db.speakingList.step[0].unit[0]; }
    // Replaces the unit's clip, word and colour lists with one entry each and builds sentence 0
    // directly, without running setDatabase(). Both w and c may hold several comma-separated
    // parts.
    std::string speak(const std::string& clipName, const std::string& w, const std::string& c) {
        auto& u = speaking();
        u.audioClipsSentenceRead = {clip(clipName)};
        u.strsSpeakingWord = {w};
        u.strsColorWord = {c};
        return db.speakingSentence(0, 0, 0);
    }
};

}  // namespace

TEST(ImageDatabase, RebuildsReadingPagesFromClipNames) {
    struct Case {
        std::string readingData, clip, add, expected;
        int errors;
    };
    // Authored text is kept, with "[n]" turned into a line break. Blank text is rebuilt from the
    // clip name: "r1_Hello" loses everything up to the underscore and gains a full stop, giving
    // "Hello.", while "Wow!" keeps its own ending. A second clip adds a second line, as in
    // "Hi.\nBye.".
    const Case cases[] = {
        {"Look[n]at me", "r1_Ignored", "", "Look\nat me", 0},
        {" ", "r1_Hello", "", "Hello.", 0},
        {"", "r1_Wow!", "", "Wow!", 1},
        {" ", "r1_Hi", "r2_Bye", "Hi.\nBye.", 0},
        {" ", "r1_Hi", "r2_Yay!", "Hi.\nYay!", 0},
        // An "[n]" inside a clip name stays as it is.
        {" ", "r1_A[n]B", "", "A[n]B.", 0},
    };
    for (auto& c : cases) {
        // A fresh catalogue per case keeps the page at index 0 and stops pages and error counts
        // from adding up across cases.
        Catalogue cat;
        auto& page = cat.addPage(c.readingData, c.clip, c.add);
        LogCapture log;
        cat.db.setDatabase();
        EXPECT_EQ(page.readingData, c.expected) << c.clip;
        EXPECT_EQ(log.errorCount(), c.errors) << c.clip;
    }
    // Repeats the "Wow!" clip with " " in place of empty text: the rebuilt sentence is logged with
    // its position here too.
    Catalogue cat;
    cat.addPage(" ", "r1_Wow!");
    LogCapture log;
    cat.db.setDatabase();
    EXPECT_TRUE(log.contains("Step:0_Unit:0_Data:0 :: Wow!"));
}

TEST(ImageDatabase, ReadingPageFaultsAreLoggedWordForWord) {
    Catalogue cat;
    // These references are held across later addPage() calls, which works because the fixture
    // reserved room in advance.
    auto& noClip = cat.addPage(" ", "r1_x");
    noClip.clipReading = nullptr;
    auto& noWords = cat.addPage("Text", "r1_y");
    noWords.wordData.clear();
    auto& words = cat.addPage("Text", "r1_z");
    // Blank words take their text from the clip: "w_cat" gives "cat", and "dog", having no
    // underscore, is used whole. The middle entry has neither a word nor a clip, so it can only be
    // reported.
    words.wordData = {{"", clip("w_cat")}, {"  ", nullptr}, {" ", clip("dog")}};
    LogCapture log;
    cat.db.setDatabase();
    EXPECT_TRUE(log.contains("Step:0_Unit:0_Data:0Pattern Or Clip is None"));
    EXPECT_EQ(noClip.readingData, " ");  // left as authored
    EXPECT_TRUE(log.contains("Step:0_Unit:0_Data:1 :: WordData is Count 0"));
    EXPECT_TRUE(log.contains("Step:0_Unit:0_Data:2_Word:1 Word Null"));
    EXPECT_EQ(words.wordData[0].word, "cat");
    EXPECT_EQ(words.wordData[2].word, "dog");
    // One error per fault: the missing clip, the empty word list and the word without a clip. The
    // two words that could be filled in add none.
    EXPECT_EQ(log.errorCount(), 3);
}

TEST(ImageDatabase, SpeakingWordsComeFromPictureNames) {
    Catalogue cat;
    cat.speaking().spritesImage = {uiPicture("dog"), uiPicture("cat"), uiPicture("pig")};
    cat.db.setDatabase();
    EXPECT_EQ(cat.speaking().strsSpeakingWord, (std::vector<std::string>{"dog", "cat", "pig"}));

    // Filling works per entry: "puppy" is kept although its picture is named "dog", and only the
    // empty second entry takes its picture's name.
    Catalogue partial;
    partial.speaking().spritesImage = {uiPicture("dog"), uiPicture("cat")};
    partial.speaking().strsSpeakingWord = {"puppy", ""};
    partial.db.setDatabase();
    EXPECT_EQ(partial.speaking().strsSpeakingWord, (std::vector<std::string>{"puppy", "cat"}));
}

TEST(ImageDatabase, SpeakingSentencesAreColouredAndCapitalised) {
    struct Case {
        std::string clip, w, c, expected;
    };
    const std::string r = "<color=#FF0000FF>", e = "</color>";
    // Parts are coloured only inside the speaking words: with "cat,dog" and "a", the "a" of "cat"
    // is tagged but the two articles are not. One word can take several parts, each at every
    // occurrence, so "big dogs" with "b,g" gets three tags. The name is cut at its first
    // underscore, hence "One_two". "[;]" stands for a question mark, and a missing end mark
    // becomes a full stop. The capital goes to the first letter even when that letter sits inside
    // a tag.
    const Case cases[] = {
        {"q_is it a dog?", "dog", "dog", "Is it a " + r + "dog" + e + "?"},
        {"q_is it a dog[;]", "dog", "dog", "Is it a " + r + "dog" + e + "?"},
        {"s2u4_I like red apples", "apples", "a", "I like red " + r + "a" + e + "pples."},
        {"s_Apples are red", "apples", "a", r + "A" + e + "pples are red."},
        {"s_a cat and a dog", "cat,dog", "c,d", "A " + r + "c" + e + "at and a " + r + "d" + e + "og."},
        {"s_a cat and a dog", "cat,dog", "a", "A c" + r + "a" + e + "t and a dog."},
        {"s_big dogs", "big dogs", "b,g", r + "B" + e + "i" + r + "g" + e + " do" + r + "g" + e + "s."},
        {"s_wow!", "wow", "o", "W" + r + "o" + e + "w!"},
        {"s_one_two", "one_two", "two", "One_" + r + "two" + e + "."},
    };
    for (auto& c : cases) {
        Catalogue cat;
        EXPECT_EQ(cat.speak(c.clip, c.w, c.c), c.expected) << c.clip;
    }
}

TEST(ImageDatabase, ColouringNeverSearchesInsideItsOwnTags) {
    Catalogue cat;
    const std::string r = "<color=#FF0000FF>", e = "</color>";
    // "o" and "l" occur in "color": chained replacement would break the tags.
    EXPECT_EQ(cat.speak("s_a fox", "fox", "x,o"), "A f" + r + "o" + e + r + "x" + e + ".");
    EXPECT_EQ(cat.speak("s_lol", "lol", "l,o"), r + "L" + e + r + "o" + e + r + "l" + e + ".");
    // Empty parts are skipped instead of replacing "" for ever.
    EXPECT_EQ(cat.speak("s_a dog", "dog,", "dog,"), "A " + r + "dog" + e + ".");
}

TEST(ImageDatabase, BrokenSpeakingContentIsLoggedNotRead) {
    Catalogue cat;
    auto& u = cat.speaking();
    u.audioClipsSentenceRead = {clip("s_a dog"), clip("s_a cat"), clip("s_")};
    u.strsSpeakingWord = {"dog", "cat", "x"};
    // One empty colour entry serves three clips, so sentence 1 has no entry at all. Both sentences
    // still come back, uncoloured, and the two calls together log two errors.
    u.strsColorWord = {""};
    {
        LogCapture log;
        EXPECT_EQ(cat.db.speakingSentence(0, 0, 0), "A dog.");
        EXPECT_EQ(cat.db.speakingSentence(0, 0, 1), "A cat.");
        EXPECT_EQ(log.errorCount(), 2);
        EXPECT_TRUE(log.contains("\"s_a cat\""));
    }
    u.strsColorWord = {"d", "c", "x"};
    // "s_" has nothing after its underscore, so only the added full stop remains and the clip is
    // named in the log. A sentence or step index outside the lists gives an empty string.
    LogCapture log;
    EXPECT_EQ(cat.db.speakingSentence(0, 0, 2), ".");
    EXPECT_TRUE(log.contains("\"s_\""));
    EXPECT_EQ(cat.db.speakingSentence(0, 0, 7), "");
    EXPECT_EQ(cat.db.speakingSentence(2, 0, 0), "");
}

TEST(ImageDatabase, CapitalLetterAfterALeadingTag) {
    LogCapture log;
    // A closed leading tag is skipped to reach the first letter. An unclosed one leaves the text
    // unchanged, and so does a first letter outside ASCII, here a two-byte UTF-8 character. None
    // of the three logs an error; the second argument is the name quoted when one is logged.
    EXPECT_EQ(capitaliseSentence("<b>dog", "s"), "<b>Dog");
    EXPECT_EQ(capitaliseSentence("<b dog", "s"), "<b dog");
    EXPECT_EQ(capitaliseSentence("\xC3\xA9t\xC3\xA9", "s"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(log.errorCount(), 0);
    // A sentence that is only a leading tag stays as it is.
    EXPECT_EQ(capitaliseSentence("<color=#FF0000FF>", "s_x"), "<color=#FF0000FF>");
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("\"s_x\""));
}

TEST(ImageDatabase, SetDBFillsSentencesOnceAndASecondRunChangesNothing) {
    Catalogue cat;
    cat.addPage(" ", "r1_Hello", "r2_Bye");
    cat.addPage("Look[n]at me", "r3_x");
    auto& sp = cat.speaking();
    sp.spritesImage = {uiPicture("dog")};
    sp.strsColorWord = {"d", "c"};
    sp.audioClipsSentenceRead = {clip("s_a dog"), clip("s_a cat")};
    // Starts with one blank sentence for two clips, so the run has to lengthen the list as well as
    // fill it.
    sp.strsSpeakingSentence = {""};
    cat.db.wordQuizList.step.resize(1);
    cat.db.wordQuizList.step[0].unit.resize(1);
    auto& wq = cat.db.wordQuizList.step[0].unit[0];
    wq.texture2DWords = {uiPicture("cat"), uiPicture("dog")};
    // Entry 1 disagrees with its neighbours: "dog", "dot" and "w_dog" are run together in the
    // logged line.
    wq.texture2DWordsAddedString = {uiPicture("cat"), uiPicture("dot")};
    wq.wordClips = {clip("w_cat"), clip("w_dog")};

    LogCapture first;
    cat.db.setDatabase();
    // Both are copies, not references; otherwise the comparison after the second run would set the
    // records against themselves.
    auto pages = cat.db.readingPatternList.step[0].unit[0].data;
    auto speaking = cat.db.speakingList.step[0].unit[0];
    ASSERT_EQ(speaking.strsSpeakingSentence.size(), 2u);
    EXPECT_EQ(speaking.strsSpeakingSentence[0], "A <color=#FF0000FF>d</color>og.");
    EXPECT_EQ(speaking.strsSpeakingSentence[1], "A cat.");  // "cat" is no speaking word
    EXPECT_EQ(wq.words, (std::vector<std::string>{"cat", "dog"}));
    EXPECT_TRUE(first.contains("STEP : 0_UNIT : 0_DATA : 1dogdotw_dog"));

    LogCapture second;
    cat.db.setDatabase();
    auto& again = cat.db.readingPatternList.step[0].unit[0].data;
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(again[i].readingData, pages[i].readingData);
    EXPECT_EQ(cat.db.speakingList.step[0].unit[0].strsSpeakingSentence, speaking.strsSpeakingSentence);
    EXPECT_EQ(cat.db.speakingList.step[0].unit[0].strsSpeakingWord, speaking.strsSpeakingWord);
    EXPECT_EQ(wq.words, (std::vector<std::string>{"cat", "dog"}));
    // The mismatch is still in the content, so the second run reports it again, exactly once.
    EXPECT_EQ(second.count("STEP : 0_UNIT : 0_DATA : 1dogdotw_dog"), 1);
}

TEST(ImageDatabase, ReadingWordImageIsExactInTheSelectedStep) {
    // Declared before the catalogue, so it outlives the engine that is given its address. Steps
    // count from 1 here: step 1 reads entry 0 of the picture lists.
    struct Selection : CourseSelection {
        int step = 1;
        int selectedStep() const override { return step; }
        int selectedUnit() const override { return 1; }
    } selection;
    Catalogue cat;
    cat.engine.provide<CourseSelection>(&selection);
    cat.db.readingWordTexturesStep = {{{uiPicture("cat"), uiPicture("cat")}}, {{uiPicture("Cat")}}};
    UIPictureRef sprite = uiPicture("old");
    // "Cat" exists only in step 2, so the search neither ignores case nor looks in other steps. A
    // failed lookup also clears the caller's old picture.
    EXPECT_FALSE(cat.db.getReadingWordImage("Cat", sprite));
    EXPECT_EQ(sprite, nullptr);
    EXPECT_TRUE(cat.db.getReadingWordImage("cat", sprite));
    // Two pictures share the name "cat"; the first one wins.
    EXPECT_EQ(sprite, cat.db.readingWordTexturesStep[0].sprites[0]);
    selection.step = 2;
    EXPECT_TRUE(cat.db.getReadingWordImage("Cat", sprite));
    // Step 3 is past the end of the two lists and counts as not found.
    selection.step = 3;
    EXPECT_FALSE(cat.db.getReadingWordImage("Cat", sprite));
}

TEST(ImageDatabase, FirstInstanceStaysAndSurvivesScenes) {
    Engine engine;
    auto* a = engine.createObject("A")->add<ImageDatabase>();
    EXPECT_EQ(ImageDatabase::instance, a);
    EXPECT_TRUE(a->gameObject().survivesSceneChange());
    auto* objectB = engine.createObject("B");
    // The second database must not take over the instance, and by the next frame its whole object
    // is gone, not just the component.
    objectB->add<ImageDatabase>();
    engine.frame();
    EXPECT_EQ(ImageDatabase::instance, a);
    EXPECT_EQ(engine.find("B"), nullptr);
    // The instance pointer is static and must be cleared with its owner, or it would dangle into
    // later tests.
    engine.destroy(&a->gameObject());
    engine.frame();
    EXPECT_EQ(ImageDatabase::instance, nullptr);
}
