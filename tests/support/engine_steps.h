#pragma once
// Driving the engine in virtual time, as every scenario does.
#include <string>

#include "platform/core/engine.h"

namespace pltest {

// Frames until the virtual clock has reached t seconds.
inline void runUntilTime(pl::Engine& engine, double t) {
    while (engine.timeExact() < t - 1e-9) engine.frame();
}

// Frames until the named scene is the current one; false when it is not within maxFrames.
inline bool reachScene(pl::Engine& engine, const std::string& scene, int maxFrames) {
    return engine.runUntil([&] { return engine.sceneName() == scene; }, maxFrames);
}

}  // namespace pltest
