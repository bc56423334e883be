#pragma once
// Mutes and unmutes the music.
#include "platform/media/picture.h"
#include "shell/custom_button.h"

namespace pl {

class BGMButton : public CustomButton {
public:
    int iUnit = 1;
    bool bMute = false;
    UIPictureRef spriteNormal;
    UIPictureRef spriteMute;

    void OnPointerClick(const PressEvent&) override;
};

}  // namespace pl
