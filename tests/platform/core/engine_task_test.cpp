/*
 * Tests coroutine tasks, named delayed calls and the engine's clock, all counted in virtual frames
 * of 1/60 s, so no real time passes. A Runner starts tasks that wait for seconds, frames, the end
 * of a frame or another task, and notes the frame on which each resumes. Tasks belong to their
 * behaviour: deactivating its object ends them, and a handle to an ended task stays harmless to
 * use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using pl::Engine;
using pl::Task;

struct Runner : pl::Behaviour {
    std::vector<std::string> log;
    void note(const std::string& s) { log.push_back(s + "@" + std::to_string(pl::Time::frameCount())); }

    // Writes the frame through the pointer after the wait, so the caller's variable must live
    // until the task resumes or ends.
    Task waitSeconds(float s, std::int64_t* resumedAt) {
        co_await pl::wait::seconds(s);
        *resumedAt = pl::Time::frameCount();
    }
    Task endOfFrameTwice() {
        note("begin");
        co_await pl::wait::endOfFrame();
        note("end-of-frame");
        co_await pl::wait::endOfFrame();
        note("end-of-frame");
    }
    Task inner() {
        note("inner");
        co_await pl::wait::frame();
        note("inner done");
    }
    Task outer() {
        co_await inner();
        note("outer done");
    }
    // Has no end of its own; it runs until it is stopped or its object is deactivated, which the
    // tests below rely on.
    Task forever(int* ticks) {
        for (;;) {
            co_await pl::wait::frame();
            ++*ticks;
        }
    }
};

struct Fixture : ::testing::Test {
    Engine engine;
    // These initialisers run in order: the engine exists before the object, and the object before
    // its component.
    pl::GameObject* object = engine.createObject("runner");
    Runner* runner = object->add<Runner>();
};

using EngineTask = Fixture;

TEST_F(EngineTask, SecondWaitsResumeOnTheFirstFrameReachingTheirLength) {
    struct Case {
        float seconds;
        std::int64_t frame;
    };
    // At 60 frames a second, 0.1 s is 6 frames and 0.4 s is 24. A wait of zero still gives up the
    // current frame and resumes on the next.
    for (Case c : {Case{1.0f, 60}, Case{0.1f, 6}, Case{0.4f, 24}, Case{0.0f, 1}}) {
        std::int64_t resumedAt = -1;
        // The engine keeps counting from case to case, so results are measured from here; 70
        // frames leave room for the longest wait of 60.
        const std::int64_t start = engine.frameCount();
        runner->startTask(runner->waitSeconds(c.seconds, &resumedAt));
        engine.runFrames(70);
        EXPECT_EQ(resumedAt - start, c.frame) << c.seconds << " s";
    }
}

TEST_F(EngineTask, TasksRunAtOnceAndAwaitNestedTasks) {
    runner->startTask(runner->outer());
    // startTask runs the body up to its first wait, through the nested task, before any frame has
    // passed.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"inner@0"}));
    engine.frame();
    // The outer task goes on in the same frame in which the inner one ends, with no frame lost
    // between them.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"inner@0", "inner done@1", "outer done@1"}));
}

TEST_F(EngineTask, EndOfFrameWaitsResumeAfterRendering) {
    int renders = 0;
    engine.setRenderer([&] {
        ++renders;
        runner->note("render");
    });
    // One frame runs before the log is cleared, so the task begins at frame 1 and the renderer's
    // total is 3, not 2.
    engine.frame();
    runner->log.clear();
    runner->startTask(runner->endOfFrameTwice());
    engine.runFrames(2);
    // The second wait is made at the end of frame 2 and must not be met by that same moment, so it
    // resumes at the end of frame 3.
    EXPECT_EQ(runner->log,
              (std::vector<std::string>{"begin@1", "render@2", "end-of-frame@2", "render@3", "end-of-frame@3"}));
    EXPECT_EQ(renders, 3);
}

TEST_F(EngineTask, DeactivationEndsTasksAndStaleHandlesStopHarmlessly) {
    int ticks = 0;
    pl::TaskHandle h = runner->startTask(runner->forever(&ticks));
    engine.runFrames(3);
    EXPECT_EQ(ticks, 3);
    object->setActive(false);
    engine.runFrames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(engine.tasks().isRunning(h));
    object->setActive(true);
    engine.runFrames(2);
    EXPECT_EQ(ticks, 3) << "an ended task does not come back with its object";
    // The task ended with the deactivation, so both stops find nothing to do.
    runner->stopTask(h);
    runner->stopTask(h);

    // A new task's handle is never the old one, so the stale stop cannot end it.
    pl::TaskHandle fresh = runner->startTask(runner->forever(&ticks));
    runner->stopTask(h);
    engine.runFrames(2);
    // The 3 earlier ticks plus 2 from the new task, which the stale stop left running.
    EXPECT_EQ(ticks, 5);
    EXPECT_TRUE(engine.tasks().isRunning(fresh));
}

TEST_F(EngineTask, StartingOnAnInactiveObjectIsRefused) {
    object->setActive(false);
    pl::LogCapture logs;
    int ticks = 0;
    pl::TaskHandle h = runner->startTask(runner->forever(&ticks));
    // A refused start still returns a handle, one that is not running, and logs one error.
    EXPECT_FALSE(engine.tasks().isRunning(h));
    EXPECT_EQ(logs.errorCount(), 1);
}

TEST_F(EngineTask, NamedInvokesRunOnTimeAndDieWithTheirOwner) {
    int calls = 0;
    std::int64_t at = -1;
    runner->invoke("ShowHint", 0.5f, [&] {
        ++calls;
        at = engine.frameCount();
    });
    EXPECT_TRUE(runner->isInvoking("ShowHint"));
    engine.runFrames(40);
    EXPECT_EQ(calls, 1);
    // 0.5 s is 30 frames of 1/60 s, counted from frame 0.
    EXPECT_EQ(at, 30);

    runner->invoke("ShowHint", 0.5f, [&] { ++calls; });
    // The owner goes before its 30 frames are over, so the pending call is dropped and calls stays
    // at 1.
    engine.destroy(object);
    engine.runFrames(40);
    EXPECT_EQ(calls, 1);
}

TEST(EngineTime, VirtualClockCountsWholeFramesAndFixedSteps) {
    Engine engine;
    struct Counter : pl::Behaviour {
        int fixed = 0;
        float lastDelta = 0;
        void onFixedStep() override { ++fixed; }
        void onFrame() override { lastDelta = pl::Time::deltaTime(); }
    };
    auto* c = engine.createObject("c")->add<Counter>();
    engine.runFrames(60);
    EXPECT_DOUBLE_EQ(engine.timeExact(), 1.0);
    EXPECT_FLOAT_EQ(c->lastDelta, 1.0f / 60.0f);
    // Fixed steps keep their own pace: 1 s / 0.02 s = 50 steps over 60 frames, so some frames have
    // none.
    EXPECT_EQ(c->fixed, 50) << "0.02 s fixed steps in one second";
}

TEST(EngineRunner, RunUntilStopsAtTheConditionOrTheLimit) {
    Engine engine;
    EXPECT_TRUE(engine.runUntil([&] { return engine.frameCount() == 10; }, 100));
    EXPECT_EQ(engine.frameCount(), 10);
    // A condition that never holds uses up its limit of 5 frames and returns false, which takes
    // the count from 10 to 15.
    EXPECT_FALSE(engine.runUntil([] { return false; }, 5));
    EXPECT_EQ(engine.frameCount(), 15);
}

}  // namespace
