/*
 * Generates a unit's reading pages and speaking items from a fixed table of themes. The unit picks
 * the theme and the step picks the sentence pattern, with any step other than 1 or 2 taking the
 * last pattern. Each sentence is written twice, with markup and without, and the two spellings
 * must be kept in step.
 */
#include "course.h"

#include "content/asset_text.h"

namespace demo {

// The order of the rows is the order of the units, so unit 1 is ANIMALS. The code below indexes
// four words in each row, so a shorter row would be read past its end.
const std::vector<Theme>& themes() {
    static const std::vector<Theme> t{
        {"ANIMALS", {{"cat", "a"}, {"dog", "a"}, {"fish", "a"}, {"bird", "a"}}},
        {"FRUIT", {{"apple", "an"}, {"banana", "a"}, {"lemon", "a"}, {"cherry", "a"}}},
        {"COLOURS", {{"red", ""}, {"blue", ""}, {"green", ""}, {"yellow", ""}}},
        {"SHAPES", {{"circle", "a"}, {"square", "a"}, {"triangle", "a"}, {"star", "a"}}},
        {"TOYS", {{"ball", "a"}, {"kite", "a"}, {"car", "a"}, {"boat", "a"}}},
        {"NATURE", {{"sun", "the"}, {"moon", "the"}, {"tree", "a"}, {"flower", "a"}}},
        {"HOME", {{"house", "a"}, {"door", "a"}, {"bed", "a"}, {"lamp", "a"}}},
        {"WEATHER", {{"cloud", "a"}, {"rain", ""}, {"snow", ""}, {"rainbow", "a"}}},
        {"NUMBERS", {{"one", ""}, {"two", ""}, {"three", ""}, {"four", ""}}},
        {"TRANSPORT", {{"bus", "a"}, {"train", "a"}, {"plane", "a"}, {"bike", "a"}}},
    };
    return t;
}

namespace {
// Only the word is marked, never its article: "a [[cat]]". A word without an article gets no
// leading space.
std::string phrase(const Word& w, bool marked) {
    std::string word = marked ? "[[" + w.text + "]]" : w.text;
    return w.article.empty() ? word : w.article + " " + word;
}
}  // namespace

std::vector<Page> readingPages(int step, int unit) {
    // Units count from 1 and the index is not checked, so the unit must be from 1 to 10.
    const auto& words = themes()[unit - 1].words;
    // Gives 2 to 6 pages: unit 1 has 2, unit 5 has 6 and unit 6 has 2 again.
    int count = 2 + (unit - 1) % 5;
    std::vector<Page> pages;
    for (int d = 0; d < count; ++d) {
        const Word& a = words[d % 4];
        // The partner is the next word, wrapping round: the fourth page pairs the fourth word with
        // the first.
        const Word& b = words[(d + 1) % 4];
        std::string prefix = "r";
        prefix += std::to_string(d + 1) + "_";
        Page p;
        if (step == 1) {
            std::string lead = d < 2 ? "It is " : "I like ";
            p.clipName = prefix + lead + phrase(a, true);
            p.readingData = lead + phrase(a, false);
            p.words = {a.text};
        } else if (step == 2) {
            p.clipName = prefix + "I see " + phrase(a, true) + "[n]and " + phrase(b, true);
            p.readingData = "I see " + phrase(a, false) + "[n]and " + phrase(b, false);
            p.words = {a.text, b.text};
        } else if (d == 4) {
            // The fifth page is even by index, so it has to be picked out before the test for even
            // pages. Units with 5 or 6 pages, such as 4 and 5, reach it.
            p.clipName = prefix + "Tom says [']I like " + phrase(a, true) + "![']";
            p.readingData = "Tom says \"I like " + phrase(a, false) + "!\"";
            p.words = {a.text};
        } else if (d % 2 == 0) {
            // The clip name carries the token [;] where the reading text has a question mark.
            p.clipName = prefix + "Is it " + phrase(a, true) + "[;]";
            p.readingData = "Is it " + phrase(a, false) + "?";
            p.words = {a.text};
        } else {
            p.clipName = prefix + "Yes! It is " + phrase(a, true) + "!";
            p.readingData = "Yes! It is " + phrase(a, false) + "!";
            p.words = {a.text};
        }
        pages.push_back(p);
    }
    return pages;
}

std::vector<SpeakingItem> speakingItems(int step, int unit) {
    const auto& words = themes()[unit - 1].words;
    std::vector<SpeakingItem> items;
    // Only the theme's first three words are used for speaking.
    for (int i = 0; i < 3; ++i) {
        const Word& w = words[i];
        std::string art = w.article.empty() ? "" : w.article + " ";
        std::string prefix = "sp";
        prefix += std::to_string(i + 1) + "_";
        SpeakingItem it;
        it.word = w.text;
        // Step 1 colours just the first letter, "c" for cat, though the clip name's [cs] and [ce]
        // still enclose the whole word.
        it.colourPart = step == 1 ? w.text.substr(0, 1) : w.text;
        if (step == 1) {
            // For cat this gives "sp1_I like a [cs]cat[ce]", and the catalogue name is the same
            // without the two tokens.
            it.unitClipName = prefix + "I like " + art + "[cs]" + w.text + "[ce]";
            it.catalogueClipName = prefix + "I like " + art + w.text;
        } else if (step == 2) {
            it.unitClipName = prefix + "I can see " + art + "[cs]" + w.text + "[ce]";
            it.catalogueClipName = prefix + "I can see " + art + w.text;
        } else {
            it.unitClipName = prefix + "Do you like " + art + "[cs]" + w.text + "[ce][;]";
            it.catalogueClipName = prefix + "Do you like " + art + w.text + "?";
        }
        items.push_back(it);
    }
    return items;
}

}  // namespace demo
