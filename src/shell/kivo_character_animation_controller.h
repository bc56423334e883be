#pragma once
// A course character's numbered animations: named clips of its clip-set player (with objects
// shown per animation), or endless loops of picture frames.
#include <string>
#include <vector>

#include "content/character_animation.h"
#include "platform/core/object.h"
#include "platform/media/animation.h"
#include "platform/media/picture.h"
#include "platform/render/renderers.h"

namespace pl {

enum class KivoCharacterType { Cat = 0, Dog = 1, LumoAndNilo = 2 };

enum class KivoCharacterAnimationType {
    Camera01 = 0,
    Camera02,
    Camera03,
    Camera04,
    Camera05,
    Camera06,
    Camera07,
    Camera08,
    Camera09,
    Camera10
};

struct AnimationActiveObject {
    std::vector<GameObject*> objects;
};

struct SpriteAnimation {
    std::vector<UIPictureRef> sprites;
};

class KivoCharacterAnimationController : public Behaviour, public CharacterAnimation {
public:
    KivoCharacterType characterType = KivoCharacterType::Cat;
    Animation* animationMine = nullptr;
    std::vector<GameObject*> disableObject;
    std::vector<AnimationActiveObject> animationActiveObject;
    bool usesSpriteAnimation = false;
    std::vector<SpriteAnimation> unitAnimation;
    SpriteRenderer* spriteRenderer = nullptr;

    void doAnimation(int animIdx) override;
    Task sequenceAnimation(int animation);

    void onCreated() override;

    const std::vector<std::string>& animationNames() const { return animationNames_; }
    // The frame loop in progress (none when idle or in clip mode).
    TaskHandle frameLoop() const { return sequenceHandle_; }

private:
    void playClip(int animIdx);

    std::vector<std::string> animationNames_;
    TaskHandle sequenceHandle_;
};

}  // namespace pl
