/*
 * Turns a missing prerequisite into a logged switch to the Intro scene, and tells the caller
 * whether to stop.
 */
#include "shell/scene_names.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

bool fallBackToIntroWithout(bool present, const char* who) {
    if (present) return false;
    Log::info(std::string(who) + ": started without its long-lived objects; opening Intro");
    Engine::current().loadScene(kIntroScene);
    return true;
}

}  // namespace pl
