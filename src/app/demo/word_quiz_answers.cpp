/*
 * Plays the quiz through by asking the manager for the current word and tapping bubbles that carry
 * it. Each round taps a wrong bubble first, if one can be reached, then the right one. It ends
 * when the scene changes or after 40 rounds.
 */
#include "app/demo/word_quiz_answers.h"

#include "activities/word_quiz_bubble.h"
#include "activities/word_quiz_manager.h"

namespace pagelens {

bool answerWordQuiz(pl::Engine& engine, pl::EventSystem& events, pl::WordQuizManager& quiz,
                    const std::function<void()>& afterWrongTap, std::string& detail) {
    const std::string scene = engine.sceneName();
    // A bubble well on the screen that holds (or does not hold) the asked word.
    auto bubble = [&](bool right) -> pl::GameObject* {
        const std::string word = quiz.quizWord();
        for (auto* b : quiz.wordQuizBubbles)
            if (b->gameObject().activeSelf() && (b->word() == word) == right && b->transform().localPosition.y > -250 &&
                events.reaches(b->gameObject()))
                return &b->gameObject();
        return nullptr;
    };
    constexpr int kMinute = 60 * 60;
    for (int asked = 0; engine.sceneName() == scene && asked < 40; ++asked) {
        pl::GameObject* target = nullptr;
        if (!engine.runUntil([&] { return engine.sceneName() != scene || (target = bubble(true)) != nullptr; },
                             kMinute + 1)) {
            detail = "the asked word never rose";
            return false;
        }
        // The wait also ends when the scene changes, and then there is no target.
        if (!target) break;
        if (pl::GameObject* wrong = bubble(false)) events.tap(wrong);
        engine.frame();
        if (afterWrongTap) afterWrongTap();
        // Checked again, because the wrong tap and the frame after it may have hidden or covered
        // the bubble.
        if (target->activeSelf() && events.reaches(*target)) events.tap(target);
        engine.frame();
    }
    return true;
}

}  // namespace pagelens
