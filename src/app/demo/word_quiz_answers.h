#pragma once
// The open word quiz answered as a child answers it, on the virtual clock.
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"

namespace pl {
class WordQuizManager;
}

namespace pagelens {

// For every asked word a tap on a wrong bubble, then one on the right bubble, each pressed only
// where a finger reaches it: a bubble rising behind the Words button waits, as a press there
// would open the word list. `afterWrongTap` runs a frame after each wrong tap.
// False, saying why in `detail`, when an asked word did not rise within a minute.
bool answerWordQuiz(pl::Engine& engine, pl::EventSystem& events, pl::WordQuizManager& quiz,
                    const std::function<void()>& afterWrongTap, std::string& detail);

}  // namespace pagelens
