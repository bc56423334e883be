/*
 * Fills the gaps in the course lists, so that pages, speaking items and quiz words without written
 * text get it from the names of their clips and pictures. Creation starts one pass over the steps;
 * each reading unit has its pages completed, then the speaking unit at the same position, and the
 * step's quiz words follow. Text that an author supplied is kept apart from its line break marks.
 * Step, unit and data indexes count from zero here, while the selected step counts from one.
 */
#include "content/image_database.h"

#include <algorithm>

#include "content/asset_text.h"
#include "content/colour_markup.h"
#include "content/course_selection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

namespace {
// The numbers are list indexes, so the first page of step 1, unit 1 is logged as
// "Step:0_Unit:0_Data:0".
std::string pageTag(int s, int u, int d) {
    return "Step:" + std::to_string(s) + "_Unit:" + std::to_string(u) + "_Data:" + std::to_string(d);
}
// A single space also counts as unfilled; longer runs of spaces do not.
bool blank(const std::string& t) { return t.empty() || t == " "; }
}  // namespace

void ImageDatabase::onCreated() {
    // Here the first object stays and a newcomer destroys itself, the reverse of the step and unit
    // records. It returns before claiming the instance or touching any list.
    if (instance && instance != this) {
        engine().destroy(&gameObject());
        return;
    }
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
    setDatabase();
}

void ImageDatabase::onDestroyed() { releaseInstance(this); }

void ImageDatabase::setDatabase() {
    // The longer list sets the range, so quiz steps beyond the reading steps are still visited.
    // Each part checks its own bounds.
    const size_t steps = std::max(readingPatternList.step.size(), wordQuizList.step.size());
    for (size_t s = 0; s < steps; ++s) setStep(static_cast<int>(s));
}

void ImageDatabase::setStep(int s) {
    if (s >= 0 && s < static_cast<int>(readingPatternList.step.size())) {
        auto& step = readingPatternList.step[s];
        for (size_t u = 0; u < step.unit.size(); ++u) {
            auto& unit = step.unit[u];
            for (size_t d = 0; d < unit.data.size(); ++d)
                normaliseReadingPage(s, static_cast<int>(u), static_cast<int>(d), unit.data[d]);
            // Speaking units are reached only through reading units, so one with no reading unit
            // at its position is not completed.
            normaliseSpeakingUnit(s, static_cast<int>(u));
        }
    }
    normaliseWordQuiz(s);
}

void ImageDatabase::normaliseReadingPage(int s, int u, int d, ReadingImagePattern& page) {
    const std::string tag = pageTag(s, u, d);
    // A page lacking either part is left entirely as it was, its words included.
    if (!page.pattern || !page.clipReading) {
        Log::error(tag + "Pattern Or Clip is None");
        return;
    }
    page.readingData = replaceAll(page.readingData, "[n]", "\n");
    // Text filled by an earlier run is no longer blank, so running again does not add the second
    // clip's sentence twice.
    if (blank(page.readingData)) {
        std::string text = nameText(page.clipReading->name);
        if (text.empty()) Log::error(tag + " :: clip \"" + page.clipReading->name + "\" has no text after \"_\"");
        if (endsWith(text, "!"))
            Log::error(tag + " :: " + text);
        else
            text += ".";
        if (page.clipReadingAdd) {
            text += '\n';
            text += nameText(page.clipReadingAdd->name);
            if (!endsWith(text, "!")) text += ".";
        }
        page.readingData = text;
    }
    if (page.wordData.empty()) Log::error(tag + " :: WordData is Count 0");
    for (size_t w = 0; w < page.wordData.size(); ++w) {
        auto& word = page.wordData[w];
        if (!word.audioclip) {
            Log::error(tag + "_Word:" + std::to_string(w) + " Word Null");
            continue;
        }
        if (blank(word.word)) word.word = nameText(word.audioclip->name);
    }
}

void ImageDatabase::normaliseSpeakingUnit(int s, int u) {
    // Only the upper bounds are tested, because the caller passes loop indexes that cannot be
    // negative.
    if (s >= static_cast<int>(speakingList.step.size()) || u >= static_cast<int>(speakingList.step[s].unit.size())) {
        Log::error("Step:" + std::to_string(s) + "_Unit:" + std::to_string(u) +
                   " :: speaking content missing for this reading unit");
        return;
    }
    auto& unit = speakingList.step[s].unit[u];
    // The words must be settled before the sentences below, because speakingSentence() reads them
    // to place the colour. An empty list gets one word per picture; otherwise only empty entries
    // are filled and the list does not grow.
    if (unit.strsSpeakingWord.empty()) {
        for (auto& pic : unit.spritesImage) unit.strsSpeakingWord.push_back(assetNameOf(pic));
    } else {
        for (size_t i = 0; i < unit.spritesImage.size() && i < unit.strsSpeakingWord.size(); ++i)
            if (unit.strsSpeakingWord[i].empty()) unit.strsSpeakingWord[i] = assetNameOf(unit.spritesImage[i]);
    }
    for (size_t i = 0; i < unit.audioClipsSentenceRead.size(); ++i) {
        // The index rises by one each time, so a push always lands at position i: with two
        // sentences and three clips, i = 2 appends the third.
        if (unit.strsSpeakingSentence.size() <= i)
            unit.strsSpeakingSentence.push_back(speakingSentence(s, u, static_cast<int>(i)));
        else if (unit.strsSpeakingSentence[i].empty())
            unit.strsSpeakingSentence[i] = speakingSentence(s, u, static_cast<int>(i));
    }
}

void ImageDatabase::normaliseWordQuiz(int s) {
    if (s < 0 || s >= static_cast<int>(wordQuizList.step.size())) return;
    auto& step = wordQuizList.step[s];
    for (size_t u = 0; u < step.unit.size(); ++u) {
        auto& unit = step.unit[u];
        // Rebuilt on every run, so a second run leaves the list as the first did.
        unit.words.clear();
        for (size_t i = 0; i < unit.texture2DWords.size(); ++i) {
            unit.words.push_back(assetNameOf(unit.texture2DWords[i]));
            std::string added = i < unit.texture2DWordsAddedString.size()
                                    ? assetNameOf(unit.texture2DWordsAddedString[i])
                                    : std::string();
            std::string clip = i < unit.wordClips.size() ? assetNameOf(unit.wordClips[i]) : std::string();
            // This only reports a mismatch and changes nothing. Picture "cat", added picture "cat"
            // and a clip name containing "cat" stay quiet; a missing partner counts as an empty
            // name.
            if (added != unit.words[i] || !contains(clip, unit.words[i]))
                Log::info("STEP : " + std::to_string(s) + "_UNIT : " + std::to_string(u) +
                          "_DATA : " + std::to_string(i) + unit.words[i] + added + clip);
        }
    }
}

std::string ImageDatabase::speakingSentence(int stepNumber, int unitNumber, int data) {
    const std::string where =
        "Step:" + std::to_string(stepNumber) + "_Unit:" + std::to_string(unitNumber) + "_Data:" + std::to_string(data);
    // The tests run left to right, so each list is indexed only after its own index has been
    // checked.
    if (stepNumber < 0 || unitNumber < 0 || data < 0 || stepNumber >= static_cast<int>(speakingList.step.size()) ||
        unitNumber >= static_cast<int>(speakingList.step[stepNumber].unit.size()) ||
        data >= static_cast<int>(speakingList.step[stepNumber].unit[unitNumber].audioClipsSentenceRead.size())) {
        Log::error(where + " :: no such speaking sentence");
        return {};
    }
    auto& unit = speakingList.step[stepNumber].unit[unitNumber];
    const std::string clipName = assetNameOf(unit.audioClipsSentenceRead[data]);
    // "[;]" is the names' question mark, as everywhere else.
    std::string sentence = replaceAll(nameText(toLower(clipName)), "[;]", "?");
    if (sentence.empty()) Log::error(where + " :: clip \"" + clipName + "\" has no text after \"_\"");
    // The end mark is settled before colouring, while the sentence still ends in its own
    // characters.
    if (!endsWith(sentence, "?") && !endsWith(sentence, "!")) sentence += ".";

    const bool haveWord = data < static_cast<int>(unit.strsSpeakingWord.size());
    const bool haveColour = data < static_cast<int>(unit.strsColorWord.size()) && !unit.strsColorWord[data].empty();
    const bool haveStepColour = stepNumber < static_cast<int>(colorsStep.size());
    // Colour needs all three parts; without one the plain sentence is still returned. The log
    // names only the first part found missing, in the order word, colour word, step colour.
    if (!haveWord || !haveColour || !haveStepColour) {
        Log::error(where + " :: \"" + clipName + "\" has no " +
                   (!haveWord     ? "speaking word"
                    : !haveColour ? "colour word"
                                  : "step colour") +
                   "; shown without colour");
    } else {
        sentence = colourWords(sentence, splitParts(unit.strsSpeakingWord[data]), splitParts(unit.strsColorWord[data]),
                               colorsStep[stepNumber]);
    }
    // Capitals come last because the name was lowered above; the clip name is passed along in its
    // original case.
    return capitaliseSentence(sentence, clipName);
}

bool ImageDatabase::getReadingWordImage(const std::string& markedWord, UIPictureRef& sprite) const {
    // Cleared first, so the caller gets null whenever the result is false.
    sprite = nullptr;
    int index = selectedStep() - 1;
    if (index < 0 || index >= static_cast<int>(readingWordTexturesStep.size())) return false;
    for (auto& pic : readingWordTexturesStep[index].sprites) {
        // Unlike the unit record's lookup, the name must match in full and in case, and the query
        // is not shortened.
        if (pic && pic->name == markedWord) {
            sprite = pic;
            return true;
        }
    }
    return false;
}

}  // namespace pl
