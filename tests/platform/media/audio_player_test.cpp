/*
 * Checks an AudioPlayer's playing state and position against engine time, without listening to any
 * output. Clips come from clipOf with an exact sample count, and each engine frame moves the
 * position by 1/60 s. The tests cover the natural end, restarting, looping, pausing, and how
 * activating or deactivating the object starts and stops the sound.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/media/audio_player.h"

namespace {

using namespace pl;

// Adding 0.5 before the cast rounds to the nearest sample, so a product slightly under a whole
// number does not lose one.
SoundClipRef clipOf(float seconds, int rate = 44100) {
    return std::make_shared<SoundClip>("tone", static_cast<int>(seconds * rate + 0.5f), 1, rate);
}

// Returns the 1-based frame on which the player was first found silent, or -1 if it still plays
// after the limit. The engine stays advanced by that many frames.
int framesUntilSilent(Engine& engine, AudioPlayer& p, int limit) {
    for (int i = 1; i <= limit; ++i) {
        engine.frame();
        if (!p.isPlaying()) return i;
    }
    return -1;
}

TEST(AudioPlayer, AClipStopsOnTheFirstFrameAtOrAfterItsLength) {
    Engine engine;
    auto* p = engine.createObject("music")->add<AudioPlayer>();
    p->clip = clipOf(2.3f);  // 101430 samples
    ASSERT_EQ(p->clip->samples(), 101430);
    p->play();
    EXPECT_TRUE(p->isPlaying());
    // 101430 / 44100 is 2.3 s, and 2.3 x 60 is exactly 138 frames.
    EXPECT_EQ(framesUntilSilent(engine, *p, 400), 138);
    // After a natural end the position stays at the clip's length; it does not jump back to 0.
    EXPECT_NEAR(p->time(), 2.3, 1e-6);

    // Stop then play starts over from the beginning.
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    p->play();
    EXPECT_EQ(p->time(), 0);
    engine.runFrames(60);
    EXPECT_NEAR(p->time(), 1.0, 1e-9);
    p->play();
    EXPECT_EQ(p->time(), 0) << "play while playing restarts";
    // The full 138 frames again, not the 78 that were left before the restart.
    EXPECT_EQ(framesUntilSilent(engine, *p, 400), 138);
}

TEST(AudioPlayer, LoopingKeepsPlayingAndPauseHoldsThePosition) {
    Engine engine;
    auto* p = engine.createObject("chant")->add<AudioPlayer>();
    p->clip = clipOf(0.5f);
    p->loop = true;
    p->play();
    engine.runFrames(75);  // 1.25 s
    EXPECT_TRUE(p->isPlaying());
    // 1.25 s is two laps of 0.5 s and 0.25 s into the third; 0.25 x 44100 gives the 11025 samples
    // below.
    EXPECT_NEAR(p->time(), 0.25, 1e-9);
    EXPECT_EQ(p->timeSamples(), 11025);

    p->pause();
    engine.runFrames(30);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.25, 1e-9);
    p->unPause();
    engine.runFrames(6);
    EXPECT_TRUE(p->isPlaying());
    // The 30 paused frames add nothing; the 6 after unPause add 0.1 s.
    EXPECT_NEAR(p->time(), 0.35, 1e-9);
}

TEST(AudioPlayer, PlayWhenEnabledAndDeactivationStops) {
    Engine engine;
    GameObject* o = engine.createObject("click");
    // Inactive before the player is added, so that playback can begin only at the later
    // setActive(true), when the clip is already set.
    o->setActive(false);
    AudioPlayer* p = nullptr;
    {
        Engine::BuildScope scope(engine);
        p = o->add<AudioPlayer>();
        p->clip = clipOf(1);
    }
    EXPECT_FALSE(p->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(p->isPlaying()) << "plays when enabled";
    o->setActive(false);
    EXPECT_FALSE(p->isPlaying());

    // The flag was not touched before the first activation, which played, so it is on by default.
    p->playOnAwake = false;
    o->setActive(true);
    EXPECT_FALSE(p->isPlaying());
    p->play();
    EXPECT_TRUE(p->isPlaying());

    p->clip = nullptr;
    // The player is still playing here, so play without a clip must also end the current sound.
    p->play();
    EXPECT_FALSE(p->isPlaying()) << "nothing to play";
}

}  // namespace
