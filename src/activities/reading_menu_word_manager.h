#pragma once
// The word card of the reading scene: the marked word's picture and sound, with previous and
// next buttons and a pulse on repeat.
#include <string>

#include "platform/core/object.h"

namespace pl {

class AudioPlayer;
class DatabaseUnitLevel;
class UIImage;

class ReadingMenuWordManager : public Behaviour {
public:
    GameObject* goPrev = nullptr;
    GameObject* goNext = nullptr;
    GameObject* goFrame = nullptr;
    UIImage* imageWord = nullptr;
    AudioPlayer* audiosourceWordReading = nullptr;
    TaskHandle RepeatReading;
    float fScalePower = 0.02f;

    void HideWord();
    // The word's picture and clip from the unit record the reading presenter holds.
    void SetWord(const DatabaseUnitLevel& unit, const std::string& wordData);
    void BTNFUNC_ShowWord();
    void BTNFUNC_Repeat();

private:
    Task IRepeatWordReading();
};

}  // namespace pl
