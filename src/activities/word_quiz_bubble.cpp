/*
 * Runs one pooled word bubble from the moment the quiz fills it until it is tapped or has risen
 * past its limit. set() ties the bubble to a quiz and a word, and onFrame() and onPointerClick()
 * both hand it back cleared and inactive. A tap on the right word moves the quiz on through
 * nextQuiz().
 */
#include "activities/word_quiz_bubble.h"

#include "activities/word_quiz_manager.h"
#include "content/interface_effects.h"
#include "content/interface_sounds.h"
#include "platform/core/engine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"
#include "activities/image_swing_position.h"

namespace pl {

namespace {
const std::string kNoWord;
}  // namespace

const std::string& WordQuizBubble::word() const { return wordText ? wordText->text : kNoWord; }

void WordQuizBubble::set(WordQuizManager& quiz, const std::string& word, const Look& look) {
    quiz_ = &quiz;
    if (wordText) wordText->text = word;
    if (look.showPicture) {
        // Hidden but still set: word() reads this text, so the answer check works for a picture
        // bubble too.
        if (wordText) wordText->gameObject().setActive(false);
        if (wordImage) {
            wordImage->sprite = shapePicture ? shapePicture(word, look.picture) : look.picture;
            wordImage->gameObject().setActive(true);
        }
    } else if (outline) {
        outline->effectColor = look.outlineColour;
    }
    if (swingAnim) swingAnim->set();
}

// The empty check keeps a cleared bubble from matching an empty quizWord().
bool WordQuizBubble::carriesAnswer() const { return quiz_ && !word().empty() && word() == quiz_->quizWord(); }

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
    // Must be read before the text is cleared below; true also guarantees that quiz_ is set.
    const bool right = carriesAnswer();
    // Cleared before the next question so the spawner can hand this word out again.
    if (wordText) wordText->text.clear();
    gameObject().setActive(false);
    if (right) {
        playInterfaceSound(SoundData::EffectCorrect);
        quiz_->nextQuiz();
    } else {
        playInterfaceSound(SoundData::EffectWrong);
    }
}

}  // namespace pl
