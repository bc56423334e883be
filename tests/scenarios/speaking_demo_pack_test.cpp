#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "activities/speaking_manager.h"
#include "platform/core/log.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"
#include "scenarios/activity_rig.h"

using namespace pl;

namespace {

// The child in front of the front camera: red on the left of the camera's picture, blue on
// the right; the mirrored view shows blue on the left of the screen.
cv::Mat halves() {
    cv::Mat m(240, 320, CV_8UC4, cv::Scalar(220, 30, 30, 255));
    cv::rectangle(m, cv::Rect(160, 0, 160, 240), cv::Scalar(30, 30, 220, 255), cv::FILLED);
    return m;
}

TEST(SpeakingScene, RecordsTheChildAndMovesOnOnTheDemoPack) {
    pltest::ActivityRig rig("speaking_scene", 1, 2);
    rig.devices.front->background = halves();
    rig.addCamera(true);
    auto voice = rig.loader->loadClip("Speaking/S1U02/sp1_I like an [cs]apple[ce]");
    ASSERT_TRUE(voice);
    rig.devices.microphone.voice = voice;
    rig.open(kSpeakingScene);
    auto* sm = rig.engine.findComponent<SpeakingManager>();
    ASSERT_TRUE(sm);
    // The step character's introduction comes first.
    rig.engine.frame();
    ASSERT_TRUE(sm->readingPlayer->clip);
    EXPECT_EQ(sm->readingPlayer->clip->name, "ready_step1");
    EXPECT_TRUE(sm->readingPlayer->isPlaying());
    EXPECT_TRUE(rig.shown("CharacterView"));
    EXPECT_FALSE(rig.shown("RecordButton"));

    ASSERT_TRUE(rig.engine.runUntil([&] { return rig.shown("RecordButton"); }, 60 * 30));
    EXPECT_TRUE(rig.shown("RepeatButton"));
    EXPECT_TRUE(rig.shown("NextButton"));
    EXPECT_FALSE(rig.shown("PrevButton"));
    auto* text = rig.engine.find("SentenceText")->get<UIText>();
    EXPECT_NE(text->text.find("I like an <color=#"), std::string::npos);
    EXPECT_NE(text->text.find(">apple</color>."), std::string::npos);
    const Color left = rig.pixel(20, 100), right = rig.pixel(620, 100);
    EXPECT_GT(left.b, left.r);
    EXPECT_GT(right.r, right.b);

    ASSERT_TRUE(rig.events->tap("RecordButton"));
    EXPECT_TRUE(sm->recording);
    rig.engine.runFrames(123);
    ASSERT_TRUE(rig.events->tap("RecordButton"));
    auto* recorder = sm->recordPlayer;
    ASSERT_TRUE(recorder->clip);
    EXPECT_EQ(recorder->clip->samples(), 101430);
    // The voice heard for 2.05 s, then the part of the buffer nothing was recorded into.
    auto energy = [&](int from, int count) {
        std::vector<float> part(count);
        recorder->clip->getData(part, from);
        double e = 0;
        for (float v : part) e += v * v;
        return e;
    };
    EXPECT_GT(energy(22050, 22050), 1.0);
    EXPECT_EQ(energy(90405 + 100, 101430 - 90405 - 100), 0.0);
    EXPECT_TRUE(recorder->isPlaying());

    rig.engine.runFrames(198);
    EXPECT_EQ(sm->currentSpeakingCount, 1);
    EXPECT_TRUE(rig.shown("PrevButton"));
}

// No microphone: REC is there but grey, says why, and records nothing; a microphone plugged
// in makes it work at once.
TEST(SpeakingScene, RecWaitsForAMicrophoneToBePluggedIn) {
    pltest::ActivityRig rig("speaking_no_mic", 1, 2);
    rig.addCamera(true);
    rig.devices.microphone.unplug();
    rig.open(kSpeakingScene);
    auto* sm = rig.engine.findComponent<SpeakingManager>();
    ASSERT_TRUE(sm);
    ASSERT_TRUE(rig.engine.runUntil([&] { return rig.shown("RecordButton"); }, 60 * 30));
    rig.engine.frame();
    EXPECT_TRUE(rig.shown("NoMicrophoneLine"));
    EXPECT_EQ(rig.engine.find("NoMicrophoneText")->get<UIText>()->text, "No microphone found: plug one in");
    EXPECT_EQ(rig.engine.find("RecordButton")->get<UIImage>()->sprite, sm->recordDisabledSprite);
    rig.events->tap("RecordButton");
    rig.engine.runFrames(30);
    EXPECT_FALSE(sm->recording);
    EXPECT_FALSE(rig.devices.microphone.isRecording(""));
    EXPECT_TRUE(rig.shown("RepeatButton"));

    rig.devices.microphone.plugIn();
    rig.engine.frame();
    EXPECT_FALSE(rig.shown("NoMicrophoneLine"));
    EXPECT_EQ(rig.engine.find("RecordButton")->get<UIImage>()->sprite, sm->recordNormalSprite);
    ASSERT_TRUE(rig.events->tap("RecordButton"));
    EXPECT_TRUE(sm->recording);
    EXPECT_TRUE(rig.devices.microphone.isRecording(""));
}

}  // namespace
