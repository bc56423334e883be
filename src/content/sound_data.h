#pragma once
// The interface sounds; the value is the index of the sound manager's player for it.
namespace pl {

enum class SoundData { BUTTON_CLICK = 0, BUTTON_RECORD = 1, EFFECT_CORRECT = 2, EFFECT_WRONG = 3 };

}  // namespace pl
