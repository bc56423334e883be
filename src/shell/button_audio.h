#pragma once
// Plays one interface sound; its operation is bound to a button press by authoring.
#include "platform/core/object.h"
#include "content/sound_data.h"

namespace pl {

class ButtonAudio : public Behaviour {
public:
    SoundData sound = SoundData::ButtonClick;

    void onAudioPlayPressed();
};

}  // namespace pl
