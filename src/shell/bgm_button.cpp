#include "shell/bgm_button.h"

#include "platform/core/log.h"
#include "shell/sound_manager.h"

namespace pl {

void BGMButton::onPointerClick(const PressEvent&) {
    SoundManager* sound = SoundManager::instance;
    if (!sound) {
        Log::error("BGMButton: no sound manager");
        return;
    }
    const bool wasMuted = muted;
    muted = !muted;
    if (wasMuted) {
        if (buttonImage) buttonImage->sprite = normalSprite;
        sound->playBGM(false);
    } else {
        if (buttonImage) buttonImage->sprite = muteSprite;
        sound->stopBGM();
    }
}

}  // namespace pl
