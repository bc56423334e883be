#pragma once
// A hidden debug panel, shown after a long press while the debugger is switched on.
#include "platform/core/object.h"
#include "platform/ui/press.h"

namespace pl {

enum class DebuggerAction { ON = 0, Off = 1 };

class DebuggerUI : public Behaviour, public PressHandler {
public:
    DebuggerAction state = DebuggerAction::Off;
    float touchTime = 0;
    float touchTimeMax = 5;
    GameObject* debugger = nullptr;

    void onPointerDown(const PressEvent&) override;
    void onPointerUp(const PressEvent&) override;
    void onFixedStep() override;

    bool touched() const { return touching_; }

private:
    bool touching_ = false;
};

}  // namespace pl
