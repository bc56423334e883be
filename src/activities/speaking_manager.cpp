#include "activities/speaking_manager.h"

#include "activities/introduction.h"

#include <algorithm>

#include "content/course_selection.h"
#include "content/interface_sounds.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/live_camera.h"
#include "platform/devices/microphone.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/ui_text.h"

namespace pl {

namespace {
void talk(bool on) {
    if (DatabaseStepLevel::Instance) DatabaseStepLevel::Instance->CharacterTalkAnim(on);
}
}  // namespace

SpeakingManager::SpeakingManager() = default;
SpeakingManager::~SpeakingManager() = default;

Microphone* SpeakingManager::microphone() const { return engine().service<Microphone>(); }

std::string SpeakingManager::microphoneDevice() const {
    auto* mic = microphone();
    if (!mic) return {};
    auto list = mic->devices();
    return list.empty() ? std::string() : list.front();
}

int SpeakingManager::sentenceCount() const {
    auto* unit = DatabaseUnitLevel::Instance;
    return unit ? static_cast<int>(unit->audioClipsSpeakingSentence.size()) : 0;
}

void SpeakingManager::onStarted() { startTask(IStart()); }

void SpeakingManager::onFrame() {
    if (rawimage_cam && webcam) rawimage_cam->texture = webcam->picture();
    if (seenDeviceChanges_ >= 0)
        if (auto* mic = microphone(); mic && mic->deviceChanges() != seenDeviceChanges_) lookForMicrophone();
    if (playbackPending_ && audioSourceRecord && !audioSourceRecord->isPlaying()) {
        playbackPending_ = false;
        setShown(goRepeatButton, true);
    }
    setShown(goNoMicrophone, !bCanRecord && buttonRecord && buttonRecord->gameObject().activeSelf());
}

void SpeakingManager::lookForMicrophone() {
    auto* mic = microphone();
    seenDeviceChanges_ = mic ? mic->deviceChanges() : 0;
    const bool had = bCanRecord;
    bCanRecord = !microphoneDevice().empty();
    if (had && !bCanRecord) Log::info("speaking: the microphone was taken away");
    if (!had && bCanRecord && seenDeviceChanges_ > 0) Log::info("speaking: a microphone was plugged in");
    // Recording never goes on without its device: what was said so far plays back.
    if (bRecording && !bCanRecord) {
        bRecording = false;
        Record(false);
    }
    showRecordState();
}

void SpeakingManager::showRecordState() {
    if (!buttonRecord) return;
    if (bRecording)
        buttonRecord->sprite = spriteRecording;
    else
        buttonRecord->sprite = bCanRecord || !spriteRecordDisabled ? spriteRecordNormal : spriteRecordDisabled;
    if (auto* press = buttonRecord->gameObject().get<Button>()) press->interactable = bCanRecord || bRecording;
}

void SpeakingManager::onDestroyed() {
    // Leaving mid-recording must not leave the microphone running for the next scene.
    if (bRecording)
        if (auto* mic = microphone()) mic->end(microphoneDevice());
    bRecording = false;
    if (webcam) {
        webcam->stop();
        webcam.reset();
    }
}

Task SpeakingManager::IStart() {
    if (!hasCourseSelection() || !DatabaseUnitLevel::Instance || !DatabaseStepLevel::Instance) {
        engine().loadScene("Intro");
        co_return;
    }

    std::string camName;
    const auto cams = LiveCamera::devices();
    for (const auto& d : cams)
        if (d.isFrontFacing) {
            camName = d.name;
            break;
        }
    if (camName.empty() && !cams.empty()) {
        camName = cams.front().name;
        Log::info("speaking: no front camera, using \"" + camName + "\"");
    }
    webcam = std::make_unique<LiveCamera>(camName);
    if (rawimage_cam) {
        rawimage_cam->transform().localScale = {-1, 1, 1};
        rawimage_cam->texture = webcam->picture();
    }
    webcam->play();

    lookForMicrophone();
    if (!bCanRecord) Log::info("speaking: no microphone found, REC waits for one to be plugged in");

    setShown(imageSentence, false);
    if (textSentence) textSentence->text.clear();

    const int step = selectedStep();
    const int unitNo = selectedUnit();
    const auto [anim, clipIdx] = introductionFor(step, unitNo);
    if (auto* character = DatabaseStepLevel::Instance->stepCharacter) character->DoAnimation(anim);
    if (audioSourceReading) {
        if (clipIdx >= 0 && clipIdx < static_cast<int>(audioClipsReady.size()))
            audioSourceReading->clip = audioClipsReady[clipIdx];
        else
            Log::error("speaking: no introduction clip " + std::to_string(clipIdx));
        setShown(rawImageRenderTextureKivoCharacter, true);
        audioSourceReading->play();
        do {
            co_await wait::endOfFrame();
        } while (audioSourceReading->isPlaying());
        audioSourceReading->clip = nullptr;
    }
    if (sentenceCount() == 0) {
        Log::error("speaking: the unit has no speaking sentences");
        co_return;
    }
    iCurrentSpeakingCount = 0;
    coroutineReadSentence = startTask(IReading());
}

void SpeakingManager::restartReading() {
    stopTask(coroutineReadSentence);
    coroutineReadSentence = startTask(IReading());
}

Task SpeakingManager::IReading() {
    auto* unit = DatabaseUnitLevel::Instance;
    const int i = iCurrentSpeakingCount;
    const int n = sentenceCount();
    playbackPending_ = false;
    setShown(buttonRecord, false);
    setShown(goRepeatButton, false);
    setShown(goPrevButton, i > 0);
    setShown(goNextButton, i < n - 1);
    if (!unit || i < 0 || i >= n || i >= static_cast<int>(unit->listSpeakingSentences.size())) {
        Log::error("speaking: sentence " + std::to_string(i) + " is not in the unit");
        co_return;
    }
    if (imageSentence)
        imageSentence->sprite =
            unit->GetWordSprite(i < static_cast<int>(unit->listStrWord.size()) ? unit->listStrWord[i] : std::string());
    if (textSentence) textSentence->text.clear();
    stringBuilderSentence.clear();
    if (audioSourceReading) {
        audioSourceReading->clip = unit->audioClipsSpeakingSentence[i];
        audioSourceReading->play();
    }
    talk(true);
    strSentence = unit->listSpeakingSentences[i];

    co_await wait::seconds(0.1f);
    setShown(imageSentence, true);
    co_await wait::seconds(0.2f);

    // Each pass starts outside markup, whatever a stopped pass left behind.
    bTextShowSkip = false;
    int tagCount = 0;
    for (char c : strSentence) {
        if (c == '<') {
            bTextShowSkip = true;
        } else if (c == '>') {
            if (tagCount == 1) {
                tagCount = 0;
                bTextShowSkip = false;
            } else {
                tagCount = 1;
            }
        }
        stringBuilderSentence.push_back(c);
        if (bTextShowSkip) continue;
        // UTF-8 continuation bytes belong to the character before them: no pause of their own.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            if (textSentence) textSentence->text = stringBuilderSentence;
            continue;
        }
        float pause = 0.04f;
        if (c == ' ' || c == '"')
            pause = 0.15f;
        else if (c == ',')
            pause = 0.35f;
        co_await wait::seconds(pause);
        if (textSentence) textSentence->text = stringBuilderSentence;
    }
    // A stray "<" must not leave the rest of the sentence unseen.
    if (textSentence) textSentence->text = stringBuilderSentence;
    bTextShowSkip = false;

    while (audioSourceReading && audioSourceReading->isPlaying()) co_await wait::frame();
    talk(false);
    if (!bRepeated) {
        bRepeated = true;
        coroutineReadSentence = startTask(IReading());
        co_return;
    }
    setShown(buttonRecord, true);
    showRecordState();
    setShown(goRepeatButton, true);
}

void SpeakingManager::BTNFUNC_Repeat() {
    bRepeated = false;
    restartReading();
}

void SpeakingManager::BTNFUNC_Prev() {
    if (iCurrentSpeakingCount <= 0) return;
    bRepeated = false;
    stopTask(coroutineReadSentence);
    iCurrentSpeakingCount -= 1;
    coroutineReadSentence = startTask(IReading());
}

void SpeakingManager::BTNFUNC_Next() {
    if (iCurrentSpeakingCount + 1 >= sentenceCount()) return;
    bRepeated = false;
    stopTask(coroutineReadSentence);
    iCurrentSpeakingCount += 1;
    coroutineReadSentence = startTask(IReading());
}

void SpeakingManager::BTNFUNC_Record() {
    if (!bCanRecord && !bRecording) return;
    bRecording = !bRecording;
    Record(bRecording);
}

void SpeakingManager::Record(bool bStart) {
    auto* mic = microphone();
    const std::string device = microphoneDevice();
    if (bStart) {
        playInterfaceSound(SoundData::BUTTON_RECORD);
        setShown(goRepeatButton, false);
        if (buttonRecord) buttonRecord->sprite = spriteRecording;
        SoundClipRef clip = mic ? mic->start(device, false, kRecordSeconds, kRecordRate) : nullptr;
        if (!clip) {
            // The device would not start: no recording of nothing, REC as it was.
            Log::error("speaking: the microphone did not start");
            bRecording = false;
            setShown(goRepeatButton, true);
            showRecordState();
            return;
        }
        if (audioSourceRecord) audioSourceRecord->clip = clip;
        coroutineTimeReacording = startTask(ITimerRecordTime());
        return;
    }
    stopTask(coroutineTimeReacording);
    coroutineTimeReacording = {};
    fTimeLeft += 0.2f;
    if (buttonRecord) buttonRecord->sprite = spriteRecordNormal;
    if (mic) mic->end(device);
    RecordLength();
    if (audioSourceRecord) audioSourceRecord->play();
    if (goNextButton && goNextButton->activeSelf())
        invoke("BTNFUNC_Next", fTimeLeft + 1.0f, [this] { BTNFUNC_Next(); });
    else
        playbackPending_ = true;  // no next sentence to move on to: Again after the playback
    showRecordState();
}

Task SpeakingManager::ITimerRecordTime() {
    fTimeLeft = 0;
    for (;;) {
        fTimeLeft += 0.1f;
        co_await wait::seconds(0.1f);
    }
}

void SpeakingManager::RecordLength() {
    if (!audioSourceRecord || !audioSourceRecord->clip) {
        Log::error("speaking: no recording to trim");
        return;
    }
    const SoundClip& mic = *audioSourceRecord->clip;
    const float rate = static_cast<float>(mic.samples()) / mic.length();
    int n = static_cast<int>(fTimeLeft * rate);
    // The counted time can outrun the buffer; the buffer is all there is.
    n = std::clamp(n, 0, mic.samples());
    samples_.resize(static_cast<size_t>(n) * mic.channels());
    if (n > 0) mic.getData(samples_, 0);
    auto recorded = std::make_shared<SoundClip>("RecordedSound", n, 1, kRecordRate, false);
    samples_.resize(static_cast<size_t>(n));
    recorded->setData(samples_, 0);
    audioSourceRecord->clip = recorded;
}

}  // namespace pl
