#pragma once
// The live record of the selected step: unit cards, camera-item cards, character, theme colour.
// A newer record releases the older one; it survives scene changes until released.
#include <string>
#include <vector>

#include "content/character_animation.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"

namespace pl {

class DatabaseStepLevel : public Behaviour, public SingleInstance<DatabaseStepLevel> {
public:
    std::vector<PictureRef> cardImages;          // index = unit - 1
    std::vector<PictureRef> cameraUnlockImages;  // index = camera item 0..9
    CharacterAnimation* stepCharacter = nullptr;
    std::string stepCharacterAsset;  // the character record the scene builds stepCharacter from
    Color colorStep;

    void onCreated() override;
    void onDestroyed() override;

    void release();
    void characterTalkAnim(bool talking);
    // The animation index for the selection (step 1..3, unit 1..10).
    static int talkAnimation(int step, int unit, bool talk);
};

}  // namespace pl
