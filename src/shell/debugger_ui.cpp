#include "shell/debugger_ui.h"

#include "platform/core/engine.h"

namespace pl {

void DebuggerUI::onPointerDown(const PressEvent&) {
    if (state == DebuggerAction::Off) {
        if (debugger) debugger->setActive(false);
        return;
    }
    touching_ = true;
}

void DebuggerUI::onPointerUp(const PressEvent&) {
    touching_ = false;
    touchTime = 0;
}

void DebuggerUI::onFixedStep() {
    if (!touching_) return;
    touchTime += Time::deltaTime();
    if (touchTime >= touchTimeMax && debugger) debugger->setActive(true);
}

}  // namespace pl
