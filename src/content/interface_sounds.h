#pragma once
// The interface sounds and the music, as the activities and camera scenes ask for them. The
// sound manager provides itself through Engine::provide<InterfaceSounds>; without one the
// course stays silent.
#include "content/sound_data.h"

namespace pl {

class InterfaceSounds {
public:
    virtual ~InterfaceSounds() = default;
    // From its start, so a click still sounding restarts.
    virtual void playSound(SoundData sound) = 0;
    // The chant of the selected unit, looping; `force` restarts it when already playing.
    virtual void playChant(bool force) = 0;
    // The camera music of the selected step, looping.
    virtual void playCameraMusic() = 0;
    virtual void stopMusic() = 0;
};

// The engine's interface sounds, or null.
InterfaceSounds* interfaceSounds();
// Plays `sound` when there are interface sounds.
void playInterfaceSound(SoundData sound);

}  // namespace pl
