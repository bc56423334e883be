// The reading word button on its word, as the text engine draws the sentence: for every
// sentence and marked word of the demo pack the button covers most of the word's glyphs and
// reaches no other word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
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

TEST(ReadingWordButton, CoversItsWordAsDrawnAndNoOtherInEverySentenceOfTheDemoPack) {
    std::ostringstream problems;
    int checked = 0;
    for (int step = 1; step <= 3; ++step)
        for (int unit = 1; unit <= 10; ++unit) {
            pltest::ActivityRig rig("word_button", step, unit);
            rig.engine.screen.resize(1280, 720);
            rig.engine.setRenderer({});
            rig.open(kReadingScene);
            auto* rm = ReadingManager::Instance;
            ASSERT_TRUE(rm);
            // The pauses do not move the button; without them the test runs quickly.
            rm->fTimeSpace = rm->fTimeEnter = rm->fTimeRest = rm->fTimeWord = 0;
            auto* db = DatabaseUnitLevel::Instance;
            for (size_t s = 0; s < db->listReadingSentence.size(); ++s) {
                const std::string& sentence = db->listReadingSentence[s];
                const auto& words = db->listReadingWords[s];
                for (size_t k = 0; k < words.size(); ++k) {
                    if (k == 0)
                        rm->FindPattern(static_cast<int>(s));
                    else
                        rm->BTNFUNC_NextWordButton();
                    GameObject* button = &rm->imageWordButton->gameObject();
                    ASSERT_TRUE(rig.engine.runUntil([&] { return button->activeInHierarchy(); }, 60 * 20));
                    UIPlacement p;
                    ASSERT_TRUE(placeUIObject(*button, 1280, 720, p));
                    const Vec3 a = p.toScreen.multiplyPoint({p.rect.x, p.rect.y, 0});
                    const Vec3 b = p.toScreen.multiplyPoint({p.rect.x + p.rect.width, p.rect.y + p.rect.height, 0});
                    const pltest::InkBox box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                             std::abs(b.y - a.y)};
                    const size_t at = markedAt(sentence, words[k]);
                    ASSERT_NE(at, std::string::npos) << sentence;
                    const pltest::InkBox word = inkOfPart(*rm->textReading, sentence, at, words[k].size());
                    ASSERT_GT(word.w, 0) << sentence;
                    float w = 0;
                    const float covered = overlap(box, word, w) / (word.w * word.h);
                    std::string where = "\"" + sentence + "\" word \"" + words[k] + "\"";
                    for (char& c : where)
                        if (c == '\n') c = '/';
                    if (covered < 0.8f) problems << "\n  " << where << ": covers " << covered * 100 << " %";
                    for (const auto& [from, n] : wordsOf(sentence)) {
                        if (from + n > at && from < at + words[k].size()) continue;  // the word itself
                        if (overlap(box, inkOfPart(*rm->textReading, sentence, from, n), w) > 0 && w > 1)
                            problems << "\n  " << where << ": reaches \"" << sentence.substr(from, n) << "\" by " << w
                                     << " px";
                    }
                    ++checked;
                }
            }
        }
    EXPECT_GT(checked, 60);
    EXPECT_TRUE(problems.str().empty()) << problems.str();
}

}  // namespace
