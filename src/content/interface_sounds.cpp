/*
 * Looks the sound service up afresh on each call, so without an engine or a service the sound is
 * skipped.
 */
#include "content/interface_sounds.h"

#include "platform/core/engine.h"

namespace pl {

InterfaceSounds* interfaceSounds() { return Engine::exists() ? Engine::current().service<InterfaceSounds>() : nullptr; }

void playInterfaceSound(SoundData sound) {
    if (auto* sounds = interfaceSounds()) sounds->playSound(sound);
}

}  // namespace pl
