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
void sound(SoundData s) {
    playInterfaceSound(s);
}
}  // namespace

const std::string& WordQuizBubble::word() const { return textWord ? textWord->text : kNoWord; }

void WordQuizBubble::Set(const std::string& word) {
    if (textWord) textWord->text = word;
    auto* quiz = WordQuizManager::Instance;
    if (!quiz || quiz->stepSelected() == 1) {
        if (textWord) textWord->gameObject().setActive(false);
        if (imageWord) {
            if (pictureForWord)
                imageWord->sprite = pictureForWord(word);
            else if (DatabaseUnitLevel::Instance)
                imageWord->sprite = DatabaseUnitLevel::Instance->GetWordSprite(word);
            imageWord->gameObject().setActive(true);
        }
    } else if (outline && DatabaseStepLevel::Instance) {
        outline->effectColor = DatabaseStepLevel::Instance->colorStep;
    }
    if (swingAnim) swingAnim->Set();
}

void WordQuizBubble::End() {
    if (textWord) textWord->text.clear();
    gameObject().setActive(false);
}

void WordQuizBubble::onFrame() {
    if (transform().localPosition.y > fLimiteYPos) End();
}

void WordQuizBubble::OnPointerClick(const PressEvent&) {
    sound(SoundData::BUTTON_CLICK);
    if (auto* effects = engine().service<InterfaceEffects>()) effects->playEffect(transform().localPosition);
    auto* quiz = WordQuizManager::Instance;
    const bool right = quiz && !word().empty() && word() == quiz->quizWord();
    // Cleared before the next question so the spawner can hand this word out again.
    if (textWord) textWord->text.clear();
    gameObject().setActive(false);
    if (right) {
        sound(SoundData::EFFECT_CORRECT);
        quiz->NextQuiz();
    } else {
        sound(SoundData::EFFECT_WRONG);
    }
}

}  // namespace pl
