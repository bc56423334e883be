/*
 * Passes the chosen sound to the shared sound manager, or logs an error without one.
 */
#include "shell/button_audio.h"

#include "platform/core/log.h"
#include "shell/sound_manager.h"

namespace pl {

void ButtonAudio::BTNFUNC_AudioPlay() {
    if (!SoundManager::Instance) {
        Log::error("ButtonAudio: no sound manager");
        return;
    }
    SoundManager::Instance->SoundPlay(Data);
}

}  // namespace pl
