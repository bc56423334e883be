/*
 * Checks how one scene gives way to another, either at the end of the current frame or after a
 * load spread over many frames. The fixture starts in "Intro" with one object marked to survive,
 * and counters that scene builders and a destroy callback raise. Requests for unknown scenes must
 * leave all this as it was, and asset release goes through registered hooks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using pl::Engine;

// The counter pointer has no check, so it must be set before the object can be destroyed.
struct Gone : pl::Behaviour {
    int* destroyed = nullptr;
    void onDestroyed() override { ++*destroyed; }
};

struct SceneFixture : ::testing::Test {
    Engine engine;
    int destroyed = 0;
    int builds = 0;
    void SetUp() override {
        engine.registerScene("Intro",
                             [this](Engine& e) { e.createObject("intro")->add<Gone>()->destroyed = &destroyed; });
        engine.registerScene("Mainmenu", [this](Engine& e) {
            ++builds;
            e.createObject("menu");
        });
        engine.loadScene("Intro");
        engine.frame();
        // Made after the switch to "Intro" has finished, so it belongs to the running scene and
        // would be lost in the next switch without the call below.
        pl::GameObject* keeper = engine.createObject("progress");
        engine.keepAcrossScenes(keeper);
    }
};

TEST_F(SceneFixture, ImmediateLoadReplacesEverythingButSurvivorsAtTheFrameEnd) {
    ASSERT_NE(engine.find("intro"), nullptr);
    bool seenDuringFrame = false;
    // Looks for the old scene's object from inside a frame, which a check after frame() cannot do.
    struct Probe : pl::Behaviour {
        bool* seen;
        void onFrame() override { *seen = engine().find("intro") != nullptr; }
    };
    engine.createObject("probe")->add<Probe>()->seen = &seenDuringFrame;

    EXPECT_TRUE(engine.loadScene("Mainmenu"));
    // The request alone changes nothing; the name follows at the end of the next frame.
    EXPECT_EQ(engine.sceneName(), "Intro");
    engine.frame();
    EXPECT_TRUE(seenDuringFrame) << "the old scene lives until the frame ends";
    EXPECT_EQ(engine.sceneName(), "Mainmenu");
    EXPECT_EQ(engine.find("intro"), nullptr);
    EXPECT_EQ(engine.find("probe"), nullptr);
    EXPECT_NE(engine.find("progress"), nullptr);
    EXPECT_NE(engine.find("menu"), nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SceneFixture, BackgroundLoadReportsRisingProgressThenDone) {
    engine.asyncLoadFrames = 20;  // a load that takes a while, as a host's may
    auto op = engine.loadSceneAsync("Mainmenu");
    ASSERT_NE(op, nullptr);
    float last = op->progress;
    int frames = 0;
    // The limit of 100 ends the test with a failure instead of a hang if the load never finishes.
    while (!op->isDone && frames < 100) {
        engine.frame();
        ++frames;
        EXPECT_GE(op->progress, last);
        last = op->progress;
        if (!op->isDone) {
            EXPECT_LT(op->progress, 1.0f);
            EXPECT_EQ(engine.sceneName(), "Intro");
        }
    }
    EXPECT_EQ(frames, engine.asyncLoadFrames);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(engine.sceneName(), "Mainmenu");
    // The builder ran once for the whole load, not once for each frame of progress.
    EXPECT_EQ(builds, 1);
}

TEST_F(SceneFixture, UnknownScenesAreLoggedAndNothingChanges) {
    pl::LogCapture logs;
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
    engine.frame();
    EXPECT_EQ(engine.sceneName(), "Intro");
    // One error for each of the two refused calls.
    EXPECT_EQ(logs.errorCount(), 2);
    EXPECT_TRUE(logs.contains("Nowhere"));
}

TEST_F(SceneFixture, UnusedAssetsAreReleasedThroughTheirHooks) {
    int released = 0;
    // The hook counts its own call and reports 3 assets released, which the engine passes on as
    // its result.
    engine.addUnusedAssetRelease([&] { return ++released, 3; });
    EXPECT_EQ(engine.unloadUnusedAssets(), 3);
    engine.collectGarbage();
    // Still 1: collecting garbage does not run the asset hooks.
    EXPECT_EQ(released, 1);
}

}  // namespace
