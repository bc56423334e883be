/*
 * Registers four activity scenes by pairing a scene name with the function that builds it in code.
 */
#include "app/scenes/activity_scenes.h"

namespace pl {

void registerActivityScenes(Engine& engine) {
    engine.registerScene(kReadingScene, buildReadingScene);
    engine.registerScene(kSpeakingScene, buildSpeakingScene);
    engine.registerScene(kWordQuizScene, buildWordQuizScene);
    engine.registerScene(kChallengeCameraScene, buildChallengeCameraScene);
}

}  // namespace pl
