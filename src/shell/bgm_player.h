#pragma once
// A simple two-clip music player: clip 0 for unit 1, clip 1 for the later units; restarts the
// last clip whenever it ends.
#include <vector>

#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/audio_player.h"

namespace pl {

class BGM_Test : public Behaviour, public SingleInstance<BGM_Test> {
public:
    AudioPlayer* audioSource = nullptr;
    std::vector<SoundClipRef> clips;
    int iLastPlay = -1;
    bool bMute = false;

    void PlayBGM(int _unit);
    void StopBGM();

    void onCreated() override;
    void onFrame() override;

private:
    bool bReportedMissing = false;
};

}  // namespace pl
