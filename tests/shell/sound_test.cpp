/*
 * Checks how sound effects and music respond to the shared step and unit selection, in a headless
 * engine where 60 frames make one second. The progress store, made by the start scene, creates the
 * sound manager; from then on the tests change the store's selection and call the manager, which
 * picks a clip and starts one of its players. Restarts are told apart from uninterrupted play by
 * playId, which rises by one per start, together with the play time. The last tests cover
 * BgmPlayer, which works from its own clip list without store or manager.
 */
#include <gtest/gtest.h>

#include "content/course_selection.h"
#include "platform/core/log.h"
#include "platform/ui/graphics.h"
#include "shell/bgm_button.h"
#include "shell/bgm_player.h"
#include "shell/button_audio.h"
#include "shell/progress_store.h"
#include "shell/sound_manager.h"
#include "shell_fixture.h"

namespace {

using pl::SoundData;
using pl::SoundManager;

// Counts how often the music player's object is switched off.
struct DisableProbe : pl::Behaviour {
    // Counts from the moment the probe is added, so a test adds it once the music is already
    // running.
    int disables = 0;
    void onDisabled() override { ++disables; }
};

// The app as it stands after "Intro" ran one frame: the store made the sound manager.
struct SoundApp : shelltest::ShellApp {
    pl::ProgressStore* store = nullptr;
    SoundManager* sound = nullptr;
    SoundApp() {
        engine.registerScene("Intro",
                             [](pl::Engine& e) { e.createObject("DataControlManager")->add<pl::ProgressStore>(); });
        engine.registerScene("Other", [](pl::Engine& e) { e.createObject("menu"); });
        engine.loadScene("Intro");
        // One frame opens Intro, the next is the store's first and creates the sound manager; both
        // instances are set only after that.
        engine.runFrames(2);
        store = pl::ProgressStore::instance;
        sound = SoundManager::instance;
    }
    // The players keep the order of the pack's record: 0 click, 1 record, 2 correct, 3 wrong.
    pl::AudioPlayer* click() const { return sound->audioSources[0]; }
    pl::AudioPlayer* music() const { return sound->bgmPlayer; }
};

TEST(SoundManager, TheStoreCreatesItFromItsRecordAtItsFirstFrameAndItSurvives) {
    SoundApp app;
    ASSERT_NE(app.store, nullptr);
    ASSERT_NE(app.sound, nullptr);
    ASSERT_EQ(app.sound->audioSources.size(), 4u);
    const char* names[] = {"button_click", "button_record", "effect_correct", "effect_wrong"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(app.sound->audioSources[i]->clip) << i;
        EXPECT_EQ(app.sound->audioSources[i]->clip->name, names[i]);
        EXPECT_FALSE(app.sound->audioSources[i]->isPlaying()) << "nothing sounds at creation";
    }
    ASSERT_NE(app.music(), nullptr);
    app.engine.loadScene("Other");
    app.engine.runFrames(2);
    EXPECT_EQ(SoundManager::instance, app.sound);
    // Reloading the start scene makes neither a second store nor a second sound manager.
    app.engine.loadScene("Intro");
    app.engine.runFrames(3);
    EXPECT_EQ(SoundManager::instance, app.sound);
    // Asking for a second manager returns the existing one.
    EXPECT_EQ(pl::createSoundManager(app.engine, *app.loader), app.sound);
    int managers = 0;
    // Each term is 0 or 1. Objects marked destroyed may still be in the list, so they are left out
    // of the count.
    for (auto& o : app.engine.objects()) managers += o->get<SoundManager>() && !o->destroyed();
    EXPECT_EQ(managers, 1);
}

TEST(SoundManager, TheStoreIsTheSelectionTheContentReads) {
    SoundApp app;
    // The state before any choice: step 1 is preset, while -1 means that no unit is selected.
    EXPECT_EQ(pl::selectedStep(), 1);
    EXPECT_EQ(pl::selectedUnit(), -1);
    app.store->currentStep = 3;
    app.store->currentUnit = 4;
    EXPECT_EQ(pl::selectedStep(), 3);
    EXPECT_EQ(pl::selectedUnit(), 4);
}

TEST(SoundManager, AClickStillSoundingRestartsFromItsBeginning) {
    SoundApp app;
    app.sound->soundPlay(SoundData::ButtonClick);
    // Six frames are 0.1 s, well inside the 0.5 s click.
    app.engine.runFrames(6);
    EXPECT_TRUE(app.click()->isPlaying());
    EXPECT_NEAR(app.click()->time(), 0.1, 1e-6);
    const auto id = app.click()->playId();
    app.sound->soundPlay(SoundData::ButtonClick);
    EXPECT_EQ(app.click()->playId(), id + 1);
    EXPECT_EQ(app.click()->time(), 0.0);
    // One player: the second click replaced the first, which would have ended at 0.5 s.
    app.engine.runFrames(24);
    EXPECT_TRUE(app.click()->isPlaying());
    app.engine.runFrames(6);
    EXPECT_FALSE(app.click()->isPlaying());
}

TEST(SoundManager, APlayerSwitchedOffByAuthoringIsActivatedWithoutASecondPlay) {
    SoundApp app;
    pl::AudioPlayer* wrong = app.sound->audioSources[3];
    // With this flag set, activating the object could start the sound by itself, on top of the
    // play that soundPlay asks for. The flag must therefore be cleared, and playId may rise by one
    // only.
    wrong->playOnAwake = true;
    wrong->gameObject().setActive(false);
    const auto id = wrong->playId();
    app.sound->soundPlay(SoundData::EffectWrong);
    EXPECT_TRUE(wrong->gameObject().activeInHierarchy());
    EXPECT_FALSE(wrong->playOnAwake);
    EXPECT_EQ(wrong->playId(), id + 1);
    EXPECT_TRUE(wrong->isPlaying());
}

TEST(SoundManager, ASoundWithoutAPlayerIsOneLogLine) {
    SoundApp app;
    // Leaves only the click and record players, so the slot for the correct-answer sound lies past
    // the end of the list.
    app.sound->audioSources.resize(2);
    pl::LogCapture logs;
    app.sound->soundPlay(SoundData::EffectCorrect);
    EXPECT_EQ(logs.errorCount(), 1);
    EXPECT_FALSE(app.click()->isPlaying());
}

TEST(SoundManager, MusicPathsFollowTheSelection) {
    // The unit is padded to two digits, so 7 becomes U07 while 10 stays U10. The camera music
    // depends on the step alone.
    EXPECT_EQ(SoundManager::chantPath(2, 7), "Chant/chant_S2U07");
    EXPECT_EQ(SoundManager::chantPath(1, 10), "Chant/chant_S1U10");
    EXPECT_EQ(SoundManager::cameraMusicPath(3), "CameraShooting/step3_bgm");

    SoundApp app;
    app.store->currentStep = 2;
    app.store->currentUnit = 7;
    app.sound->playBGM(false);
    ASSERT_TRUE(app.music()->clip);
    EXPECT_EQ(app.music()->clip->name, "chant_S2U07");
    EXPECT_TRUE(app.music()->loop);
    // 200 frames are about 3.3 s.
    app.engine.runFrames(200);
    EXPECT_TRUE(app.music()->isPlaying()) << "loops past the clip's 2 s";

    app.store->currentStep = 3;
    // The same player changes clip while the chant is still looping, and the new clip must start
    // from its beginning.
    app.sound->playCameraBGM();
    EXPECT_EQ(app.music()->clip->name, "step3_bgm");
    EXPECT_EQ(app.music()->time(), 0.0);
    EXPECT_TRUE(app.music()->isPlaying());

    app.sound->stopBGM();
    EXPECT_FALSE(app.music()->gameObject().activeSelf());
    // A unit without a chant leaves the player without a clip; nothing plays.
    app.store->currentUnit = 5;
    // Step 3 with unit 5 is not among the pack's chants. The old clip must be cleared too, or the
    // camera music would start again.
    app.sound->playBGM(false);
    EXPECT_FALSE(app.music()->clip);
    EXPECT_FALSE(app.music()->isPlaying());
}

TEST(SoundManager, BGMPlayWhileTheChantPlaysRestartsItWithoutSwitchingThePlayerOff) {
    SoundApp app;
    app.store->currentUnit = 1;
    app.sound->playBGM(false);
    // Added after the music has started, so switching during the first start is not counted.
    auto* probe = app.music()->gameObject().add<DisableProbe>();
    app.engine.runFrames(30);
    EXPECT_NEAR(app.music()->time(), 0.5, 1e-6);
    const auto id = app.music()->playId();
    // Unforced, the chant goes back to zero on the spot: playId rises, yet the object is never
    // switched off.
    app.sound->playBGM(false);
    EXPECT_EQ(app.music()->playId(), id + 1);
    EXPECT_EQ(app.music()->time(), 0.0);
    EXPECT_EQ(probe->disables, 0);
    // Forced, it is stopped and switched off first.
    app.sound->playBGM(true);
    EXPECT_EQ(probe->disables, 1);
    EXPECT_TRUE(app.music()->isPlaying());
}

TEST(SoundManager, TheMusicButtonMutesThenRestartsTheChant) {
    SoundApp app;
    // The selection must match a chant in the pack, here chant_S3U10, or the button would have
    // nothing to restart.
    app.store->currentStep = 3;
    app.store->currentUnit = 10;
    app.sound->playBGM(false);
    auto* go = app.engine.createObject("BGMButton");
    auto* image = go->add<pl::UIImage>();
    auto* button = go->add<pl::BGMButton>();
    button->buttonImage = image;
    // The sprites need no picture behind them, since only the identity of the pointers is
    // compared.
    button->normalSprite = std::make_shared<pl::UIPicture>(pl::UIPicture{"normal", nullptr});
    button->muteSprite = std::make_shared<pl::UIPicture>(pl::UIPicture{"mute", nullptr});
    // Moves the chant past its start, so that the time of 0 after unmuting shows a restart and not
    // a resume.
    app.engine.runFrames(10);

    button->onPointerClick({});
    EXPECT_TRUE(button->muted);
    EXPECT_EQ(image->sprite, button->muteSprite);
    EXPECT_FALSE(app.music()->gameObject().activeSelf());
    EXPECT_FALSE(app.music()->isPlaying());

    button->onPointerClick({});
    EXPECT_FALSE(button->muted);
    EXPECT_EQ(image->sprite, button->normalSprite);
    EXPECT_TRUE(app.music()->gameObject().activeSelf());
    EXPECT_TRUE(app.music()->isPlaying());
    EXPECT_EQ(app.music()->clip->name, "chant_S3U10");
    EXPECT_EQ(app.music()->time(), 0.0);
}

TEST(SoundManager, ButtonAudioPlaysItsSound) {
    SoundApp app;
    auto* b = app.engine.createObject("Record")->add<pl::ButtonAudio>();
    // The button holds only the choice of sound; the click player must stay silent to show that
    // the choice is respected.
    b->sound = SoundData::ButtonRecord;
    b->onAudioPlayPressed();
    EXPECT_TRUE(app.sound->audioSources[1]->isPlaying());
    EXPECT_FALSE(app.click()->isPlaying());
}

// Player and BgmPlayer share one object, and both the audio source and the clips are assigned
// before the first frame, when playback starts by itself.
struct BgmTestApp : shelltest::ShellApp {
    pl::BgmPlayer* bgm = nullptr;
    pl::AudioPlayer* player = nullptr;
    explicit BgmTestApp(bool withClips = true) {
        pl::Engine::BuildScope scope(engine);
        auto* go = engine.createObject("BGM_Test");
        player = go->add<pl::AudioPlayer>();
        bgm = go->add<pl::BgmPlayer>();
        bgm->audioSource = player;
        if (withClips) bgm->clips = {loader->loadClip("Chant/chant_S1U01"), loader->loadClip("Chant/chant_S2U07")};
    }
};

TEST(BGMTest, PlaysClipZeroAtOnceAndRestartsTheLastClipWhenItEnds) {
    BgmTestApp app;
    // The instance is available before any frame has run.
    EXPECT_EQ(pl::BgmPlayer::instance, app.bgm);
    app.engine.frame();
    EXPECT_EQ(app.player->clip->name, "chant_S1U01");
    // lastPlay counts from one, so clip zero is recorded as 1.
    EXPECT_EQ(app.bgm->lastPlay, 1);

    // The argument counts from one as well. 5 is beyond the two clips and ends up at the last, so
    // lastPlay becomes 2 and not 5.
    app.bgm->playBGM(5);
    EXPECT_EQ(app.player->clip->name, "chant_S2U07");
    EXPECT_EQ(app.bgm->lastPlay, 2);
    EXPECT_FALSE(app.bgm->muted);
    const auto id = app.player->playId();
    // The 2 s clip lasts 120 frames; the one after lets the player notice the end and start it
    // again.
    app.engine.runFrames(121);
    EXPECT_EQ(app.player->playId(), id + 1) << "the 2 s clip ended and started again";
    EXPECT_EQ(app.player->clip->name, "chant_S2U07");

    app.bgm->stopBGM();
    EXPECT_TRUE(app.bgm->muted);
    // A stopped player looks just like one whose clip has ended. These frames show that the
    // automatic restart stays off while muted.
    app.engine.runFrames(10);
    EXPECT_FALSE(app.player->isPlaying());
    app.bgm->playBGM(1);
    EXPECT_EQ(app.player->clip->name, "chant_S1U01");
    EXPECT_EQ(app.bgm->lastPlay, 1);
}

TEST(BGMTest, WithoutClipsItLogsOnceAndPlaysNothing) {
    // Capturing starts before the app is built, so the error counts whether it is logged during
    // construction or in a frame.
    pl::LogCapture logs;
    BgmTestApp app(false);
    app.engine.runFrames(30);
    EXPECT_EQ(logs.errorCount(), 1);
    EXPECT_FALSE(app.player->isPlaying());
    // -1 means that no clip has been played.
    EXPECT_EQ(app.bgm->lastPlay, -1);
}

}  // namespace
