/*
 * Checks how a character picks and shows an animation, in picture-loop mode and in clip mode, and
 * how the manager picks a character by step and an animation by unit. The loop tests build one
 * character in a small engine, record the name of the picture at each render and compare that list
 * with the expected one. The clip test looks at the playing clip and at which child objects are
 * active. Bad indices are tested through captured log errors, along with a check that what was
 * running goes on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/progress_store.h"
#include "shell/kivo_character_animation_controller.h"
#include "shell/kivo_character_manager.h"

namespace {

using pl::KivoCharacterAnimationController;

// The name goes on the UIPicture as well as on the picture inside it, because the tests read it
// back through the renderer's sprite.
pl::UIPictureRef frame(const std::string& name) {
    auto p = std::make_shared<pl::Picture>(2, 2);
    p->name = name;
    return std::make_shared<pl::UIPicture>(pl::UIPicture{name, p});
}

// A frame-loop character whose shown frame is recorded at every render.
struct LoopCharacter {
    // The render callback set in the constructor holds `this`, so a LoopCharacter has to stay
    // where it was built and must not be copied or moved.
    pl::Engine engine;
    KivoCharacterAnimationController* character = nullptr;
    pl::SpriteRenderer* renderer = nullptr;
    std::vector<std::string> shown;
    // frameCounts[a] is the number of pictures in animation a, and a picture is named
    // "animation.picture". So {1, 3} gives "0.0" for animation 0 and "1.0", "1.1", "1.2" for
    // animation 1; a count of 0 gives a loop without pictures.
    explicit LoopCharacter(std::vector<int> frameCounts) {
        {
            pl::Engine::BuildScope scope(engine);
            auto* go = engine.createObject("Cat");
            renderer = go->add<pl::SpriteRenderer>();
            character = go->add<KivoCharacterAnimationController>();
            character->usesSpriteAnimation = true;
            for (size_t a = 0; a < frameCounts.size(); ++a) {
                pl::SpriteAnimation loop;
                for (int f = 0; f < frameCounts[a]; ++f)
                    loop.sprites.push_back(frame(std::to_string(a) + "." + std::to_string(f)));
                character->unitAnimation.push_back(loop);
            }
        }
        // A render without a sprite is recorded as "-", so an empty frame still takes its place in
        // the list and the frame count stays right.
        engine.setRenderer([this] { shown.push_back(renderer->sprite ? renderer->sprite->name : "-"); });
        engine.frame();
        // The first frame is run and its record dropped, so a test's list starts with the first
        // frame it runs itself.
        shown.clear();
    }
};

// Starts an animation from inside a frame instead of between two frames. The target has to be set
// before the next frame runs, as onFrame uses it unchecked.
struct DoAnimationNow : pl::Behaviour {
    KivoCharacterAnimationController* target = nullptr;
    int index = 0;
    bool done = false;
    void onFrame() override {
        // Without the flag the animation would be started again on each frame and the loop would
        // stay at its first picture.
        if (!done) target->doAnimation(index);
        done = true;
    }
};

TEST(CharacterFrameLoop, EachPictureStaysForTwoDisplayFramesAndTheLoopWraps) {
    LoopCharacter c({1, 3});
    EXPECT_EQ(c.renderer->sprite, nullptr) << "the renderer is found on the object";
    auto* trigger = c.engine.createObject("trigger")->add<DoAnimationNow>();
    trigger->target = c.character;
    trigger->index = 1;
    // Three pictures at two frames each take six frames, so frames 7 and 8 show the first picture
    // again.
    c.engine.runFrames(8);
    EXPECT_EQ(c.shown, (std::vector<std::string>{"1.0", "1.0", "1.1", "1.1", "1.2", "1.2", "1.0", "1.0"}));
}

TEST(CharacterFrameLoop, ANewAnimationReplacesTheRunningLoopAtItsFirstFrame) {
    LoopCharacter c({1, 3, 2, 4});
    c.character->doAnimation(1);
    // The handle is taken now because frameLoop() gives the current loop, which is another one
    // after the next doAnimation.
    const pl::TaskHandle loop1 = c.character->frameLoop();
    // Three frames show 1.0, 1.0, 1.1, so the loop is replaced in the middle of a picture. The new
    // loop must still hold its own first picture for two full frames.
    c.engine.runFrames(3);
    EXPECT_EQ(c.shown.back(), "1.1");
    c.character->doAnimation(3);
    EXPECT_FALSE(c.engine.tasks().isRunning(loop1));
    c.shown.clear();
    c.engine.runFrames(4);
    EXPECT_EQ(c.shown, (std::vector<std::string>{"3.0", "3.0", "3.1", "3.1"}));
}

TEST(CharacterFrameLoop, AnInactiveCharacterIsShownAndOddIndicesAreLoggedOnly) {
    LoopCharacter c({2, 0});
    c.character->gameObject().setActive(false);
    // Starting an animation also switches the object on, so a caller need not do it first.
    c.character->doAnimation(0);
    EXPECT_TRUE(c.character->gameObject().activeSelf());
    const pl::TaskHandle loop0 = c.character->frameLoop();
    c.engine.runFrames(2);

    // The capture begins after the valid start, so the one error counted belongs to index 7, which
    // lies beyond the two animations.
    pl::LogCapture logs;
    c.character->doAnimation(7);
    EXPECT_EQ(logs.errorCount(), 1);
    EXPECT_TRUE(c.engine.tasks().isRunning(loop0)) << "a bad index leaves the running loop alone";

    // A loop with no pictures shows nothing and ends.
    c.character->doAnimation(1);
    // The old loop is stopped even though the new animation has nothing to show. The three frames
    // that follow check that the engine runs on in that state.
    EXPECT_FALSE(c.engine.tasks().isRunning(c.character->frameLoop()));
    EXPECT_FALSE(c.engine.tasks().isRunning(loop0));
    c.engine.runFrames(3);
}

// Here usesSpriteAnimation keeps its default, and an index counts the clips in the order they were
// added: 0 is talk, 1 idle, 2 jump.
TEST(CharacterClips, ClipModePlaysTheNamedClipAndShowsItsObjects) {
    pl::Engine engine;
    KivoCharacterAnimationController* character = nullptr;
    pl::Animation* player = nullptr;
    pl::GameObject *hat = nullptr, *ball = nullptr, *wand = nullptr;
    {
        pl::Engine::BuildScope scope(engine);
        auto* go = engine.createObject("Dog");
        player = go->add<pl::Animation>();
        for (const char* n : {"talk", "idle", "jump"}) {
            auto clip = std::make_shared<pl::AnimationClip>();
            clip->name = n;
            clip->loop = true;
            player->addClip(clip);
        }
        hat = engine.createObject("hat", go);
        ball = engine.createObject("ball", go);
        wand = engine.createObject("wand", go);
        character = go->add<KivoCharacterAnimationController>();
        // The objects in disableObject are hidden first, then those in the row of
        // animationActiveObject for the chosen index are shown. Index 2 therefore hides the hat
        // and shows ball and wand, and index 0 brings the hat back.
        character->disableObject = {hat, ball, wand};
        character->animationActiveObject = {{{hat}}, {{}}, {{ball, wand}}};
    }
    EXPECT_EQ(character->animationNames(), (std::vector<std::string>{"talk", "idle", "jump"}));
    character->doAnimation(2);
    EXPECT_TRUE(player->isPlaying("jump"));
    EXPECT_FALSE(hat->activeSelf());
    EXPECT_TRUE(ball->activeSelf());
    EXPECT_TRUE(wand->activeSelf());
    character->doAnimation(0);
    EXPECT_TRUE(player->isPlaying("talk"));
    EXPECT_TRUE(hat->activeSelf());
    EXPECT_FALSE(ball->activeSelf());

    pl::LogCapture logs;
    // Index 3 is one past the last clip. It has to be refused before the hiding step, or the hat
    // would vanish while talk plays on.
    character->doAnimation(3);
    EXPECT_EQ(logs.errorCount(), 1);
    EXPECT_TRUE(player->isPlaying("talk"));
    EXPECT_TRUE(hat->activeSelf()) << "nothing hidden for an animation that is not there";
}

TEST(CharacterManager, TheSelectedStepsCharacterTalksByTheUnitRule) {
    pl::Engine engine;
    auto* store = engine.createObject("DataControlManager")->add<pl::ProgressStore>();
    pl::KivoCharacterManager* manager = nullptr;
    {
        pl::Engine::BuildScope scope(engine);
        auto* managerObject = engine.createObject("KivoCharacterManager");
        manager = managerObject->add<pl::KivoCharacterManager>();
        for (int s = 0; s < 3; ++s) {
            auto* go = engine.createObject("character" + std::to_string(s), managerObject);
            go->add<pl::SpriteRenderer>();
            auto* c = go->add<KivoCharacterAnimationController>();
            c->usesSpriteAnimation = true;
            // Twelve animations are needed because the highest index the cases below expect is 11.
            // One picture each is enough, since its name "character:animation" tells which was
            // chosen.
            for (int a = 0; a < 12; ++a)
                c->unitAnimation.push_back({{frame(std::to_string(s) + ":" + std::to_string(a))}});
            manager->kivoCharacters.push_back(c);
        }
    }
    EXPECT_EQ(pl::KivoCharacterManager::instance, manager);
    // Steps count from 1 and characters from 0, so step 3 shows "2:...". Units 5 and 8 give
    // animation 0 for talking and 10 for idling; units 4, 3 and -1 give 1 and 11, so the change
    // lies between 4 and 5. Unit -1 is the value a fresh store starts with.
    struct Case {
        int step, unit;
        bool talk;
        const char* shows;  // character:animation
    } cases[] = {{3, 5, true, "2:0"}, {3, 5, false, "2:10"}, {3, 4, true, "2:1"}, {3, 4, false, "2:11"},
                 {1, 3, true, "0:1"}, {2, 8, false, "1:10"}, {1, -1, true, "0:1"}};
    for (const Case& c : cases) {
        store->currentStep = c.step;
        store->currentUnit = c.unit;
        manager->characterTalkAnim(c.talk);
        // No frame is run in between: the first picture has to be on the renderer as soon as
        // characterTalkAnim returns.
        auto shown = manager->kivoCharacters[c.step - 1]->spriteRenderer->sprite;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->name, c.shows) << c.step << "/" << c.unit << (c.talk ? " talk" : " idle");
    }
    // With two characters left, step 3 leads to index 2, one past the end, which must be logged
    // and not read.
    manager->kivoCharacters.resize(2);
    store->currentStep = 3;
    pl::LogCapture logs;
    manager->characterTalkAnim(true);
    EXPECT_EQ(logs.errorCount(), 1);
}

}  // namespace
