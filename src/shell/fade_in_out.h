#pragma once
// The start-up fade: the overlay's alpha rises over fadeTime seconds, then the overlay clears
// and the warning popup shows.
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace pl {

class FadeInOut : public Behaviour {
public:
    UIImage* targetImage = nullptr;
    float fadeTime = 1;
    GameObject* warningPopup = nullptr;

    Task fade(bool show);
    void onStarted() override;

private:
    float alphaPower_ = 0;
};

}  // namespace pl
