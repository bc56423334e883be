/*
 * Checks that a simulated recording advances with engine time: stepping frames fills the clip at
 * its sample rate, and the position follows until the recording ends, fills up or wraps.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/virtual_microphone.h"

namespace {

using namespace pl;

TEST(VirtualMicrophone, ARecordingHoldsTheSamplesOfTheElapsedTime) {
    Engine engine;
    VirtualMicrophone mic(engine);
    mic.voice = std::make_shared<SoundClip>("voice", 44100, 1, 44100);
    // A ramp gives each voice sample its own value, so a recorded sample tells which voice
    // position it came from.
    for (int i = 0; i < 44100; ++i) mic.voice->data()[i] = static_cast<float>(i) / 44100.0f;
    engine.provide<Microphone>(&mic);

    ASSERT_EQ(mic.devices().size(), 1u);
    SoundClipRef clip = engine.service<Microphone>()->start(mic.devices()[0], false, 30, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 30 * 44100);
    EXPECT_NEAR(clip->length(), 30.0f, 1e-4f);
    engine.runFrames(123);  // 2.05 s
    // 123 / 60 s * 44100 = 90405 samples, so index 90404 is the last one written; it is voice
    // sample 90404 - 88200 = 2204, on the third pass.
    EXPECT_EQ(mic.getPosition(""), 90405);
    EXPECT_TRUE(mic.isRecording(""));
    EXPECT_FLOAT_EQ(clip->data()[1000], 1000.0f / 44100.0f);
    EXPECT_FLOAT_EQ(clip->data()[90404], (90404 - 2 * 44100) / 44100.0f) << "the voice loops";
    EXPECT_EQ(clip->data()[90405], 0.0f);

    mic.end("");
    engine.runFrames(30);
    EXPECT_EQ(mic.getPosition(""), 90405);
    EXPECT_FALSE(mic.isRecording(""));
}

TEST(VirtualMicrophone, FullBuffersEndOrWrapAndUnknownDevicesAreRefused) {
    Engine engine;
    VirtualMicrophone mic(engine);
    SoundClipRef once = mic.start("", false, 1, 8000);
    engine.runFrames(90);
    EXPECT_FALSE(mic.isRecording(""));
    // 1.5 s would be 12000 samples; a clip that does not loop stops full at 8000.
    EXPECT_EQ(mic.getPosition(""), 8000);

    SoundClipRef looping = mic.start("", true, 1, 8000);
    engine.runFrames(90);
    EXPECT_TRUE(mic.isRecording(""));
    // The same 12000 samples wrap once: 12000 - 8000 = 4000.
    EXPECT_EQ(mic.getPosition(""), 4000);

    LogCapture log;
    EXPECT_EQ(mic.start("headset", false, 1, 8000), nullptr);
    EXPECT_EQ(mic.start("", false, 0, 8000), nullptr);
    EXPECT_EQ(log.errorCount(), 2);
    EXPECT_TRUE(log.contains("microphone not found: headset"));
}

}  // namespace
