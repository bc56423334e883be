/*
 * Turns the clip names of a unit into the sentences shown on screen and finds word pictures and
 * sounds by approximate name. The sentences are worked out once, at creation, and kept in lists
 * that run parallel to the clip lists. Speaking sentences take the colour of the step record live
 * at that moment, so that record has to exist before this one is created.
 */
#include "content/database_unit_level.h"

#include "content/asset_text.h"
#include "content/database_step_level.h"
#include "content/records.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

namespace {

std::string afterFirstUnderscore(const std::string& name, std::string text) {
    text = replaceAll(nameText(text), "_", " ");
    if (text.empty()) Log::error("clip \"" + name + "\" has no text after \"_\"");
    return text;
}

// A closing quote counts as an end, so `It is a "cat"` gains no stop, while `It is a cat` does.
std::string withFullStop(std::string text) {
    if (text.empty() || (text.back() != '"' && text.back() != '!' && text.back() != '?')) text += ".";
    return text;
}

std::string quotesAndQuestions(std::string text) {
    text = replaceAll(std::move(text), "[']", "\"");
    return replaceAll(std::move(text), "[;]", "?");
}

// First entry whose lower-cased name holds the query; the query loses its last character until
// one does, so the empty query ends at the first entry.
template <class List>
typename List::value_type lookup(const List& list, const std::string& query) {
    // Shortening from the end lets "cats" find an entry named "cat". List order matters: "cat"
    // also matches an earlier "caterpillar".
    std::string q = toLower(query);
    for (;;) {
        for (auto& entry : list)
            if (entry && contains(toLower(entry->name), q)) return entry;
        // An empty query still unmatched means the list holds no usable entry, so the result is
        // null.
        if (q.empty()) return nullptr;
        q.pop_back();
    }
}

}  // namespace

void DatabaseUnitLevel::onCreated() {
    if (instance && instance != this) instance->release();
    claimInstance(this);
    set();
    engine().keepAcrossScenes(&gameObject());
}

void DatabaseUnitLevel::onDestroyed() { releaseInstance(this); }

void DatabaseUnitLevel::release() {
    releaseInstance(this);
    engine().destroy(&gameObject());
}

std::string DatabaseUnitLevel::readingSentence(const std::string& clipName, std::vector<std::string>& words) {
    std::string text = clipName;
    for (;;) {
        auto open = text.find("[[");
        auto close = text.find("]]");
        if (open == std::string::npos || close == std::string::npos) break;
        if (close < open) {
            Log::error("clip \"" + clipName + "\" has \"]]\" before \"[[\"; the rest stays text");
            break;
        }
        // Copied before the other marks are replaced, so a highlight word keeps them as the clip
        // name has them.
        words.push_back(text.substr(open + 2, close - open - 2));
        text.erase(open, 2);
        // Erasing the opening mark moved the closing one two places left, so `close` is out of
        // date and the mark is searched for again.
        text.erase(text.find("]]"), 2);
    }
    text = quotesAndQuestions(replaceAll(std::move(text), "[n]", "\n"));
    return withFullStop(afterFirstUnderscore(clipName, text));
}

std::string DatabaseUnitLevel::speakingSentence(const std::string& clipName) {
    // Underscores become spaces before the colour tags go in, so the tags' own text is not
    // altered.
    std::string text = afterFirstUnderscore(clipName, clipName);
    if (DatabaseStepLevel::instance) {
        text = replaceAll(std::move(text), "[cs]", colorOpenTag(DatabaseStepLevel::instance->colorStep));
        text = replaceAll(std::move(text), "[ce]", kColorCloseTag);
    } else if (contains(text, "[cs]") || contains(text, "[ce]")) {
        Log::error("clip \"" + clipName + "\": no step record is live, its colour marks are dropped");
        text = replaceAll(replaceAll(std::move(text), "[cs]", ""), "[ce]", "");
    }
    // Question marks are restored first: a name ending in "[;]" then ends in "?" and gets no full
    // stop.
    return withFullStop(quotesAndQuestions(std::move(text)));
}

// A clip that is none was reported where it failed to load; its text stays empty (lists keep
// their length) without a second line about the name it does not have.
void DatabaseUnitLevel::set() {
    // Both loops append, so the result lists must be empty when this runs.
    for (auto& clip : audioClipsReadingSentence) {
        readingWords.emplace_back();
        readingSentences.push_back(clip ? readingSentence(clip->name, readingWords.back()) : std::string());
    }
    for (auto& clip : audioClipsSpeakingSentence)
        speakingSentences.push_back(clip ? speakingSentence(clip->name) : std::string());
}

UIPictureRef DatabaseUnitLevel::getWordSprite(const std::string& name) const { return lookup(spritesWord, name); }

UIPictureRef DatabaseUnitLevel::getWordWithStringSprite(const std::string& markedWord) const {
    return lookup(spritesWordWithString, markedWord);
}

SoundClipRef DatabaseUnitLevel::getAudioClipWord(const std::string& markedWord) const {
    return lookup(audioClipsWord, markedWord);
}

}  // namespace pl
