/*
 * Runs animation clips through a real engine frame by frame and checks when their events fire,
 * which scale the keys give and when playback ends. The tests put a clip from popClip on an
 * Animation beside a Receiver, advance with runFrames and then read the Receiver's list of call
 * frames. A frame counts as 1/60 s, so a 0.5 s clip lasts 30 frames. The last test starts the clip
 * through an AnimatorController parameter instead of play, and its end event hides the object as a
 * pooled effect would.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/animation.h"
#include "platform/media/animator_controller.h"

namespace {

using namespace pl;

// Counts its operation's calls with the frame they came on; can hide its object, as the
// bubble's pop end does.
struct Receiver : Behaviour, OperationTarget {
    std::vector<std::int64_t> calls;
    bool hideOnEnd = false;
    // Optional and not owned. When set, the end event clears bPlay before the object is hidden, so
    // the next setBool to true is a change again.
    AnimatorController* resetParameter = nullptr;
    bool callOperation(std::string_view name) override {
        // False tells the caller that the operation is not handled here. An event that nobody
        // accepts is logged, which the looping test relies on.
        if (name != "ANIMFUNC_End") return false;
        calls.push_back(engine().frameCount());
        if (resetParameter) resetParameter->setBool("bPlay", false);
        if (hideOnEnd) gameObject().setActive(false);
        return true;
    }
};

// The scale falls from 1 to 0 over the clip while position and rotation stay out of the track. The
// event sits exactly at the end, so it must fire on the frame that also ends playback.
AnimationClipRef popClip(float length = 0.5f) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "pop";
    c->length = length;
    AnimationTrack t;
    t.position = t.rotation = false;
    t.keys = {AnimationKey{0, {}, {}, {1, 1, 1}}, AnimationKey{length, {}, {}, {0, 0, 0}}};
    c->tracks.push_back(t);
    c->events.push_back({length, "ANIMFUNC_End"});
    return c;
}

TEST(Animation, EventsRunTheirOperationOnceAtTheirTimeAndKeysInterpolate) {
    Engine engine;
    GameObject* bubble = engine.createObject("bubble");
    auto* anim = bubble->add<Animation>();
    auto* rx = bubble->add<Receiver>();
    auto clip = popClip();
    // Inserted at the front to keep the events in time order: 0.25 s, then 0.5 s.
    clip->events.insert(clip->events.begin(), AnimationEvent{0.25f, "ANIMFUNC_End"});
    anim->addClip(clip);

    engine.runFrames(3);
    ASSERT_TRUE(anim->play("pop"));
    const auto start = engine.frameCount();
    EXPECT_TRUE(anim->isPlaying("pop"));
    engine.runFrames(15);
    // 15 frames are 0.25 s, half way between the keys, so the scale is 0.5.
    EXPECT_FLOAT_EQ(bubble->transform.localScale.x, 0.5f);
    EXPECT_EQ(rx->calls, (std::vector<std::int64_t>{start + 15}));
    engine.runFrames(14);
    // 29 frames are 0.483 s, just short of the end; the next frame reaches 0.5 s.
    EXPECT_TRUE(anim->isPlaying());
    engine.runFrames(1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(rx->calls, (std::vector<std::int64_t>{start + 15, start + 30}));
    EXPECT_FLOAT_EQ(bubble->transform.localScale.y, 0.0f);
    // One more second shows that a finished clip does not fire its events again.
    engine.runFrames(60);
    EXPECT_EQ(rx->calls.size(), 2u);
}

TEST(Animation, LoopingClipsRepeatTheirEventsAndMissingNamesAreLogged) {
    Engine engine;
    GameObject* o = engine.createObject("talker");
    auto* anim = o->add<Animation>();
    auto* rx = o->add<Receiver>();
    auto clip = popClip(0.2f);
    clip->loop = true;
    anim->addClip(clip);
    anim->play("pop");
    engine.runFrames(60);
    // A lap of 0.2 s takes 12 frames, so the ends fall on frames 12, 24, 36, 48 and 60, the last
    // one included.
    EXPECT_EQ(rx->calls.size(), 5u);
    EXPECT_TRUE(anim->isPlaying());

    LogCapture log;
    EXPECT_FALSE(anim->play("walk"));
    EXPECT_TRUE(log.contains("animation clip not found: walk"));
    auto silent = popClip();
    silent->name = "other";
    silent->events[0].functionName = "ANIMFUNC_Nobody";
    anim->addClip(silent);
    anim->play("other");
    engine.runFrames(30);
    EXPECT_TRUE(log.contains("animation event has no receiver: ANIMFUNC_Nobody"));
}

TEST(AnimatorController, ParameterChangesStartClipsAndAPooledEffectPlaysAgain) {
    Engine engine;
    GameObject* effect = engine.createObject("smoke");
    auto* anim = effect->add<Animation>();
    auto* animator = effect->add<AnimatorController>();
    auto* rx = effect->add<Receiver>();
    anim->addClip(popClip());
    animator->addParameter("bPlay");
    animator->addTransition("bPlay", true, "pop");
    rx->resetParameter = animator;
    rx->hideOnEnd = true;

    animator->setBool("bPlay", true);
    EXPECT_TRUE(anim->isPlaying());
    // The end event runs inside these 30 frames and both resets bPlay and deactivates the effect.
    engine.runFrames(30);
    EXPECT_FALSE(effect->activeSelf()) << "the end event returned it to the pool";
    EXPECT_EQ(rx->calls.size(), 1u);

    effect->setActive(true);
    animator->setBool("bPlay", true);
    engine.runFrames(30);
    EXPECT_EQ(rx->calls.size(), 2u);

    // Without the end event's reset, deactivation still puts the parameter back.
    rx->resetParameter = nullptr;
    effect->setActive(true);
    animator->setBool("bPlay", true);
    engine.runFrames(30);
    EXPECT_FALSE(animator->getBool("bPlay"));
    effect->setActive(true);
    animator->setBool("bPlay", true);
    engine.runFrames(30);
    // Two calls from the earlier rounds and one from each of the last two. The fourth comes only
    // if bPlay had gone back to false in between.
    EXPECT_EQ(rx->calls.size(), 4u);

    LogCapture log;
    animator->setBool("bPop", true);
    EXPECT_TRUE(log.contains("animator parameter does not exist: bPop"));
}

}  // namespace
