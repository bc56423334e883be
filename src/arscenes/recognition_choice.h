#pragma once
// How the camera scenes recognise their cards: followed between searches (the default), or
// searched afresh in every frame as the detector alone does, to compare the two. Whoever runs the
// app provides it to the engine; without it the scenes follow.
#include "recognition/pattern_tracker.h"

namespace pl {

class Engine;

struct RecognitionChoice {
    RecognitionMode mode = RecognitionMode::Tracked;
};

// The provided choice's mode, or following when none is provided.
RecognitionMode chosenRecognition(const Engine& engine);
// "tracked" or "per-frame"; false for any other text.
bool parseRecognitionMode(const std::string& text, RecognitionMode& out);
const char* recognitionModeName(RecognitionMode mode);

}  // namespace pl
