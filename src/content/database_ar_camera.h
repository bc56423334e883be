#pragma once
// The camera items of the step, indexed by camera item 0..9; lives with its scene.
#include <vector>

#include "platform/core/object.h"
#include "platform/media/picture.h"

namespace pl {

class DatabaseARCamera : public Behaviour {
public:
    static DatabaseARCamera* Instance;

    std::vector<UIPictureRef> spritesPicture;
    std::vector<UIPictureRef> spritesSelectRealImage;
    std::vector<UIPictureRef> spriteSelectCharacterImage;
    std::vector<bool> bFlipX;

    // The newest wins; an older object is left alone.
    void onCreated() override { Instance = this; }
    void onDestroyed() override {
        if (Instance == this) Instance = nullptr;
    }
};

}  // namespace pl
