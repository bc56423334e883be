#pragma once
// One unit button of the main menu, with the lock bubble that pops when the unit is unlocked.
#include "platform/core/object.h"
#include "platform/media/animator_controller.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"

namespace pl {

class Unit : public Behaviour, public PressHandler {
public:
    int unitNumber = 1;
    UIImage* bubbleImage = nullptr;                // the first child's image when not set
    AnimatorController* bubbleAnimator = nullptr;  // the one on the bubble's object when not set

    void onCreated() override;
    void onPointerClick(const PressEvent& press) override;
    void bubblePop();
};

}  // namespace pl
