#pragma once
// A simple two-clip music player: clip 0 for unit 1, clip 1 for the later units; restarts the
// last clip whenever it ends.
#include <vector>

#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/audio_player.h"

namespace pl {

class BgmPlayer : public Behaviour, public SingleInstance<BgmPlayer> {
public:
    AudioPlayer* audioSource = nullptr;
    std::vector<SoundClipRef> clips;
    int lastPlay = -1;
    bool muted = false;

    void playBGM(int unitNumber);
    void stopBGM();

    void onCreated() override;
    void onFrame() override;

private:
    bool reportedMissing_ = false;
};

}  // namespace pl
