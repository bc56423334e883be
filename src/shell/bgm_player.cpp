/*
 * Keeps one music player alive across scenes and polls it every frame, so a clip that has ended is
 * started again until StopBGM mutes it.
 */
#include "shell/bgm_player.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void BGM_Test::onCreated() {
    if (Instance) {
        engine().destroy(&gameObject());
        return;
    }
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
}

void BGM_Test::onFrame() {
    // While iLastPlay is still -1 this picks clip 0, so music begins without a PlayBGM call.
    if (audioSource && !audioSource->isPlaying() && !bMute) PlayBGM(iLastPlay);
}

void BGM_Test::PlayBGM(int _unit) {
    const size_t index = _unit < 2 ? 0 : 1;
    if (!audioSource || clips.size() <= index || !clips[index]) {
        // The frame step asks again every frame; one line is enough.
        if (!bReportedMissing) Log::error("BGM_Test: no player or no clip " + std::to_string(index));
        bReportedMissing = true;
        return;
    }
    bMute = false;
    audioSource->stop();
    audioSource->clip = clips[index];
    audioSource->play();
    iLastPlay = _unit < 2 ? 1 : 2;
}

void BGM_Test::StopBGM() {
    // Without the flag, the next frame would restart the music.
    bMute = true;
    if (audioSource) audioSource->stop();
}

}  // namespace pl
