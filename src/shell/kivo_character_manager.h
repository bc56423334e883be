#pragma once
// One course character per step; switches the selected step's character between talking and
// idle.
#include <vector>

#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "shell/kivo_character_animation_controller.h"

namespace pl {

class KivoCharacterManager : public Behaviour, public SingleInstance<KivoCharacterManager> {
public:
    std::vector<KivoCharacterAnimationController*> kivoCharacters;  // index = step - 1

    void characterTalkAnim(bool talking);

    void onCreated() override;
    void onDestroyed() override;
};

}  // namespace pl
