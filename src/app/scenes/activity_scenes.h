#pragma once
// The learning activity scenes, built in code. Content comes from the engine's AssetLoader
// service; the live step and unit records and the progress store must exist when a scene
// starts, else it opens "Intro".
#include "platform/core/engine.h"

namespace pl {

inline constexpr const char* kReadingScene = "Reading";
inline constexpr const char* kSpeakingScene = "Speaking";
inline constexpr const char* kWordQuizScene = "WordQuiz";
inline constexpr const char* kChallengeCameraScene = "ChallengeCamera";

void registerActivityScenes(Engine& engine);

void buildReadingScene(Engine& engine);
void buildSpeakingScene(Engine& engine);
void buildWordQuizScene(Engine& engine);
void buildChallengeCameraScene(Engine& engine);

// The shell's Home button back to the main menu, in a corner of the parent where the scene has
// room: (1, 0) bottom right, (0, 1) top left.
void activityHomeButton(Engine& engine, GameObject* parent, Vec2 corner);

}  // namespace pl
