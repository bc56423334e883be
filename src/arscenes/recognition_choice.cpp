/*
 * Looks up the engine's recognition choice, with a default, and converts modes to and from their
 * text names.
 */
#include "arscenes/recognition_choice.h"

#include "platform/core/engine.h"

namespace pl {

RecognitionMode chosenRecognition(const Engine& engine) {
    const auto* choice = engine.service<RecognitionChoice>();
    return choice ? choice->mode : RecognitionMode::Tracked;
}

bool parseRecognitionMode(const std::string& text, RecognitionMode& out) {
    // The comma expression sets out and then returns true; unknown text leaves out unchanged.
    if (text == "tracked") return out = RecognitionMode::Tracked, true;
    if (text == "per-frame") return out = RecognitionMode::PerFrame, true;
    return false;
}

const char* recognitionModeName(RecognitionMode mode) {
    return mode == RecognitionMode::PerFrame ? "per-frame" : "tracked";
}

}  // namespace pl
