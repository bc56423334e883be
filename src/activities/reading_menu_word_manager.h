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
    GameObject* prev = nullptr;
    GameObject* next = nullptr;
    GameObject* frame = nullptr;
    UIImage* wordImage = nullptr;
    AudioPlayer* audiosourceWordReading = nullptr;
    TaskHandle repeatReading;
    float scalePower = 0.02f;

    void hideWord();
    // The word's picture and clip from the unit record the reading presenter holds.
    void setWord(const DatabaseUnitLevel& unit, const std::string& wordData);
    void onShowWordPressed();
    void onRepeatPressed();

private:
    Task repeatWordReadingTask();
};

}  // namespace pl
