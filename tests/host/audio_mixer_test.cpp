/*
 * Plays short clips of known values through the mixer and checks the samples that come out, then
 * runs a real output and microphone on a dummy driver. The mixer is handed the list of all
 * players, and each call carries on from where the last one left them. Output is interleaved
 * stereo, so frame i starts at index 2 * i.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/audio_mixer.h"
#include "host/audio_output.h"
#include "host/microphone_sdl.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using namespace pl;

SoundClipRef constant(float value, int samples, int rate) {
    auto c = std::make_shared<SoundClip>("c", samples, 1, rate);
    for (auto& s : c->data()) s = value;
    return c;
}

TEST(AudioMixer, MixesPlayingPlayersWithVolumeUntilTheirClipsEnd) {
    Engine engine;
    auto* a = engine.createObject("a")->add<AudioPlayer>();
    auto* b = engine.createObject("b")->add<AudioPlayer>();
    auto* idle = engine.createObject("idle")->add<AudioPlayer>();
    a->clip = constant(0.5f, 100, 1000);
    a->volume = 0.5f;
    b->clip = constant(0.8f, 1000, 1000);
    idle->clip = constant(1.0f, 1000, 1000);
    a->play();
    b->play();
    AudioMixer mixer(1000);
    std::vector<float> out;
    // At equal rates a's 100 samples fill frames 0 to 99, so index 2 * 99 + 1 is its last value
    // and 2 * 100 holds b alone. The idle player was never started and adds nothing.
    mixer.mix(AudioPlayer::all(), 150, out);
    ASSERT_EQ(out.size(), 300u);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "0.25 + 0.8, clipped";
    EXPECT_FLOAT_EQ(out[2 * 99 + 1], 1.0f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.8f) << "a's clip has ended";

    // b still has 850 samples left, so the silence comes from mute and not from its end.
    b->mute = true;
    mixer.mix(AudioPlayer::all(), 10, out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(AudioMixer, ResamplesAndLoops) {
    Engine engine;
    auto* p = engine.createObject("chant")->add<AudioPlayer>();
    auto clip = std::make_shared<SoundClip>("ramp", 4, 1, 500);
    clip->data() = {0.0f, 0.1f, 0.2f, 0.3f};
    p->clip = clip;
    p->loop = true;
    p->play();
    AudioMixer mixer(1000);
    std::vector<float> out;
    mixer.mix(AudioPlayer::all(), 10, out);
    // At twice the clip's rate each sample is held for two frames, without blending; four samples
    // last eight frames, and frames 8 and 9 are the loop's start.
    const float expected[] = {0, 0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
}

TEST(DesktopSound, OpensAndFeedsADeviceAndReportsAMissingMicrophoneCleanly) {
    // The dummy driver stands in for a sound card and has no capture device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    LogCapture log;
    AudioOutput output;
    ASSERT_TRUE(output.open(engine));
    auto* p = engine.createObject("music")->add<AudioPlayer>();
    p->clip = constant(0.3f, 48000, 48000);
    p->play();
    engine.runFrames(3);
    EXPECT_TRUE(output.isOpen());

    SdlMicrophone mic(engine);
    // The missing device is checked only where the driver lists none.
    if (mic.devices().empty()) {
        EXPECT_EQ(mic.start("", false, 30, 44100), nullptr);
        EXPECT_TRUE(log.contains("microphone not found"));
        EXPECT_FALSE(mic.isRecording(""));
        engine.runFrames(2);
    }
    output.close();
    EXPECT_FALSE(output.isOpen());
}

}  // namespace
