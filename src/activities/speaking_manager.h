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
class LiveCamera;
class Microphone;
class UIImage;
class UIRawImage;
class UIText;

class SpeakingManager : public Behaviour {
public:
    static constexpr int kRecordSeconds = 30;
    static constexpr int kRecordRate = 44100;

    UIRawImage* rawimage_cam = nullptr;
    std::unique_ptr<LiveCamera> webcam;
    bool bRecording = false;
    AudioPlayer* audioSourceRecord = nullptr;
    AudioPlayer* audioSourceReading = nullptr;
    UIImage* buttonRecord = nullptr;
    UIPictureRef spriteRecordNormal;
    UIPictureRef spriteRecording;
    UIImage* imageSentence = nullptr;
    UIText* textSentence = nullptr;
    std::string strSentence;
    std::string stringBuilderSentence;
    bool bRepeated = false;
    bool bTextShowSkip = false;
    GameObject* goRepeatButton = nullptr;
    GameObject* goPrevButton = nullptr;
    GameObject* goNextButton = nullptr;
    int iCurrentSpeakingCount = 0;
    TaskHandle coroutineReadSentence;
    UIRawImage* rawImageRenderTextureKivoCharacter = nullptr;
    std::vector<SoundClipRef> audioClipsReady;
    TaskHandle coroutineTimeReacording;
    float fTimeLeft = 0;
    // REC's picture while no microphone is plugged in, and the line that says so beside it.
    UIPictureRef spriteRecordDisabled;
    GameObject* goNoMicrophone = nullptr;

    SpeakingManager();
    ~SpeakingManager() override;

    void BTNFUNC_Repeat();
    void BTNFUNC_Prev();
    void BTNFUNC_Next();
    void BTNFUNC_Record();

    // Whether a microphone is plugged in now; without one REC shows disabled and nothing
    // records. Looked at again whenever the microphone's device list changes.
    bool canRecord() const { return bCanRecord; }

    void onStarted() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    Task IStart();
    Task IReading();
    Task ITimerRecordTime();
    void Record(bool bStart);
    void RecordLength();
    void restartReading();
    int sentenceCount() const;
    Microphone* microphone() const;
    std::string microphoneDevice() const;
    void lookForMicrophone();
    void showRecordState();

    bool bCanRecord = false;
    int seenDeviceChanges_ = -1;
    // The last sentence's recording plays back; Again returns when it ends.
    bool playbackPending_ = false;
    std::vector<float> samples_;
};

}  // namespace pl
