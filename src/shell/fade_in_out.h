#pragma once
// The start-up fade: the overlay's alpha rises over fFadeTime seconds, then the overlay clears
// and the warning popup shows.
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace pl {

class FadeInOut : public Behaviour {
public:
    UIImage* imgTarget = nullptr;
    float fFadeTime = 1;
    GameObject* goWarningPopup = nullptr;

    Task Fade(bool _bShow);
    void onStarted() override;

private:
    float fAlphaPower = 0;
};

}  // namespace pl
