#pragma once
// A press-handling button; each kind of button replaces the press handler.
#include "platform/core/object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"

namespace pl {

class CustomButton : public Behaviour, public PressHandler {
public:
    UIImage* buttonImage = nullptr;

    void onPointerClick(const PressEvent&) override {}
};

}  // namespace pl
