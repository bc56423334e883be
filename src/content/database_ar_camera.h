#pragma once
// The camera items of the step, indexed by camera item 0..9; lives with its scene.
#include <vector>

#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"

namespace pl {

class DatabaseARCamera : public Behaviour, public SingleInstance<DatabaseARCamera> {
public:
    std::vector<UIPictureRef> spritesPicture;
    std::vector<UIPictureRef> spritesSelectRealImage;
    std::vector<UIPictureRef> selectCharacterSprite;
    std::vector<bool> flipX;

    // The newest wins; an older object is left alone.
    void onCreated() override { claimInstance(this); }
    void onDestroyed() override { releaseInstance(this); }
};

}  // namespace pl
