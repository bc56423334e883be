#pragma once
// The speaking scene: the mirrored front camera, the step character's introduction, each
// sentence read and typed twice, then the child's recording, trimmed and played back.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/media/sound_clip.h"

namespace pl {

class AudioPlayer;
class DatabaseStepLevel;
class DatabaseUnitLevel;
class LiveCamera;
class Microphone;
class UIImage;
class UIRawImage;
class UIText;

class SpeakingManager : public Behaviour {
public:
    static constexpr int kRecordSeconds = 30;
    static constexpr int kRecordRate = 44100;

    UIRawImage* webcamImage = nullptr;
    std::unique_ptr<LiveCamera> webcam;
    bool recording = false;
    AudioPlayer* recordPlayer = nullptr;
    AudioPlayer* readingPlayer = nullptr;
    UIImage* buttonRecord = nullptr;
    UIPictureRef recordNormalSprite;
    UIPictureRef recordingSprite;
    UIImage* sentenceImage = nullptr;
    UIText* sentenceText = nullptr;
    std::string sentence;
    std::string typedSentence;
    bool repeated = false;
    bool skipTyping = false;
    GameObject* repeatButton = nullptr;
    GameObject* prevButton = nullptr;
    GameObject* nextButton = nullptr;
    int currentSpeakingCount = 0;
    TaskHandle readSentenceHandle;
    UIRawImage* characterImage = nullptr;
    std::vector<SoundClipRef> audioClipsReady;
    TaskHandle recordTimerHandle;
    float timeLeft = 0;
    // REC's picture while no microphone is plugged in, and the line that says so beside it.
    UIPictureRef recordDisabledSprite;
    GameObject* noMicrophone = nullptr;

    SpeakingManager();
    ~SpeakingManager() override;

    void onRepeatPressed();
    void onPrevPressed();
    void onNextPressed();
    void onRecordPressed();

    // Whether a microphone is plugged in now; without one REC shows disabled and nothing
    // records. Looked at again whenever the microphone's device list changes.
    bool canRecord() const { return canRecord_; }

    void onStarted() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    Task startUp();
    Task readingTask();
    Task timerRecordTimeTask();
    void Record(bool started);
    void recordLength();
    void restartReading();
    int sentenceCount() const;
    Microphone* microphone() const;
    std::string microphoneDevice() const;
    void lookForMicrophone();
    void showRecordState();
    void talk(bool on);

    bool canRecord_ = false;
    int seenDeviceChanges_ = -1;
    // The last sentence's recording plays back; Again returns when it ends.
    bool playbackPending_ = false;
    std::vector<float> samples_;
    // The records of the selected step and unit, looked up once at the start; they live across
    // scenes and only the main menu replaces them.
    DatabaseStepLevel* step_ = nullptr;
    const DatabaseUnitLevel* unit_ = nullptr;
};

}  // namespace pl
