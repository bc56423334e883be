#include "shell/button_audio.h"

#include "platform/core/log.h"
#include "shell/sound_manager.h"

namespace pl {

void ButtonAudio::onAudioPlayPressed() {
    if (!SoundManager::instance) {
        Log::error("ButtonAudio: no sound manager");
        return;
    }
    SoundManager::instance->soundPlay(sound);
}

}  // namespace pl
