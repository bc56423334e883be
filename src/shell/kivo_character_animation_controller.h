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

enum class KivoCharacterType { CAT = 0, DOG = 1, LUMO_AND_NILO = 2 };

enum class KivoCharacterAnimationType {
    CAMERA_01 = 0, CAMERA_02, CAMERA_03, CAMERA_04, CAMERA_05, CAMERA_06, CAMERA_07, CAMERA_08, CAMERA_09, CAMERA_10
};

struct AnimationActiveObject {
    std::vector<GameObject*> objects;
};

struct SpriteAnimation {
    std::vector<UIPictureRef> sprites;
};

class KivoCharacterAnimationController : public Behaviour, public CharacterAnimation {
public:
    KivoCharacterType characterType = KivoCharacterType::CAT;
    Animation* animationMine = nullptr;
    std::vector<GameObject*> disableObject;
    std::vector<AnimationActiveObject> animationActiveObject;
    bool bSpriteAnim = false;
    std::vector<SpriteAnimation> unitAnimation;
    SpriteRenderer* spriteRenderer = nullptr;

    void DoAnimation(int animIdx) override;
    Task SequenceAnimation(int _animIdx);

    void onCreated() override;

    const std::vector<std::string>& animationNames() const { return strAnimationNames; }
    // The frame loop in progress (none when idle or in clip mode).
    TaskHandle frameLoop() const { return coroutineSequence; }

private:
    void playClip(int animIdx);

    std::vector<std::string> strAnimationNames;
    TaskHandle coroutineSequence;
};

}  // namespace pl
