#pragma once
// The interface sounds; the value is the index of the sound manager's player for it.
namespace pl {

enum class SoundData { ButtonClick = 0, ButtonRecord = 1, EffectCorrect = 2, EffectWrong = 3 };

}  // namespace pl
