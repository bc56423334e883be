#include "activities/word_quiz_bubble.h"

#include "activities/word_quiz_manager.h"
#include "content/interface_effects.h"
#include "content/interface_sounds.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"
#include "activities/image_swing_position.h"

namespace pl {

namespace {
const std::string kNoWord;
}  // namespace

const std::string& WordQuizBubble::word() const { return wordText ? wordText->text : kNoWord; }

void WordQuizBubble::set(const std::string& word) {
    if (wordText) wordText->text = word;
    auto* quiz = WordQuizManager::instance;
    if (!quiz || quiz->stepSelected() == 1) {
        if (wordText) wordText->gameObject().setActive(false);
        if (wordImage) {
            if (pictureForWord)
                wordImage->sprite = pictureForWord(word);
            else if (DatabaseUnitLevel::instance)
                wordImage->sprite = DatabaseUnitLevel::instance->getWordSprite(word);
            wordImage->gameObject().setActive(true);
        }
    } else if (outline && DatabaseStepLevel::instance) {
        outline->effectColor = DatabaseStepLevel::instance->colorStep;
    }
    if (swingAnim) swingAnim->set();
}

void WordQuizBubble::finish() {
    if (wordText) wordText->text.clear();
    gameObject().setActive(false);
}

void WordQuizBubble::onFrame() {
    if (transform().localPosition.y > topLimit) finish();
}

void WordQuizBubble::onPointerClick(const PressEvent&) {
    playInterfaceSound(SoundData::ButtonClick);
    if (auto* effects = engine().service<InterfaceEffects>()) effects->playEffect(transform().localPosition);
    auto* quiz = WordQuizManager::instance;
    const bool right = quiz && !word().empty() && word() == quiz->quizWord();
    // Cleared before the next question so the spawner can hand this word out again.
    if (wordText) wordText->text.clear();
    gameObject().setActive(false);
    if (right) {
        playInterfaceSound(SoundData::EffectCorrect);
        quiz->nextQuiz();
    } else {
        playInterfaceSound(SoundData::EffectWrong);
    }
}

}  // namespace pl
