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


std::u32string lowered(std::u32string s) {
    for (auto& c : s) c = lowerChar(c);
    return s;
}

const std::vector<std::string> kNoWords;

}  // namespace

void ReadingManager::onCreated() {
    step_ = DatabaseStepLevel::Instance;
    unit_ = DatabaseUnitLevel::Instance;
    if (!hasCourseSelection() || !unit_ || !step_) {
        engine().loadScene("Intro");
        return;
    }
    claimInstance(this);
    if (textReading) textReading->text.clear();
    setShown(imageReadingFrame, false);
    talk(false);
}

void ReadingManager::onDestroyed() {
    releaseInstance(this);
}

void ReadingManager::talk(bool on) {
    bTalking = on;
    if (step_) step_->CharacterTalkAnim(on);
}

void ReadingManager::onFrame() {
    if (Instance != this) return;
    // Only on the change: a frame-loop idle animation restarted every frame would never move.
    if (bTalking && audioSourceReading && audioSourceReading->clip && !audioSourceReading->isPlaying()) talk(false);
}

const std::vector<std::string>& ReadingManager::currentWords() const {
    const auto* unit = unit_;
    if (!unit || iSentenceIdx < 0 || iSentenceIdx >= static_cast<int>(unit->listReadingWords.size())) return kNoWords;
    return unit->listReadingWords[iSentenceIdx];
}

void ReadingManager::restartReveal(const std::string& text) {
    stopTask(coroutineViewText);
    coroutineViewText = startTask(IViewText(text));
}

void ReadingManager::FindPattern(int findCountIdx) {
    const auto* unit = unit_;
    if (!unit) return;
    const int n = static_cast<int>(std::min({unit->listReadingSentence.size(), unit->listReadingWords.size(),
                                             unit->audioClipsReadingSentence.size()}));
    if (findCountIdx < 0 || findCountIdx >= n) {
        Log::error("reading: page " + std::to_string(findCountIdx) + " is outside the unit's " + std::to_string(n) +
                   " sentences");
        return;
    }
    iSentenceIdx = findCountIdx;
    iCurrentWord = 0;
    strSentenceFull = unit->listReadingSentence[findCountIdx];
    setShown(imageWordButton, false);
    setShown(imageReadingFrame, true);
    restartReveal(strSentenceFull);
    if (audioSourceReading) {
        audioSourceReading->clip = unit->audioClipsReadingSentence[findCountIdx];
        audioSourceReading->play();
    }
    talk(true);
}

void ReadingManager::ViewText(const std::string& _data) {
    iCurrentWord = 0;
    strSentenceFull = _data;
    setShown(imageWordButton, false);
    setShown(imageReadingFrame, true);
    restartReveal(_data);
}

void ReadingManager::TextShowAlreadySentence() {
    setShown(imageWordButton, false);
    stopTask(coroutineViewText);
    coroutineViewText = {};
    if (audioSourceReading) audioSourceReading->play();
    talk(true);
    coroutineViewText = startTask(IViewText(strSentenceFull));
}

void ReadingManager::BTNFUNC_PrevWordButton() {
    if (iCurrentWord - 1 < 0) return;
    iCurrentWord -= 1;
    TextShowAlreadySentence();
}

void ReadingManager::BTNFUNC_NextWordButton() {
    if (iCurrentWord + 1 >= static_cast<int>(currentWords().size())) return;
    iCurrentWord += 1;
    TextShowAlreadySentence();
}

void ReadingManager::BTNFUNC_WordShow() { setShown(imageWordButton, false); }

Task ReadingManager::IViewText(std::string _data) {
    if (wordManager) wordManager->HideWord();
    const auto& words = currentWords();
    const bool hasWord = iCurrentWord >= 0 && iCurrentWord < static_cast<int>(words.size());
    const std::string word = hasWord ? words[iCurrentWord] : std::string();
    int lines = 0;
    Vec2 pos = GetPostionText(_data, word, lines);
    if (hasWord && wordManager && unit_) wordManager->SetWord(*unit_, word);
    if (imageReadingFrame)
        if (auto* rt = imageReadingFrame->gameObject().get<RectTransform>())
            rt->sizeDelta = {rt->sizeDelta.x, 60.0f + 20.0f * static_cast<float>(lines)};
    if (hasWord && imageWordButton) {
        imageWordButton->transform().localPosition = {pos.x, pos.y, 0};
        if (auto* rt = imageWordButton->gameObject().get<RectTransform>()) rt->setSize(WordLength(word) + 5.0f, 30.0f);
    }
    if (textReading) textReading->text.clear();
    stringBuilderReadingText.clear();

    co_await wait::seconds(0.4f);
    for (char32_t c : toChars(_data)) {
        appendChar(stringBuilderReadingText, c);
        float pause = fTimeWord;
        if (c == U'\u2026')
            pause = 1.0f;
        else if (c == U' ' || c == U'"')
            pause = fTimeSpace;
        else if (c == U'\n')
            pause = fTimeEnter;
        else if (c == U',')
            pause = fTimeRest;
        co_await wait::seconds(pause);
        if (textReading) textReading->text = stringBuilderReadingText;
    }
    if (hasWord) setShown(imageWordButton, true);
}

Vec2 ReadingManager::GetPostionText(const std::string& _sentence, const std::string& _word, int& _line) {
    strLineData.clear();
    stbSentence.clear();
    _line = 0;
    for (char32_t c : toChars(_sentence)) {
        if (c == U'\n') {
            strLineData.push_back(stbSentence);
            stbSentence.clear();
            ++_line;
        } else {
            stbSentence.push_back(c);
        }
    }
    strLineData.push_back(stbSentence);

    const std::u32string word = toChars(_word);
    const std::u32string lowWord = lowered(word);
    size_t target = strLineData.size() - 1;
    for (size_t t = 0; t + 1 < strLineData.size(); ++t)
        if (lowered(strLineData[t]).find(lowWord) != std::u32string::npos) {
            target = t;
            break;
        }
    const std::u32string& line = strLineData[target];
    const size_t a = lowered(line).find(lowWord);

    const float W = WordLength(std::u32string_view(word));
    const float total = WordLength(std::u32string_view(line));
    const float before = a == std::u32string::npos ? 0.0f : WordLength(std::u32string_view(line).substr(0, a));
    const float x = before + W / 2 - total / 2 - 15;

    float y = 0;
    if (_line == 2)
        y = target == 0 ? 30.0f : target == 1 ? 0.0f : -30.0f;
    else if (_line == 1)
        y = target == 0 ? 16.0f : -14.0f;
    return {x, y};
}

float ReadingManager::CharWidth(char32_t c) {
    switch (c) {
        case U' ': return 6.0f;
        case U'.': case U'I': case U'j': return 6.5f;
        case U',': return 6.8f;
        case U'!': return 8.5f;
        case U't': return 9.5f;
        case U'"': return 10.3f;
        case U'J': return 11.1f;
        case U'r': return 11.4f;
        case U'?': return 12.4f;
        case U'c': case U'k': case U'z': return 12.5f;
        case U'v': return 13.0f;
        case U'S': case U's': return 13.3f;
        case U'-': case U'x': return 13.6f;
        case U'F': case U'y': return 13.8f;
        case U'h': return 14.1f;
        case U'E': case U'b': case U'e': case U'f': case U'g': case U'p': case U'q': return 14.4f;
        case U'L': case U'P': case U'T': case U'd': case U'n': case U'u': return 14.6f;
        case U'B': case U'R': case U'Z': case U'a': case U'o': return 14.9f;
        case U'K': return 15.5f;
        case U'A': case U'N': case U'U': case U'V': return 16.3f;
        case U'H': return 16.5f;
        case U'X': case U'Y': return 16.8f;
        case U'D': return 17.1f;
        case U'w': return 17.6f;
        case U'M': return 18.2f;
        case U'C': return 18.4f;
        case U'W': case U'm': return 19.8f;
        case U'G': case U'O': case U'Q': return 20.6f;
        case U'\u2026': return 20.8f;
        default: return 6.3f;
    }
}

float ReadingManager::WordLength(std::u32string_view word) {
    float sum = 0;
    for (char32_t c : word) sum += CharWidth(c);
    return sum;
}

float ReadingManager::WordLength(const std::string& word) { return WordLength(std::u32string_view(toChars(word))); }

}  // namespace pl
