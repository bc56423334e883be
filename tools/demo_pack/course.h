#pragma once
// What the demo course teaches: ten themes of four words, sentences that grow with the step.
#include <string>
#include <vector>

namespace demo {

struct Word {
    std::string text;
    std::string article;  // "a", "an" or "" before the word in a sentence
};

struct Theme {
    std::string title;
    std::vector<Word> words;
};

const std::vector<Theme>& themes();

struct Page {
    std::string clipName;     // with the reading markers
    std::string readingData;  // as the catalogue shows it ("[n]" for a line break)
    std::vector<std::string> words;
};

// Reading pages of a unit (step and unit 1-based): two to six.
std::vector<Page> readingPages(int step, int unit);

struct SpeakingItem {
    std::string word;
    std::string colourPart;    // what the catalogue colours inside the word
    std::string unitClipName;  // with "[cs]"/"[ce]" for the unit record
    std::string catalogueClipName;
};
std::vector<SpeakingItem> speakingItems(int step, int unit);

}  // namespace demo
