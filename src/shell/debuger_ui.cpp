/*
 * Shows goDebuger after a press lasting fTouchTimeMax, summed over fixed steps; release clears the
 * sum, so short presses do not add up.
 */
#include "shell/debuger_ui.h"

#include "platform/core/engine.h"

namespace pl {

void DebugerUI::OnPointerDown(const PressEvent&) {
    // In this state a press never starts the count.
    if (state == DebugerAction::OFF) {
        if (goDebuger) goDebuger->setActive(false);
        return;
    }
    bTouch = true;
}

void DebugerUI::OnPointerUp(const PressEvent&) {
    bTouch = false;
    fTouchTimeCurrnet = 0;
}

void DebugerUI::onFixedStep() {
    if (!bTouch) return;
    fTouchTimeCurrnet += Time::deltaTime();
    if (fTouchTimeCurrnet >= fTouchTimeMax && goDebuger) goDebuger->setActive(true);
}

}  // namespace pl
