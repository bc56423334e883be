// The reading word button on its word, as the text engine draws the sentence: for every
// sentence and marked word of the demo pack, and on every line of longer sentences, the button
// covers most of the word's glyphs, their full height, and reaches no other word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "activities/reading_manager.h"
#include "content/database_unit_level.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_text.h"
#include "scenarios/activity_rig.h"
#include "support/layout_check.h"

namespace {

using namespace pl;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Where in the sentence the presenter's estimate puts the word: its first occurrence in the
// first line that holds it and is followed by a line feed, else in the last line.
size_t markedAt(const std::string& sentence, const std::string& word) {
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < sentence.size(); ++i)
        if (sentence[i] == '\n') starts.push_back(i + 1);
    const std::string low = lower(sentence), w = lower(word);
    for (size_t l = 0; l + 1 < starts.size(); ++l) {
        const size_t end = starts[l + 1] - 1;
        const size_t at = low.find(w, starts[l]);
        if (at != std::string::npos && at + w.size() <= end) return at;
    }
    return low.find(w, starts.back());
}

// The words of the sentence: runs of letters, digits and apostrophes.
std::vector<std::pair<size_t, size_t>> wordsOf(const std::string& s) {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < s.size();) {
        auto inWord = [&](size_t k) { return std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '\''; };
        if (!inWord(i)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && inWord(j)) ++j;
        out.emplace_back(i, j - i);
        i = j;
    }
    return out;
}

// The ink of the characters [from, from + n) of the shown sentence, laid out as the whole is.
pltest::InkBox inkOfPart(UIText& text, const std::string& sentence, size_t from, size_t n) {
    const std::string hidden = "<color=#00000000>";
    const std::string saved = text.text;
    text.text = hidden + sentence.substr(0, from) + "</color>" + sentence.substr(from, n) + hidden +
                sentence.substr(from + n) + "</color>";
    const pltest::InkBox ink = pltest::textInk(text);
    text.text = saved;
    return ink;
}

float overlap(const pltest::InkBox& a, const pltest::InkBox& b, float& width) {
    const float x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
    const float y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
    width = std::max(0.0f, x1 - x0);
    return width * std::max(0.0f, y1 - y0);
}

// The reading scene of a unit on a screen of that size, its pauses off: they do not move the
// button, and without them the sentences are typed out quickly.
std::unique_ptr<pltest::ActivityRig> readingScene(int step, int unit, int width, int height) {
    auto rig = std::make_unique<pltest::ActivityRig>("word_button", step, unit);
    rig->engine.screen.resize(width, height);
    rig->engine.setRenderer({});
    rig->open(kReadingScene);
    if (auto* rm = ReadingManager::instance) rm->timeSpace = rm->timeEnter = rm->timeRest = rm->timeWord = 0;
    return rig;
}

// Shows every sentence of the live unit record and each of its marked words in turn; writes a
// line for each button that covers less than 80 % of its word's ink, leaves the ink's top or
// bottom out, or reaches another word.
int checkWordButtons(pltest::ActivityRig& rig, std::ostream& problems) {
    auto* rm = ReadingManager::instance;
    auto* db = DatabaseUnitLevel::instance;
    if (!rm || !db) {
        ADD_FAILURE() << "no reading scene";
        return 0;
    }
    const int width = rig.engine.screen.width, height = rig.engine.screen.height;
    int checked = 0;
    for (size_t s = 0; s < db->readingSentences.size(); ++s) {
        const std::string& sentence = db->readingSentences[s];
        const auto& words = db->readingWords[s];
        for (size_t k = 0; k < words.size(); ++k) {
            if (k == 0)
                rm->findPattern(static_cast<int>(s));
            else
                rm->onNextWordButtonPressed();
            GameObject* button = &rm->wordButtonImage->gameObject();
            if (!rig.engine.runUntil([&] { return button->activeInHierarchy(); }, 60 * 20)) {
                ADD_FAILURE() << "no word button for " << sentence;
                return checked;
            }
            UIPlacement p;
            if (!placeUIObject(*button, width, height, p)) {
                ADD_FAILURE() << "the word button is not placed";
                return checked;
            }
            const Vec3 a = p.toScreen.multiplyPoint({p.rect.x, p.rect.y, 0});
            const Vec3 b = p.toScreen.multiplyPoint({p.rect.x + p.rect.width, p.rect.y + p.rect.height, 0});
            const pltest::InkBox box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
            const size_t at = markedAt(sentence, words[k]);
            std::string where = std::to_string(width) + " x " + std::to_string(height) + " \"" + sentence +
                                "\" word \"" + words[k] + "\"";
            for (char& c : where)
                if (c == '\n') c = '/';
            if (at == std::string::npos) {
                problems << "\n  " << where << ": not in the sentence";
                continue;
            }
            const pltest::InkBox word = inkOfPart(*rm->readingText, sentence, at, words[k].size());
            if (word.w <= 0) {
                problems << "\n  " << where << ": no ink";
                continue;
            }
            float w = 0;
            const float covered = overlap(box, word, w) / (word.w * word.h);
            if (covered < 0.8f) problems << "\n  " << where << ": covers " << covered * 100 << " %";
            // Across, the table's widths only estimate the font's; up and down the button is a line high.
            const float above = box.y - word.y, below = word.y + word.h - (box.y + box.h);
            if (above > 1 || below > 1)
                problems << "\n  " << where << ": the word's ink sticks out " << std::max(above, below) << " px "
                         << (above > below ? "above" : "below");
            for (const auto& [from, n] : wordsOf(sentence)) {
                if (from + n > at && from < at + words[k].size()) continue;  // the word itself
                if (overlap(box, inkOfPart(*rm->readingText, sentence, from, n), w) > 0 && w > 1)
                    problems << "\n  " << where << ": reaches \"" << sentence.substr(from, n) << "\" by " << w << " px";
            }
            ++checked;
        }
    }
    return checked;
}

TEST(ReadingWordButton, CoversItsWordAsDrawnAndNoOtherInEverySentenceOfTheDemoPack) {
    std::ostringstream problems;
    int checked = 0;
    for (int step = 1; step <= 3; ++step)
        for (int unit = 1; unit <= 10; ++unit) {
            auto rig = readingScene(step, unit, 1280, 720);
            checked += checkWordButtons(*rig, problems);
        }
    EXPECT_GT(checked, 60);
    EXPECT_TRUE(problems.str().empty()) << problems.str();
}

// The estimate puts the lines of a two-line sentence 30 units apart (16 and -14), those of a
// three-line one at 30, 0 and -30: the text box's lines must be drawn that far apart.
TEST(ReadingWordButton, CoversItsWordOnEveryLineOfTwoAndThreeLineSentences) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> sentences = {
        {"Look at my cat.\nMy cat is black.\nIt can jump!", {"Look", "black", "jump"}},
        {"The big red bus\nis here.", {"bus", "here"}},
        {"Is it a frog?\nYes, it is.", {"frog", "Yes"}},
    };
    std::ostringstream problems;
    int checked = 0;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        auto rig = readingScene(1, 1, width, height);
        auto* db = DatabaseUnitLevel::instance;
        ASSERT_TRUE(db);
        ASSERT_FALSE(db->audioClipsReadingSentence.empty());
        db->audioClipsReadingSentence.resize(sentences.size(), db->audioClipsReadingSentence.front());
        db->readingSentences.clear();
        db->readingWords.clear();
        for (const auto& [sentence, words] : sentences) {
            db->readingSentences.push_back(sentence);
            db->readingWords.push_back(words);
        }
        checked += checkWordButtons(*rig, problems);
    }
    EXPECT_GE(checked, 10);
    EXPECT_TRUE(problems.str().empty()) << problems.str();
}

// Read from a chair: at 1280 x 720 every one-line sentence of a step is drawn at least 32 px
// high, inside its frame; the other screens scale it with them.
TEST(ReadingText, OneLineSentencesAreDrawnAtLeast32PxHighInsideTheirFrame) {
    int checked = 0;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}})
        for (int unit = 1; unit <= 10; ++unit) {
            auto rig = readingScene(1, unit, width, height);
            auto* rm = ReadingManager::instance;
            auto* db = DatabaseUnitLevel::instance;
            ASSERT_TRUE(rm && db);
            for (size_t s = 0; s < db->readingSentences.size(); ++s) {
                const std::string& sentence = db->readingSentences[s];
                if (sentence.find('\n') != std::string::npos) continue;
                rm->findPattern(static_cast<int>(s));
                ASSERT_TRUE(rig->engine.runUntil([&] { return rm->wordButtonImage->gameObject().activeInHierarchy(); },
                                                 60 * 20));
                const pltest::InkBox ink = pltest::textInk(*rm->readingText);
                const pltest::InkBox frame = pltest::screenBoxOf(rm->readingFrameImage->gameObject());
                const float scale = static_cast<float>(width) / 1280;
                EXPECT_GE(ink.h, 32 * scale) << sentence << " at " << width << " x " << height;
                EXPECT_GE(ink.x, frame.x) << sentence;
                EXPECT_LE(ink.x + ink.w, frame.x + frame.w) << sentence;
                EXPECT_GE(ink.y, frame.y) << sentence;
                EXPECT_LE(ink.y + ink.h, frame.y + frame.h) << sentence;
                ++checked;
            }
        }
    EXPECT_GT(checked, 20);
}

}  // namespace
