/*
 * Presents one reading sentence at a time: its clip plays, its text is typed out, and a button is
 * laid over the marked word once the typing ends. Page hits enter through findPattern and the word
 * buttons through showWholeSentence; both stop the running viewTextTask and start a fresh one.
 * That task reads sentenceIndex and currentWord through currentWords, so they have to be set
 * before it starts. The button's place is worked out from a table of character widths, not
 * measured from the drawn text.
 */
#include "activities/reading_manager.h"

#include "activities/reading_menu_word_manager.h"
#include "activities/text_chars.h"
#include "content/course_selection.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace pl {

namespace {


// Works character by character, so an offset found in the lowered text also fits the original.
std::u32string lowered(std::u32string s) {
    for (auto& c : s) c = lowerChar(c);
    return s;
}

// currentWords returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<std::string> kNoWords;

}  // namespace

// Without a course selection or either record, the scene goes back to Intro before the instance is
// claimed, and onFrame then stays idle.
void ReadingManager::onCreated() {
    step_ = DatabaseStepLevel::instance;
    unit_ = DatabaseUnitLevel::instance;
    if (!hasCourseSelection() || !unit_ || !step_) {
        engine().loadScene("Intro");
        return;
    }
    claimInstance(this);
    if (readingText) readingText->text.clear();
    setShown(readingFrameImage, false);
    talk(false);
}

void ReadingManager::onDestroyed() { releaseInstance(this); }

void ReadingManager::talk(bool on) {
    talking_ = on;
    if (step_) step_->characterTalkAnim(on);
}

void ReadingManager::onFrame() {
    if (instance != this) return;
    // Only on the change: a frame-loop idle animation restarted every frame would never move.
    if (talking_ && readingPlayer && readingPlayer->clip && !readingPlayer->isPlaying()) talk(false);
}

const std::vector<std::string>& ReadingManager::currentWords() const {
    const auto* unit = unit_;
    if (!unit || sentenceIndex < 0 || sentenceIndex >= static_cast<int>(unit->readingWords.size())) return kNoWords;
    return unit->readingWords[sentenceIndex];
}

void ReadingManager::restartReveal(const std::string& text) {
    stopTask(viewTextHandle);
    viewTextHandle = startTask(viewTextTask(text));
}

void ReadingManager::findPattern(int findCountIdx) {
    const auto* unit = unit_;
    if (!unit) return;
    // The three lists are read with one index, so the shortest sets the limit: with 6 sentences, 6
    // word lists and 5 clips, page 5 is refused.
    const int n = static_cast<int>(
        std::min({unit->readingSentences.size(), unit->readingWords.size(), unit->audioClipsReadingSentence.size()}));
    if (findCountIdx < 0 || findCountIdx >= n) {
        Log::error("reading: page " + std::to_string(findCountIdx) + " is outside the unit's " + std::to_string(n) +
                   " sentences");
        return;
    }
    sentenceIndex = findCountIdx;
    currentWord = 0;
    fullSentence = unit->readingSentences[findCountIdx];
    // The button stays hidden until the new text is fully typed.
    setShown(wordButtonImage, false);
    setShown(readingFrameImage, true);
    restartReveal(fullSentence);
    if (readingPlayer) {
        readingPlayer->clip = unit->audioClipsReadingSentence[findCountIdx];
        readingPlayer->play();
    }
    // onFrame switches this off once the clip has ended.
    talk(true);
}

void ReadingManager::viewText(const std::string& data) {
    currentWord = 0;
    fullSentence = data;
    setShown(wordButtonImage, false);
    setShown(readingFrameImage, true);
    restartReveal(data);
}

// Replays the clip the player already holds and types the sentence again, so that a changed
// currentWord gets its button and card from the new pass.
void ReadingManager::showWholeSentence() {
    setShown(wordButtonImage, false);
    stopTask(viewTextHandle);
    viewTextHandle = {};
    if (readingPlayer) readingPlayer->play();
    talk(true);
    viewTextHandle = startTask(viewTextTask(fullSentence));
}

void ReadingManager::onPrevWordButtonPressed() {
    if (currentWord - 1 < 0) return;
    currentWord -= 1;
    showWholeSentence();
}

// At the last marked word, or with no marked words, the press is ignored.
void ReadingManager::onNextWordButtonPressed() {
    if (currentWord + 1 >= static_cast<int>(currentWords().size())) return;
    currentWord += 1;
    showWholeSentence();
}

void ReadingManager::onWordShowPressed() { setShown(wordButtonImage, false); }

// Takes the text by value, because the task goes on after the caller's string may have changed or
// gone. The card, frame and button are prepared before the first wait; only the typing and the
// showing of the button come later.
Task ReadingManager::viewTextTask(std::string data) {
    if (wordManager) wordManager->hideWord();
    const auto& words = currentWords();
    const bool hasWord = currentWord >= 0 && currentWord < static_cast<int>(words.size());
    const std::string word = hasWord ? words[currentWord] : std::string();
    int lines = 0;
    Vec2 pos = positionOfWord(data, word, lines);
    if (hasWord && wordManager && unit_) wordManager->setWord(*unit_, word);
    // The frame grows with the line breaks and keeps its width: two breaks give a height of 60 +
    // 40 = 100.
    if (readingFrameImage)
        if (auto* rt = readingFrameImage->gameObject().get<RectTransform>())
            rt->sizeDelta = {rt->sizeDelta.x, 60.0f + 20.0f * static_cast<float>(lines)};
    if (hasWord && wordButtonImage) {
        wordButtonImage->transform().localPosition = {pos.x, pos.y, 0};
        if (auto* rt = wordButtonImage->gameObject().get<RectTransform>()) rt->setSize(wordLength(word) + 5.0f, 30.0f);
    }
    if (readingText) readingText->text.clear();
    typedText.clear();

    co_await wait::seconds(0.4f);
    for (char32_t c : toChars(data)) {
        appendChar(typedText, c);
        float pause = timeWord;
        if (c == U'\u2026')
            pause = 1.0f;
        else if (c == U' ' || c == U'"')
            pause = timeSpace;
        else if (c == U'\n')
            pause = timeEnter;
        else if (c == U',')
            pause = timeRest;
        // The pause comes before the text is updated, so a comma itself appears only after
        // timeRest.
        co_await wait::seconds(pause);
        if (readingText) readingText->text = typedText;
    }
    if (hasWord) setShown(wordButtonImage, true);
}

// Returns the place for the button's centre and gives the number of line breaks in lineOut.
// sentenceLines ends up with one entry more than that, so it has a last line even for empty text.
Vec2 ReadingManager::positionOfWord(const std::string& sentence, const std::string& markedWord, int& lineOut) {
    sentenceLines.clear();
    shownSentence.clear();
    lineOut = 0;
    for (char32_t c : toChars(sentence)) {
        if (c == U'\n') {
            sentenceLines.push_back(shownSentence);
            shownSentence.clear();
            ++lineOut;
        } else {
            shownSentence.push_back(c);
        }
    }
    sentenceLines.push_back(shownSentence);

    const std::u32string word = toChars(markedWord);
    const std::u32string lowWord = lowered(word);
    // The last line is the fallback: the loop checks only the lines before it, and the first match
    // wins.
    size_t target = sentenceLines.size() - 1;
    for (size_t t = 0; t + 1 < sentenceLines.size(); ++t)
        if (lowered(sentenceLines[t]).find(lowWord) != std::u32string::npos) {
            target = t;
            break;
        }
    const std::u32string& line = sentenceLines[target];
    const size_t a = lowered(line).find(lowWord);

    const float W = wordLength(std::u32string_view(word));
    const float total = wordLength(std::u32string_view(line));
    const float before = a == std::u32string::npos ? 0.0f : wordLength(std::u32string_view(line).substr(0, a));
    const float x = before + W / 2 - total / 2 - 15;

    float y = 0;
    // Three lines sit at 30, 0 and -30 and two at 16 and -14; any other count leaves y at 0.
    if (lineOut == 2)
        y = target == 0 ? 30.0f : target == 1 ? 0.0f : -30.0f;
    else if (lineOut == 1)
        y = target == 0 ? 16.0f : -14.0f;
    return {x, y};
}

// These widths place and size the word button, so they have to suit the font and size of the
// sentence text. Characters without a case, such as i and l, count as 6.3.
float ReadingManager::charWidth(char32_t c) {
    switch (c) {
        case U' ': return 6.0f;
        case U'.':
        case U'I':
        case U'j': return 6.5f;
        case U',': return 6.8f;
        case U'!': return 8.5f;
        case U't': return 9.5f;
        case U'"': return 10.3f;
        case U'J': return 11.1f;
        case U'r': return 11.4f;
        case U'?': return 12.4f;
        case U'c':
        case U'k':
        case U'z': return 12.5f;
        case U'v': return 13.0f;
        case U'S':
        case U's': return 13.3f;
        case U'-':
        case U'x': return 13.6f;
        case U'F':
        case U'y': return 13.8f;
        case U'h': return 14.1f;
        case U'E':
        case U'b':
        case U'e':
        case U'f':
        case U'g':
        case U'p':
        case U'q': return 14.4f;
        case U'L':
        case U'P':
        case U'T':
        case U'd':
        case U'n':
        case U'u': return 14.6f;
        case U'B':
        case U'R':
        case U'Z':
        case U'a':
        case U'o': return 14.9f;
        case U'K': return 15.5f;
        case U'A':
        case U'N':
        case U'U':
        case U'V': return 16.3f;
        case U'H': return 16.5f;
        case U'X':
        case U'Y': return 16.8f;
        case U'D': return 17.1f;
        case U'w': return 17.6f;
        case U'M': return 18.2f;
        case U'C': return 18.4f;
        case U'W':
        case U'm': return 19.8f;
        case U'G':
        case U'O':
        case U'Q': return 20.6f;
        case U'\u2026': return 20.8f;
        default: return 6.3f;
    }
}

float ReadingManager::wordLength(std::u32string_view word) {
    float sum = 0;
    for (char32_t c : word) sum += charWidth(c);
    return sum;
}

// The converted text lives until the whole expression ends, so the view stays valid during the
// call.
float ReadingManager::wordLength(const std::string& word) { return wordLength(std::u32string_view(toChars(word))); }

}  // namespace pl
