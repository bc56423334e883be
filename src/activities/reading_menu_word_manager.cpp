#include "activities/reading_menu_word_manager.h"

#include "activities/reading_manager.h"
#include "content/database_unit_level.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"

namespace pl {

void ReadingMenuWordManager::HideWord() {
    setShown(goFrame, false);
    setShown(goPrev, false);
    setShown(goNext, false);
}

void ReadingMenuWordManager::SetWord(const DatabaseUnitLevel& unit, const std::string& wordData) {
    if (imageWord) imageWord->sprite = unit.GetWordWithStringSprite(wordData);
    if (audiosourceWordReading) audiosourceWordReading->clip = unit.GetAudioClipWord(wordData);
}

void ReadingMenuWordManager::BTNFUNC_ShowWord() {
    auto* reading = ReadingManager::Instance;
    if (!reading) return;
    const int words = static_cast<int>(reading->currentWords().size());
    if (reading->iCurrentWord < 0 || reading->iCurrentWord >= words) return;
    reading->BTNFUNC_WordShow();
    setShown(goFrame, true);
    if (audiosourceWordReading) audiosourceWordReading->play();
    setShown(goPrev, reading->iCurrentWord != 0);
    setShown(goNext, reading->iCurrentWord + 1 < words);
}

void ReadingMenuWordManager::BTNFUNC_Repeat() {
    stopTask(RepeatReading);
    RepeatReading = startTask(IRepeatWordReading());
}

Task ReadingMenuWordManager::IRepeatWordReading() {
    if (audiosourceWordReading) audiosourceWordReading->play();
    if (!goFrame) co_return;
    Transform& card = goFrame->transform;
    card.localScale = {1, 1, 1};
    while (card.localScale.x < 1.25f) {
        card.localScale = card.localScale + Vec3{fScalePower, fScalePower, 0};
        co_await wait::frame();
    }
    co_await wait::seconds(1.0f);
    while (card.localScale.x > 1.0f) {
        card.localScale = card.localScale - Vec3{fScalePower, fScalePower, 0};
        co_await wait::frame();
    }
    card.localScale = {1, 1, 1};
}

}  // namespace pl
