#include "shell/bgm_player.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void BgmPlayer::onCreated() {
    if (instance) {
        engine().destroy(&gameObject());
        return;
    }
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
}

void BgmPlayer::onFrame() {
    if (audioSource && !audioSource->isPlaying() && !muted) playBGM(lastPlay);
}

void BgmPlayer::playBGM(int unitNumber) {
    const size_t index = unitNumber < 2 ? 0 : 1;
    if (!audioSource || clips.size() <= index || !clips[index]) {
        // The frame step asks again every frame; one line is enough.
        if (!reportedMissing_) Log::error("BGM_Test: no player or no clip " + std::to_string(index));
        reportedMissing_ = true;
        return;
    }
    muted = false;
    audioSource->stop();
    audioSource->clip = clips[index];
    audioSource->play();
    lastPlay = unitNumber < 2 ? 1 : 2;
}

void BgmPlayer::stopBGM() {
    muted = true;
    if (audioSource) audioSource->stop();
}

}  // namespace pl
