/*
 * Runs the card for the marked word: setWord loads its picture and clip ahead of time,
 * onShowWordPressed reveals and plays it, and hideWord takes it off the screen. The word index and
 * count come from ReadingManager, whose typing pass calls hideWord and then setWord.
 */
#include "activities/reading_menu_word_manager.h"

#include "activities/reading_manager.h"
#include "content/database_unit_level.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"

namespace pl {

void ReadingMenuWordManager::hideWord() {
    setShown(frame, false);
    setShown(prev, false);
    setShown(next, false);
}

void ReadingMenuWordManager::setWord(const DatabaseUnitLevel& unit, const std::string& wordData) {
    if (wordImage) wordImage->sprite = unit.getWordWithStringSprite(wordData);
    if (audiosourceWordReading) audiosourceWordReading->clip = unit.getAudioClipWord(wordData);
}

void ReadingMenuWordManager::onShowWordPressed() {
    auto* reading = ReadingManager::instance;
    if (!reading) return;
    const int words = static_cast<int>(reading->currentWords().size());
    if (reading->currentWord < 0 || reading->currentWord >= words) return;
    reading->onWordShowPressed();
    setShown(frame, true);
    if (audiosourceWordReading) audiosourceWordReading->play();
    // With three words, index 0 shows only next, 1 shows both buttons and 2 shows only prev.
    setShown(prev, reading->currentWord != 0);
    setShown(next, reading->currentWord + 1 < words);
}

void ReadingMenuWordManager::onRepeatPressed() {
    stopTask(repeatReading);
    repeatReading = startTask(repeatWordReadingTask());
}

Task ReadingMenuWordManager::repeatWordReadingTask() {
    if (audiosourceWordReading) audiosourceWordReading->play();
    if (!frame) co_return;
    Transform& card = frame->transform;
    // A pulse stopped by a new press may have left the card enlarged.
    card.localScale = {1, 1, 1};
    // With scalePower at 0.02 the card passes 1.25 after 13 frames, at about 1.26.
    while (card.localScale.x < 1.25f) {
        card.localScale = card.localScale + Vec3{scalePower, scalePower, 0};
        co_await wait::frame();
    }
    co_await wait::seconds(1.0f);
    while (card.localScale.x > 1.0f) {
        card.localScale = card.localScale - Vec3{scalePower, scalePower, 0};
        co_await wait::frame();
    }
    // The steps need not land exactly on 1, so the scale is set outright.
    card.localScale = {1, 1, 1};
}

}  // namespace pl
