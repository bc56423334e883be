#pragma once
// Plays one clip of an AR object's animation player, unless it is already playing.
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/media/animation.h"

namespace pl {

class ARObjectAnimation : public Behaviour, public OperationTarget {
public:
    PL_COPYABLE(ARObjectAnimation)

    std::string animationName = "Take 001";
    Animation* animationMine = nullptr;

    void doAnimation();
    void onEnabled() override;
    void remapReferences(const RefMap& map) override { map.apply(animationMine); }
    bool callOperation(std::string_view name) override;
};

}  // namespace pl
