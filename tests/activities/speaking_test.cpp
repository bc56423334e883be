/*
 * Runs the speaking activity against a virtual camera and microphone, from the spoken introduction
 * to recording and moving on. A test lists the sentences, adds cameras, builds the scene and runs
 * a first frame; the manager then plays a ready clip and reads the sentence twice. After that the
 * record and repeat buttons appear, which is the state most tests wait for before they press
 * anything. The handlers are called directly, and the outcome is read from the players, the text,
 * the button pictures and the microphone. Waits are frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "activities/course_fixture.h"
#include "activities/speaking_manager.h"
#include "platform/core/log.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/live_camera.h"
#include "platform/devices/virtual_camera.h"
#include "platform/devices/virtual_microphone.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/ui_text.h"

using namespace pl;
using pltest::CourseFixture;

namespace {

// The engine is declared first and therefore destroyed last, after the cameras and the microphone
// that it is handed in SetUp.
class Speaking : public ::testing::Test {
protected:
    Engine engine;
    CourseFixture course{engine};
    CameraDevices cameras;
    std::unique_ptr<VirtualMicrophone> mic = std::make_unique<VirtualMicrophone>(engine);
    SpeakingManager* sm = nullptr;
    AudioPlayer* reader = nullptr;
    AudioPlayer* recorder = nullptr;
    UIText* text = nullptr;
    UIImage* record = nullptr;
    GameObject *repeat = nullptr, *prev = nullptr, *next = nullptr;
    UIPictureRef normal = pltest::namedPicture("rec_normal"), recording = pltest::namedPicture("rec_on");

    void SetUp() override {
        engine.provide<CameraDevices>(&cameras);
        engine.provide<Microphone>(mic.get());
        course.makeStep({1, 0, 0, 1});
    }
    void TearDown() override {
        // Both devices are withdrawn while they still exist, because they are destroyed before the
        // engine and it would otherwise be left holding dangling pointers.
        engine.provide<Microphone>(nullptr);
        engine.provide<CameraDevices>(nullptr);
    }

    void addCamera(const std::string& name, bool front) {
        auto cam = std::make_shared<VirtualCamera>();
        cam->name = name;
        cam->frontFacing = front;
        addVirtualCamera(cameras, cam);
    }

    // Adds one word name per sentence, as the two lists are filled side by side. The name is
    // "apple" for each of them, so the single picture serves every sentence, including those about
    // lemons or pears.
    void makeUnit(std::vector<std::string> clipNames, float clipSeconds = 1.0f) {
        course.makeUnit([&](DatabaseUnitLevel& u) {
            for (auto& n : clipNames) {
                u.audioClipsSpeakingSentence.push_back(pltest::silentClip(n, clipSeconds));
                u.wordNames.push_back("apple");
            }
            u.spritesWord.push_back(pltest::namedPicture("apple"));
        });
    }

    // Needs the unit and the cameras beforehand, because the manager reads them once frames run. A
    // test that wants extra parts, such as a Button on the record image, adds them after this call
    // and before the first frame.
    void makeScene() {
        Engine::BuildScope scope(engine);
        auto* root = engine.createObject("Speaking");
        auto child = [&](const char* name) { return engine.createObject(name, root); };
        reader = child("Reader")->add<AudioPlayer>();
        reader->playOnAwake = false;
        recorder = child("Recorder")->add<AudioPlayer>();
        recorder->playOnAwake = false;
        text = child("Sentence")->add<UIText>();
        record = child("Record")->add<UIImage>();
        repeat = child("Repeat");
        prev = child("Prev");
        next = child("Next");
        sm = root->add<SpeakingManager>();
        sm->webcamImage = child("Camera")->add<UIRawImage>();
        sm->characterImage = child("Character")->add<UIRawImage>();
        sm->sentenceImage = child("Picture")->add<UIImage>();
        sm->readingPlayer = reader;
        sm->recordPlayer = recorder;
        sm->sentenceText = text;
        sm->buttonRecord = record;
        sm->recordNormalSprite = normal;
        sm->recordingSprite = recording;
        sm->repeatButton = repeat;
        sm->prevButton = prev;
        sm->nextButton = next;
        // As authored: the buttons appear once a sentence is read.
        for (GameObject* o : {&record->gameObject(), repeat, prev, next}) o->setActive(false);
        for (int i = 0; i < 4; ++i)
            sm->audioClipsReady.push_back(pltest::silentClip("ready" + std::to_string(i), 0.5f));
    }

    // Both buttons are required because repeat is hidden during a recording while the record
    // button stays.
    bool waiting() const { return record->gameObject().activeSelf() && repeat->activeSelf(); }
    // Frames until the record button shows; -1 when it does not within the limit.
    int framesUntilWaiting(int limit = 2000) {
        for (int f = 1; f <= limit; ++f) {
            engine.frame();
            if (waiting()) return f;
        }
        return -1;
    }
};

// The last two columns are the first character animation and the index of the ready clip. Step 3
// has two introductions, clip 2 for unit 5 and clip 3 for unit 6, and of the four cases only unit
// 5 starts with animation 0.
TEST_F(Speaking, IntroductionByStepAndUnit) {
    struct Case {
        int step, unit, anim, clip;
    } cases[] = {{1, 4, 1, 0}, {2, 3, 1, 1}, {3, 5, 0, 2}, {3, 6, 1, 3}};
    makeUnit({"sp1_I like [cs]apples[ce]"});
    addCamera("Back", false);
    for (auto c : cases) {
        course.selection.step = c.step;
        course.selection.unit = c.unit;
        // The course outlives each scene, so without clearing, front() would still return the
        // animation of the first case.
        course.character.animations.clear();
        makeScene();
        engine.frame();
        SCOPED_TRACE(c.step * 100 + c.unit);
        ASSERT_FALSE(course.character.animations.empty());
        EXPECT_EQ(course.character.animations.front(), c.anim);
        ASSERT_TRUE(reader->clip);
        EXPECT_EQ(reader->clip->name, "ready" + std::to_string(c.clip));
        // The picture is mirrored for the back camera too.
        EXPECT_EQ(sm->webcamImage->transform().localScale, (Vec3{-1, 1, 1}));
        engine.destroy(&sm->gameObject());
        // Lets the removal of the old scene run before the next case builds its own.
        engine.frame();
    }
}

TEST_F(Speaking, TaggedWordAppearsWholeAfterTheBlanks) {
    // The clip lasts 300 frames and is watched for 199, so the whole watch falls within one
    // reading of the sentence.
    makeUnit({"sp1_I like [cs]apples[ce]"}, 5.0f);
    addCamera("Back", false);
    makeScene();
    engine.frame();
    // Skips the ready clip by waiting until the reader holds a clip whose name begins with sp1;
    // rfind with position 0 tests just the start of the name.
    ASSERT_TRUE(engine.runUntil([&] { return reader->clip && reader->clip->name.rfind("sp1", 0) == 0; }, 100));
    std::vector<std::pair<int, std::string>> seen;
    std::string last;
    for (int f = 1; f < 200; ++f) {
        engine.frame();
        if (text->text != last) seen.emplace_back(f, last = text->text);
    }
    // The [cs] and [ce] marks of the clip name turn into a red colour tag. A half-typed tag would
    // be visible as raw text, so the word arrives in one step with both of its tags.
    const std::string tagged = "I like <color=#FF0000FF>apples</color>";
    ASSERT_GE(seen.size(), 9u);
    // Index 5 is the sixth change: "I", the blank, then l, i, k, e. The tagged word costs no more
    // than a single letter, 3 frames, however long it is.
    EXPECT_EQ(seen[5].second, "I like");
    EXPECT_EQ(seen[5].first - seen[4].first, 3);  // a letter
    EXPECT_EQ(seen[6].second, "I like ");
    EXPECT_EQ(seen[6].first - seen[5].first, 9);  // the blank
    EXPECT_EQ(seen[7].second, tagged);
    EXPECT_EQ(seen[7].first - seen[6].first, 3);
    EXPECT_EQ(seen[8].second, tagged + ".");
    EXPECT_EQ(seen[8].first - seen[7].first, 3);
}

// Follows one recording through its whole course. The manager reads twice, records, plays back
// what it heard and then moves on by itself, unless the sentence is the last one.
TEST_F(Speaking, TwoPassesThenRecordingTrimmedAndNextScheduled) {
    makeUnit({"sp1_I like [cs]apples[ce]", "sp2_I like [cs]lemons[ce]"});
    addCamera("Front", true);
    makeScene();
    engine.frame();
    EXPECT_EQ(sm->webcam->deviceName(), "Front");
    int sentencePlays = 0;
    std::uint64_t lastPlay = 0;
    while (!waiting() && engine.frameCount() < 2000) {
        engine.frame();
        // The play id changes with every start of the player, so a second reading of the same clip
        // is noticed although the clip stays the same.
        if (reader->clip && reader->clip->name.rfind("sp1", 0) == 0 && reader->playId() != lastPlay) {
            lastPlay = reader->playId();
            ++sentencePlays;
        }
    }
    ASSERT_TRUE(waiting());
    EXPECT_EQ(sentencePlays, 2);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(prev->activeSelf());

    sm->onRecordPressed();
    EXPECT_TRUE(sm->recording);
    EXPECT_EQ(record->sprite, recording);
    EXPECT_FALSE(repeat->activeSelf());
    engine.runFrames(123);  // 2.05 s
    sm->onRecordPressed();
    // The button was held for 2.05 s and the clip is 0.25 s longer: 101430 samples at 44100 Hz are
    // 2.3 s. The time left starts at the same length.
    EXPECT_NEAR(sm->timeLeft, 2.3f, 1e-5);
    ASSERT_TRUE(recorder->clip);
    EXPECT_EQ(recorder->clip->name, "RecordedSound");
    EXPECT_EQ(recorder->clip->samples(), 101430);
    EXPECT_EQ(recorder->clip->frequency(), 44100);
    EXPECT_TRUE(recorder->isPlaying());
    EXPECT_EQ(record->sprite, normal);
    EXPECT_FALSE(mic->isRecording(""));

    // The move comes 1 s after the end of the playback: 2.3 s plus 1 s are 198 frames, so frame
    // 197 must still be on the old sentence.
    engine.runFrames(197);
    EXPECT_EQ(sm->currentSpeakingCount, 0);
    engine.frame();  // 3.3 s after the stop
    EXPECT_EQ(sm->currentSpeakingCount, 1);
    EXPECT_TRUE(prev->activeSelf());
    EXPECT_FALSE(next->activeSelf());

    // The last sentence: no advance after a recording, and next does nothing.
    ASSERT_GT(framesUntilWaiting(), 0);
    sm->onRecordPressed();
    engine.runFrames(30);
    sm->onRecordPressed();
    // Half a second was recorded, so playback and the extra second would be over well before these
    // 200 frames. An unwanted move would therefore show.
    engine.runFrames(200);
    EXPECT_EQ(sm->currentSpeakingCount, 1);
    sm->onNextPressed();
    EXPECT_EQ(sm->currentSpeakingCount, 1);
    EXPECT_TRUE(record->gameObject().activeSelf());
    // Nothing moves on, so Again is back once the playback has ended.
    EXPECT_TRUE(repeat->activeSelf());
    sm->onPrevPressed();
    EXPECT_EQ(sm->currentSpeakingCount, 0);
    sm->onPrevPressed();
    EXPECT_EQ(sm->currentSpeakingCount, 0);
}

TEST_F(Speaking, RepeatReadsTwiceAgainAndRestartsARunningPass) {
    makeUnit({"sp1_I like [cs]apples[ce]"});
    addCamera("Back", false);
    makeScene();
    engine.frame();
    ASSERT_GT(framesUntilWaiting(), 0);
    // A repeat takes the buttons away until both readings are done.
    sm->onRepeatPressed();
    EXPECT_FALSE(waiting());
    engine.runFrames(30);
    sm->onRepeatPressed();  // mid-pass: the running pass ends, one chain of two passes goes on
    int plays = 1;
    // The second press has already started the reader, which is why the count begins at 1. Had the
    // first chain of readings survived, it would add plays of its own.
    std::uint64_t last = reader->playId();
    for (int f = 0; f < 1500 && !waiting(); ++f) {
        engine.frame();
        if (reader->playId() != last) {
            last = reader->playId();
            ++plays;
        }
    }
    ASSERT_TRUE(waiting());
    EXPECT_EQ(plays, 2);
    // Ten more seconds without a new play show that nothing of the interrupted pass is still
    // waiting to run.
    engine.runFrames(600);
    EXPECT_EQ(reader->playId(), last);
    EXPECT_EQ(text->text, "I like <color=#FF0000FF>apples</color>.");
}

TEST_F(Speaking, LongRecordingKeepsTheWholeBufferAndNoMore) {
    makeUnit({"sp1_I like [cs]apples[ce]"});
    addCamera("Back", false);
    makeScene();
    engine.frame();
    ASSERT_GT(framesUntilWaiting(), 0);
    auto voice = pltest::silentClip("voice", 1.0f);
    // A constant value other than zero tells recorded sound from untouched buffer, which the
    // checks on the first and last sample rely on.
    for (auto& s : voice->data()) s = 0.25f;
    mic->voice = voice;
    sm->onRecordPressed();
    // Holds the button for 32 s, 2 s more than the buffer takes. The clip must then have exactly
    // 30 * 44100 samples and no added tail.
    engine.runFrames(60 * 32);
    sm->onRecordPressed();
    ASSERT_TRUE(recorder->clip);
    EXPECT_EQ(recorder->clip->samples(), 30 * 44100);
    EXPECT_FLOAT_EQ(recorder->clip->data().front(), 0.25f);
    EXPECT_FLOAT_EQ(recorder->clip->data().back(), 0.25f);
}

// Without a front camera the first one in the list is used. Without a microphone the activity goes
// on with listening alone, and the message is logged once, not again when the disabled button is
// pressed.
TEST_F(Speaking, NoMicrophoneNoFrontCamera) {
    makeUnit({"sp1_I like [cs]apples[ce]"});
    addCamera("Back", false);
    addCamera("Other", false);
    engine.provide<Microphone>(nullptr);
    LogCapture log;
    makeScene();
    auto* press = record->gameObject().add<Button>();
    UIPictureRef disabled = pltest::namedPicture("rec_off");
    sm->recordDisabledSprite = disabled;
    engine.frame();
    EXPECT_EQ(sm->webcam->deviceName(), "Back");
    EXPECT_TRUE(sm->webcam->isPlaying());
    EXPECT_EQ(log.count("no microphone"), 1);
    engine.runFrames(600);
    // REC is there, plainly disabled; the sentence can still be heard again.
    EXPECT_TRUE(repeat->activeSelf());
    EXPECT_TRUE(record->gameObject().activeSelf());
    EXPECT_EQ(record->sprite, disabled);
    EXPECT_FALSE(press->interactable);
    sm->onRecordPressed();
    EXPECT_FALSE(sm->recording);
    EXPECT_TRUE(repeat->activeSelf());
    EXPECT_EQ(log.count("no microphone"), 1);
}

// A microphone taken away and plugged in again while the scene runs, as with a headset.
TEST_F(Speaking, MicrophonePluggedInLaterEnablesRecAndOneTakenAwayEndsTheRecording) {
    makeUnit({"sp1_I like [cs]apples[ce]", "sp2_I like [cs]pears[ce]"});
    addCamera("Back", false);
    // The device stays registered with the engine but is not connected, unlike the test above,
    // where the engine has no microphone at all.
    mic->unplug();
    makeScene();
    auto* press = record->gameObject().add<Button>();
    sm->recordDisabledSprite = pltest::namedPicture("rec_off");
    engine.frame();
    ASSERT_GT(framesUntilWaiting(), 0);
    EXPECT_FALSE(sm->canRecord());
    EXPECT_EQ(record->sprite, sm->recordDisabledSprite);
    EXPECT_FALSE(press->interactable);
    sm->onRecordPressed();
    EXPECT_FALSE(sm->recording);
    EXPECT_FALSE(mic->isRecording(""));

    mic->plugIn();
    // One frame is enough for the manager to notice the change and to restore both the picture and
    // the press state.
    engine.frame();
    EXPECT_TRUE(sm->canRecord());
    EXPECT_EQ(record->sprite, normal);
    EXPECT_TRUE(press->interactable);
    auto voice = pltest::silentClip("voice", 1.0f);
    for (auto& v : voice->data()) v = 0.5f;
    mic->voice = voice;
    sm->onRecordPressed();
    ASSERT_TRUE(sm->recording);
    EXPECT_TRUE(mic->isRecording(""));
    engine.runFrames(60);

    // Taken away mid-recording: the recording ends with the second it heard and plays back.
    mic->unplug();
    engine.frame();
    EXPECT_FALSE(sm->recording);
    EXPECT_FALSE(sm->canRecord());
    EXPECT_EQ(record->sprite, sm->recordDisabledSprite);
    ASSERT_TRUE(recorder->clip);
    EXPECT_EQ(recorder->clip->name, "RecordedSound");
    // The recording ran for 60 frames, and the clip must hold more than that second. The sample
    // looked at lies in the middle of it, at 0.5 s.
    EXPECT_GT(recorder->clip->samples(), 44100);
    EXPECT_FLOAT_EQ(recorder->clip->data()[44100 / 2], 0.5f);
    EXPECT_TRUE(recorder->isPlaying());
}

TEST_F(Speaking, StrayTagStartStillShowsTheSentence) {
    // The first "<" is plain text and opens no tag, while the later ones belong to the colour tag.
    // Both kinds must come through in the finished sentence, and the typing has to reach its end
    // for the buttons to appear.
    makeUnit({"sp1_I <3 [cs]apples[ce]"});
    addCamera("Back", false);
    makeScene();
    engine.frame();
    ASSERT_GT(framesUntilWaiting(), 0);
    EXPECT_EQ(text->text, "I <3 <color=#FF0000FF>apples</color>.");
}

// The microphone belongs to the fixture and outlives the scene, so it would go on recording if the
// manager did not end it when it is destroyed.
TEST_F(Speaking, LeavingWhileRecordingEndsTheMicrophone) {
    makeUnit({"sp1_I like [cs]apples[ce]"});
    addCamera("Back", false);
    makeScene();
    engine.frame();
    ASSERT_GT(framesUntilWaiting(), 0);
    sm->onRecordPressed();
    EXPECT_TRUE(mic->isRecording(""));
    engine.destroy(&sm->gameObject());
    engine.frame();
    EXPECT_FALSE(mic->isRecording(""));
}

TEST(SpeakingStart, WithoutRecordsLoadsIntro) {
    Engine engine;
    CourseFixture course{engine};
    // Gets no references at all, so the manager has to leave for the Intro scene before it touches
    // any of them.
    engine.createObject("Speaking")->add<SpeakingManager>();
    engine.runFrames(2);
    EXPECT_EQ(engine.sceneName(), "Intro");
}

}  // namespace
