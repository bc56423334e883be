/*
 * Pins down when the engine calls a behaviour and what a copy, an inactive parent or a destroyed
 * object changes about it. A Recorder writes each callback with its frame number into a log owned
 * by the test, and the tests compare that log with the exact order expected. Created and enabled
 * come as soon as an object is live, started waits for the next frame, and destruction waits for
 * the end of the frame. Smaller tests cover transform composition, the single-instance pointer and
 * event listeners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/instance.h"

namespace {

using pl::Engine;
using pl::GameObject;

// Records every callback with the frame it ran on.
struct Recorder : pl::Behaviour {
    PL_COPYABLE(Recorder)
    std::vector<std::string>* out = nullptr;
    const char* tag = "";
    GameObject* target = nullptr;  // a reference into its own tree, remapped on copy

    // Builds lines such as "a:enabled@1": tag, callback, frame. It writes through out without a
    // check, so out must be set before the first callback can come.
    void note(const char* what) {
        std::string line = tag;
        line.append(":").append(what).append("@").append(std::to_string(pl::Time::frameCount()));
        out->push_back(std::move(line));
    }
    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onStarted() override { note("started"); }
    void onFrame() override {
        // Later frames are left out, so the log of frame 3 holds only the copy's end and not the
        // original's ordinary frame callback.
        if (pl::Time::frameCount() <= 2) note("frame");
    }
    void onDisabled() override { note("disabled"); }
    void onDestroyed() override { note("destroyed"); }
    // Swaps target for its counterpart in the copied tree; without this the copy would go on
    // pointing at the original's child.
    void remapReferences(const pl::RefMap& map) override { map.apply(target); }
};

TEST(EngineBehaviour, CallbackOrderForAuthoredAndCopiedObjects) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* original = nullptr;
    // Runs only when the scene switch happens, and the new objects get their callbacks after it
    // returns. That is why "authored" precedes "a:created@1".
    engine.registerScene("Main", [&](Engine& e) {
        original = e.createObject("card");
        auto* child = e.createObject("child", original);
        auto* r = original->add<Recorder>();
        r->out = &log;
        r->tag = "a";
        r->target = child;
        log.push_back("authored");  // fields are set before any callback
    });
    engine.loadScene("Main");
    engine.frame();  // the switch happens at the end of frame 1
    EXPECT_EQ(log, (std::vector<std::string>{"authored", "a:created@1", "a:enabled@1"}));

    engine.frame();
    EXPECT_EQ(log.back(), "a:frame@2");
    // Entry 3 follows the three from frame 1: started comes on the first full frame, ahead of that
    // frame's own callback.
    EXPECT_EQ(log[3], "a:started@2");

    log.clear();
    GameObject* copy = engine.instantiate(*original);
    auto* copied = copy->get<Recorder>();
    ASSERT_NE(copied, nullptr);
    // Too late for the first callbacks: instantiate already ran created and enabled with the
    // copied tag, so those lines read "a:" and only later ones read "b:".
    copied->tag = "b";
    EXPECT_EQ(copied->target, copy->findChild("child")) << "references into the copied tree follow the copy";
    EXPECT_EQ(log, (std::vector<std::string>{"a:created@2", "a:enabled@2"}))
        << "a copy runs created and enabled at once";

    log.clear();
    engine.destroy(copy);
    EXPECT_TRUE(log.empty()) << "destroying waits for the end of the frame";
    engine.frame();
    // There is no "b:started@3": a copy already marked for destruction before its first frame is
    // never started.
    EXPECT_EQ(log, (std::vector<std::string>{"b:disabled@3", "b:destroyed@3"}));
}

TEST(EngineBehaviour, InactiveParentsKeepChildrenOutOfTheScene) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* parent = engine.createObject("parent");
    parent->setActive(false);
    GameObject* child = engine.createObject("child", parent);
    auto* r = child->add<Recorder>();
    r->out = &log;
    r->tag = "c";
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    engine.runFrames(2);
    EXPECT_TRUE(log.empty()) << "no callback while a parent is inactive, not even created";
    // The search from the parent finds the inactive child's component, while the engine-wide
    // search skips it unless passed true.
    EXPECT_EQ(parent->getInChildren<Recorder>(), r);
    EXPECT_EQ(engine.findComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.findComponent<Recorder>(true), r);

    parent->setActive(true);
    // The callbacks run inside setActive, so they carry frame 2, the last frame run; started then
    // waits for frame 3.
    EXPECT_EQ(log, (std::vector<std::string>{"c:created@2", "c:enabled@2"}));
    engine.frame();
    EXPECT_EQ(log.back(), "c:started@3");

    r->setEnabled(false);
    EXPECT_EQ(log.back(), "c:disabled@3");
    // Switching the object off and on must add no line, since the behaviour's own enabled flag is
    // still false.
    parent->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(log.back(), "c:disabled@3") << "a disabled behaviour is not enabled by its object";
}

TEST(EngineBehaviour, TransformsCompose) {
    Engine engine;
    GameObject* parent = engine.createObject("parent");
    GameObject* child = engine.createObject("child", parent);
    parent->transform.localPosition = {1, 2, 3};
    parent->transform.setLocalEulerAngles({0, 90, 0});
    parent->transform.localScale = {2, 2, 2};
    child->transform.localPosition = {0, 0, 1};
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), and adding (1, 2, 3) gives (3, 2, 3).
    pl::Vec3 p = child->transform.position();
    // +z turned 90 degrees about y is +x, doubled by the parent's scale.
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);

    pl::Mat4 m = child->transform.localToWorldMatrix();
    GameObject* other = engine.createObject("other");
    // This object has no parent, so its local values are world values, and splitting the matrix
    // must give back scale 2, angle 90 and x 3.
    other->transform.setLocalFromMatrix(m);
    EXPECT_NEAR(other->transform.localScale.x, 2, 1e-5);
    EXPECT_NEAR(other->transform.localEulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(other->transform.position().x, 3, 1e-5);
}

struct Manager : pl::Behaviour, pl::SingleInstance<Manager> {
    void onCreated() override { claimInstance(this); }
};

TEST(EngineBehaviour, InstanceIsClearedWhenItsObjectIsDestroyed) {
    Engine engine;
    GameObject* o = engine.createObject("manager");
    auto* m = o->add<Manager>();
    // Outside a scene builder, add() on an active object runs onCreated at once, so the instance
    // is claimed before any frame.
    EXPECT_EQ(Manager::instance, m);
    engine.destroy(o);
    // destroy() only marks the object; the pointer stays valid until the frame ends and is then
    // cleared.
    EXPECT_EQ(Manager::instance, m);
    engine.frame();
    EXPECT_EQ(Manager::instance, nullptr);
}

TEST(EngineBehaviour, EventsRunEveryWiredHandler) {
    pl::Event<> done;
    int a = 0, b = 0;
    done.addListener([&] { ++a; });
    done.addListener([&] { ++b; });
    // Invoked twice to show that listeners stay wired after a call.
    done.invoke();
    done.invoke();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

}  // namespace
