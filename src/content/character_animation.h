#pragma once
// What the content records need of a course character: play a numbered animation. The character
// controller of the shell implements it.
namespace pl {

class CharacterAnimation {
public:
    virtual ~CharacterAnimation() = default;
    virtual void doAnimation(int animIdx) = 0;
};

}  // namespace pl
