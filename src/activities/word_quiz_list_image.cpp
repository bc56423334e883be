/*
 * Plays a slot's word through the quiz's shared audio player and runs a scale pulse that blocks
 * further taps until it ends. The list fills in the picture and clip beforehand and calls
 * ResetToOriginal when it closes.
 */
#include "activities/word_quiz_list_image.h"

#include "activities/word_quiz_manager.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"

namespace pl {

void WordQuizListImage::onCreated() { wordImage(); }

UIImage* WordQuizListImage::wordImage() {
    if (!imageWord && !gameObject().children().empty()) imageWord = gameObject().children().front()->get<UIImage>();
    return imageWord;
}

void WordQuizListImage::OnPointerClick(const PressEvent&) {
    if (bUnableClick) return;
    auto* quiz = WordQuizManager::Instance;
    if (quiz && quiz->audioSourceWord) {
        quiz->audioSourceWord->clip = audioClipWord;
        quiz->audioSourceWord->play();
    }
    stopTask(coroutineScale);
    coroutineScale = startTask(Scale());
}

Task WordQuizListImage::Scale() {
    // Set here and cleared at the end, so a second tap during the pulse neither restarts the sound
    // nor the scaling.
    bUnableClick = true;
    Transform& t = transform();
    // Grows for about ten frames, holds for a second and shrinks back at the same pace.
    while (t.localScale.x < 1.2f) {
        t.localScale = t.localScale + Vec3{0.02f, 0.02f, 0.02f};
        co_await wait::frame();
    }
    co_await wait::seconds(1.0f);
    while (t.localScale.x > 1.0f) {
        t.localScale = t.localScale - Vec3{0.02f, 0.02f, 0.02f};
        co_await wait::frame();
    }
    t.localScale = {1, 1, 1};
    bUnableClick = false;
}

// A pulse stopped midway would leave the slot enlarged and deaf to taps, so both are restored
// here.
void WordQuizListImage::ResetToOriginal() {
    stopTask(coroutineScale);
    coroutineScale = {};
    transform().localScale = {1, 1, 1};
    bUnableClick = false;
}

}  // namespace pl
