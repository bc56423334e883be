/*
 * Runs the speaking exercise: an introduction clip, then a sentence read aloud and typed out, then
 * a recording that is trimmed and played back. startUp leads into readingTask, which takes its
 * sentence from currentSpeakingCount and shows the record button when the reading is over. Record
 * starts or ends the capture; after the end it schedules the next sentence or, at the last one,
 * leaves it to onFrame to bring back the repeat button. onFrame also notices microphones that come
 * and go.
 */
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

SpeakingManager::SpeakingManager() = default;
SpeakingManager::~SpeakingManager() = default;

Microphone* SpeakingManager::microphone() const { return engine().service<Microphone>(); }

// The first device listed is the one used. An empty name means there is none, and canRecord_ is
// derived from that.
std::string SpeakingManager::microphoneDevice() const {
    auto* mic = microphone();
    if (!mic) return {};
    auto list = mic->devices();
    return list.empty() ? std::string() : list.front();
}

void SpeakingManager::talk(bool on) {
    if (step_) step_->characterTalkAnim(on);
}

// The clips set the count; readingTask checks the list of sentence texts separately, as it may be
// shorter.
int SpeakingManager::sentenceCount() const {
    return unit_ ? static_cast<int>(unit_->audioClipsSpeakingSentence.size()) : 0;
}

void SpeakingManager::onStarted() { startTask(startUp()); }

void SpeakingManager::onFrame() {
    if (webcamImage && webcam) webcamImage->texture = webcam->picture();
    // A negative count holds this check off; lookForMicrophone stores the current count, so each
    // change is handled once.
    if (seenDeviceChanges_ >= 0)
        if (auto* mic = microphone(); mic && mic->deviceChanges() != seenDeviceChanges_) lookForMicrophone();
    // Set by Record when there is no next sentence to move on to.
    if (playbackPending_ && recordPlayer && !recordPlayer->isPlaying()) {
        playbackPending_ = false;
        setShown(repeatButton, true);
    }
    // The hint appears only while the record button is on screen and no device can be used.
    setShown(noMicrophone, !canRecord_ && buttonRecord && buttonRecord->gameObject().activeSelf());
}

void SpeakingManager::lookForMicrophone() {
    auto* mic = microphone();
    seenDeviceChanges_ = mic ? mic->deviceChanges() : 0;
    const bool had = canRecord_;
    canRecord_ = !microphoneDevice().empty();
    if (had && !canRecord_) Log::info("speaking: the microphone was taken away");
    // A change count of 0 means that nothing was plugged in since counting began, so a device
    // found then is not logged as new.
    if (!had && canRecord_ && seenDeviceChanges_ > 0) Log::info("speaking: a microphone was plugged in");
    // Recording never goes on without its device: what was said so far plays back.
    if (recording && !canRecord_) {
        // Cleared before Record(false), whose closing showRecordState would otherwise still choose
        // the recording picture.
        recording = false;
        Record(false);
    }
    showRecordState();
}

void SpeakingManager::showRecordState() {
    if (!buttonRecord) return;
    if (recording)
        buttonRecord->sprite = recordingSprite;
    else
        buttonRecord->sprite = canRecord_ || !recordDisabledSprite ? recordNormalSprite : recordDisabledSprite;
    // The button stays usable during a recording so that it can be ended.
    if (auto* press = buttonRecord->gameObject().get<Button>()) press->interactable = canRecord_ || recording;
}

void SpeakingManager::onDestroyed() {
    // Leaving mid-recording must not leave the microphone running for the next scene.
    if (recording)
        if (auto* mic = microphone()) mic->end(microphoneDevice());
    recording = false;
    if (webcam) {
        webcam->stop();
        webcam.reset();
    }
}

// Sets up the records, camera and microphone, waits for the introduction to finish and then starts
// the first sentence. Without a selection or either record it goes back to Intro before a device
// is opened.
Task SpeakingManager::startUp() {
    step_ = DatabaseStepLevel::instance;
    unit_ = DatabaseUnitLevel::instance;
    if (!hasCourseSelection() || !unit_ || !step_) {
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
    // With no front camera the first one listed is taken; with no camera the name stays empty.
    if (camName.empty() && !cams.empty()) {
        camName = cams.front().name;
        Log::info("speaking: no front camera, using \"" + camName + "\"");
    }
    webcam = std::make_unique<LiveCamera>(camName);
    if (webcamImage) {
        // The negative x scale mirrors the picture, so the learner sees themselves as in a mirror.
        webcamImage->transform().localScale = {-1, 1, 1};
        webcamImage->texture = webcam->picture();
    }
    webcam->play();

    lookForMicrophone();
    if (!canRecord_) Log::info("speaking: no microphone found, REC waits for one to be plugged in");

    setShown(sentenceImage, false);
    if (sentenceText) sentenceText->text.clear();

    const int step = selectedStep();
    const int unitNo = selectedUnit();
    // Step 1 gives animation 1 and clip 0; step 3 gives animation 0 and clip 2 for an odd unit, or
    // animation 1 and clip 3 for an even one.
    const auto [anim, clipIdx] = introductionFor(step, unitNo);
    if (auto* character = step_->stepCharacter) character->doAnimation(anim);
    if (readingPlayer) {
        if (clipIdx >= 0 && clipIdx < static_cast<int>(audioClipsReady.size()))
            readingPlayer->clip = audioClipsReady[clipIdx];
        else
            Log::error("speaking: no introduction clip " + std::to_string(clipIdx));
        setShown(characterImage, true);
        readingPlayer->play();
        // Waits one frame before first asking whether the clip is still playing.
        do {
            co_await wait::endOfFrame();
        } while (readingPlayer->isPlaying());
        readingPlayer->clip = nullptr;
    }
    if (sentenceCount() == 0) {
        Log::error("speaking: the unit has no speaking sentences");
        co_return;
    }
    currentSpeakingCount = 0;
    readSentenceHandle = startTask(readingTask());
}

void SpeakingManager::restartReading() {
    stopTask(readSentenceHandle);
    readSentenceHandle = startTask(readingTask());
}

// One pass over the current sentence. If repeated is still false at the end, the pass sets it and
// starts another, so a sentence begun with the flag cleared is heard twice before recording is
// offered.
Task SpeakingManager::readingTask() {
    const auto* unit = unit_;
    const int i = currentSpeakingCount;
    const int n = sentenceCount();
    // Otherwise onFrame could bring back the repeat button in the middle of the reading.
    playbackPending_ = false;
    setShown(buttonRecord, false);
    setShown(repeatButton, false);
    setShown(prevButton, i > 0);
    setShown(nextButton, i < n - 1);
    if (!unit || i < 0 || i >= n || i >= static_cast<int>(unit->speakingSentences.size())) {
        Log::error("speaking: sentence " + std::to_string(i) + " is not in the unit");
        co_return;
    }
    if (sentenceImage)
        sentenceImage->sprite =
            unit->getWordSprite(i < static_cast<int>(unit->wordNames.size()) ? unit->wordNames[i] : std::string());
    if (sentenceText) sentenceText->text.clear();
    typedSentence.clear();
    if (readingPlayer) {
        readingPlayer->clip = unit->audioClipsSpeakingSentence[i];
        readingPlayer->play();
    }
    talk(true);
    sentence = unit->speakingSentences[i];

    co_await wait::seconds(0.1f);
    setShown(sentenceImage, true);
    co_await wait::seconds(0.2f);

    // Each pass starts outside markup, whatever a stopped pass left behind.
    skipTyping = false;
    // Counts closing brackets so that a marked word appears together with both its tags. In
    // "<b>hi</b>" the first ">" sets this to 1 and typing stays hidden; the second resets it, and
    // the whole piece is shown at once.
    int tagCount = 0;
    for (char c : sentence) {
        if (c == '<') {
            skipTyping = true;
        } else if (c == '>') {
            if (tagCount == 1) {
                tagCount = 0;
                skipTyping = false;
            } else {
                tagCount = 1;
            }
        }
        typedSentence.push_back(c);
        if (skipTyping) continue;
        // UTF-8 continuation bytes belong to the character before them: no pause of their own.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            if (sentenceText) sentenceText->text = typedSentence;
            continue;
        }
        float pause = 0.04f;
        if (c == ' ' || c == '"')
            pause = 0.15f;
        else if (c == ',')
            pause = 0.35f;
        co_await wait::seconds(pause);
        if (sentenceText) sentenceText->text = typedSentence;
    }
    // A stray "<" must not leave the rest of the sentence unseen.
    if (sentenceText) sentenceText->text = typedSentence;
    skipTyping = false;

    while (readingPlayer && readingPlayer->isPlaying()) co_await wait::frame();
    talk(false);
    if (!repeated) {
        repeated = true;
        // The handle now refers to the new pass, so a later stop reaches that one and not the pass
        // ending here.
        readSentenceHandle = startTask(readingTask());
        co_return;
    }
    setShown(buttonRecord, true);
    // The button was hidden during the reading, so its picture and usability are brought up to
    // date as it returns.
    showRecordState();
    setShown(repeatButton, true);
}

void SpeakingManager::onRepeatPressed() {
    // With the flag cleared the sentence is again read twice.
    repeated = false;
    restartReading();
}

void SpeakingManager::onPrevPressed() {
    if (currentSpeakingCount <= 0) return;
    repeated = false;
    stopTask(readSentenceHandle);
    // The index has to change before the new pass starts, because readingTask reads it at its
    // beginning.
    currentSpeakingCount -= 1;
    readSentenceHandle = startTask(readingTask());
}

void SpeakingManager::onNextPressed() {
    if (currentSpeakingCount + 1 >= sentenceCount()) return;
    repeated = false;
    stopTask(readSentenceHandle);
    currentSpeakingCount += 1;
    readSentenceHandle = startTask(readingTask());
}

void SpeakingManager::onRecordPressed() {
    // Without a device a press counts only if it ends a running recording.
    if (!canRecord_ && !recording) return;
    recording = !recording;
    Record(recording);
}

void SpeakingManager::Record(bool started) {
    auto* mic = microphone();
    const std::string device = microphoneDevice();
    if (started) {
        playInterfaceSound(SoundData::ButtonRecord);
        setShown(repeatButton, false);
        if (buttonRecord) buttonRecord->sprite = recordingSprite;
        // A missing microphone service gives a null clip and so takes the same way out as a device
        // that fails to start.
        SoundClipRef clip = mic ? mic->start(device, false, kRecordSeconds, kRecordRate) : nullptr;
        if (!clip) {
            // The device would not start: no recording of nothing, REC as it was.
            Log::error("speaking: the microphone did not start");
            recording = false;
            setShown(repeatButton, true);
            showRecordState();
            return;
        }
        if (recordPlayer) recordPlayer->clip = clip;
        recordTimerHandle = startTask(timerRecordTimeTask());
        return;
    }
    // The timer is stopped first, so timeLeft holds still while it is used for trimming and for
    // the delay below.
    stopTask(recordTimerHandle);
    recordTimerHandle = {};
    // The extra 0.2 seconds lengthens both the trimmed clip and the wait for the next sentence: a
    // count of 2.1 becomes 2.3, and onNextPressed follows after 3.3 seconds.
    timeLeft += 0.2f;
    if (buttonRecord) buttonRecord->sprite = recordNormalSprite;
    if (mic) mic->end(device);
    // Trimming replaces the player's clip, so it has to come before play().
    recordLength();
    if (recordPlayer) recordPlayer->play();
    if (nextButton && nextButton->activeSelf())
        invoke("BTNFUNC_Next", timeLeft + 1.0f, [this] { onNextPressed(); });
    else
        playbackPending_ = true;  // no next sentence to move on to: Again after the playback
    showRecordState();
}

// Counts up in tenths of a second and has no end of its own; Record stops it.
Task SpeakingManager::timerRecordTimeTask() {
    timeLeft = 0;
    for (;;) {
        timeLeft += 0.1f;
        co_await wait::seconds(0.1f);
    }
}

// Swaps the player's full capture buffer for a clip cut to the counted time. A buffer of 160000
// samples over 10 seconds has a rate of 16000, so a timeLeft of 2.5 keeps 40000 samples.
void SpeakingManager::recordLength() {
    if (!recordPlayer || !recordPlayer->clip) {
        Log::error("speaking: no recording to trim");
        return;
    }
    const SoundClip& mic = *recordPlayer->clip;
    const float rate = static_cast<float>(mic.samples()) / mic.length();
    int n = static_cast<int>(timeLeft * rate);
    // The counted time can outrun the buffer; the buffer is all there is.
    n = std::clamp(n, 0, mic.samples());
    samples_.resize(static_cast<size_t>(n) * mic.channels());
    if (n > 0) mic.getData(samples_, 0);
    auto recorded = std::make_shared<SoundClip>("RecordedSound", n, 1, kRecordRate, false);
    samples_.resize(static_cast<size_t>(n));
    recorded->setData(samples_, 0);
    // Done last, because mic refers to the clip that is replaced here.
    recordPlayer->clip = recorded;
}

}  // namespace pl
