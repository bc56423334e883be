#pragma once
// A hidden debug panel, shown after a long press while the debugger is switched on.
#include "platform/core/object.h"
#include "platform/ui/press.h"

namespace pl {

enum class DebugerAction { ON = 0, OFF = 1 };

class DebugerUI : public Behaviour, public PressHandler {
public:
    DebugerAction state = DebugerAction::OFF;
    float fTouchTimeCurrnet = 0;
    float fTouchTimeMax = 5;
    GameObject* goDebuger = nullptr;

    void OnPointerDown(const PressEvent&) override;
    void OnPointerUp(const PressEvent&) override;
    void onFixedStep() override;

    bool touched() const { return bTouch; }

private:
    bool bTouch = false;
};

}  // namespace pl
