#pragma once
// What the back key (Esc) does on a screen: the active BackKey of highest priority is pressed,
// the last made of equals. It runs its own action when it has one, else it clicks the press
// handler of its object (the screen's Back or Home button, a dialog's close button).
#include <functional>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace pl {

class BackKey : public Behaviour {
public:
    PL_COPYABLE(BackKey)

    // Dialogs and cards over a screen: kDialog; the screen's own way back: kScreen.
    static constexpr int kScreen = 1;
    static constexpr int kDialog = 2;
    int priority = kScreen;
    Event<> onBack;
    // When set, the key counts only while this holds (a panel that is open).
    std::function<bool()> when;

    // Presses the back key of the running scene; false when no BackKey is active.
    static bool pressTop(const class Engine& engine);
};

}  // namespace pl
