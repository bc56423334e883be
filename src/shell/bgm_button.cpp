/*
 * Each press flips bMute, swaps the picture and starts or stops the music through the shared sound
 * manager.
 */
#include "shell/bgm_button.h"

#include "platform/core/log.h"
#include "shell/sound_manager.h"

namespace pl {

void BGMButton::OnPointerClick(const PressEvent&) {
    SoundManager* sound = SoundManager::Instance;
    if (!sound) {
        Log::error("BGMButton: no sound manager");
        return;
    }
    // Reached only with a manager, so a failed press changes nothing.
    const bool wasMuted = bMute;
    bMute = !bMute;
    if (wasMuted) {
        if (imageButton) imageButton->sprite = spriteNormal;
        sound->BGMPlay(false);
    } else {
        if (imageButton) imageButton->sprite = spriteMute;
        sound->BGMStop();
    }
}

}  // namespace pl
