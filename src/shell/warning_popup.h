#pragma once
// The warning popup of the start-up fade; its OK control opens "Intro".
#include "platform/core/object.h"

namespace pl {

class WarningPopup : public Behaviour {
public:
    void onWarningOkPressed();
};

}  // namespace pl
