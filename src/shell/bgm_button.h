#pragma once
// Mutes and unmutes the music.
#include "platform/media/picture.h"
#include "shell/custom_button.h"

namespace pl {

class BGMButton : public CustomButton {
public:
    int unitNumber = 1;
    bool muted = false;
    UIPictureRef normalSprite;
    UIPictureRef muteSprite;

    void onPointerClick(const PressEvent&) override;
};

}  // namespace pl
