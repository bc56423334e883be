/*
 * Speaks a word-list slot's word through the quiz's own player and pulses the slot for each
 * accepted tap. unableClick is true while the pulse runs, so further taps are dropped until
 * scale() or resetToOriginal() clears it.
 */
#include "activities/word_quiz_list_image.h"

#include "activities/word_quiz_manager.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"

namespace pl {

void WordQuizListImage::onCreated() { shownWordImage(); }

UIImage* WordQuizListImage::shownWordImage() {
    if (!wordImage && !gameObject().children().empty()) wordImage = gameObject().children().front()->get<UIImage>();
    return wordImage;
}

void WordQuizListImage::onPointerClick(const PressEvent&) {
    if (unableClick) return;
    auto* quiz = WordQuizManager::instance;
    if (quiz && quiz->wordPlayer) {
        quiz->wordPlayer->clip = wordClip;
        quiz->wordPlayer->play();
    }
    stopTask(scaleHandle);
    scaleHandle = startTask(scale());
}

Task WordQuizListImage::scale() {
    unableClick = true;
    Transform& t = transform();
    while (t.localScale.x < 1.2f) {
        t.localScale = t.localScale + Vec3{0.02f, 0.02f, 0.02f};
        co_await wait::frame();
    }
    co_await wait::seconds(1.0f);
    while (t.localScale.x > 1.0f) {
        t.localScale = t.localScale - Vec3{0.02f, 0.02f, 0.02f};
        co_await wait::frame();
    }
    // Repeated 0.02 steps in floating point may not end exactly on 1, so the scale is set
    // outright.
    t.localScale = {1, 1, 1};
    unableClick = false;
}

// Stopping the task midway skips its own ending, so the scale and the flag are restored here.
void WordQuizListImage::resetToOriginal() {
    stopTask(scaleHandle);
    scaleHandle = {};
    transform().localScale = {1, 1, 1};
    unableClick = false;
}

}  // namespace pl
