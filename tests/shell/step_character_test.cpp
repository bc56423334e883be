// The step record's character built from the character asset it names, on the demo pack.
#include <gtest/gtest.h>

#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "shell/step_character.h"

namespace {

// Counts the pixels that are more than half opaque; each comparison adds 0 or 1.
int drawnPixels(const pl::Picture& p) {
    int n = 0;
    for (const pl::Color& c : p.getPixels()) n += c.a > 0.5f;
    return n;
}

}  // namespace

TEST(StepCharacter, TalksInItsOwnPictureAndGoesWithItsRecord) {
    pl::Engine engine;
    engine.screen.resize(320, 180);
    pl::FrameRenderer renderer(engine);
    pl::AssetLoader loader(pl::demoPackDir());
    auto* step = pl::createStepLevel(engine, loader, 1);
    ASSERT_TRUE(step);
    // Creating the record does not build its character; buildStepCharacter does that and stores
    // the result in the record.
    EXPECT_EQ(step->stepCharacter, nullptr);
    auto* character = pl::buildStepCharacter(engine, loader, *step);
    ASSERT_TRUE(character);
    EXPECT_EQ(step->stepCharacter, character);
    EXPECT_TRUE(character->usesSpriteAnimation);
    EXPECT_EQ(character->unitAnimation.size(), 12u);
    EXPECT_FALSE(character->gameObject().activeSelf()) << "hidden until its first animation";
    const pl::PictureRef picture = pl::stepCharacterPicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 192);
    EXPECT_EQ(picture->height(), 269) << "a portrait view around the square frames";

    // A scene's camera drawing every layer from where scenes look does not see the character.
    auto* sceneCamera = engine.createObject("SceneCamera")->add<pl::Camera>();
    sceneCamera->orthographic = true;
    sceneCamera->orthographicSize = 400;
    sceneCamera->transform().localPosition = {0, 0, -10};
    // Lets the scene settle before the reference picture is read, while the character is still
    // hidden.
    engine.runFrames(2);
    pl::Picture before, after;
    renderer.readPixels(before);
    // The character is activated within the call, but its own picture is drawn only in the next
    // frame, so the pixel checks wait for that.
    step->characterTalkAnim(true);  // step 1: animation 1
    EXPECT_TRUE(character->gameObject().activeSelf());
    engine.frame();
    EXPECT_EQ(character->spriteRenderer->sprite, character->unitAnimation[1].sprites[0]->picture);
    // At least a quarter of a 192 by 192 square, 9216 pixels, must be covered, which rules out an
    // empty picture or a few stray pixels.
    EXPECT_GT(drawnPixels(*picture), 192 * 192 / 4);
    renderer.readPixels(after);
    // Compares the whole screen pixel by pixel: showing the character must not change anything the
    // scene camera draws.
    EXPECT_EQ(after.getPixels(), before.getPixels());

    // The record survives a scene change with its character; its release takes both.
    engine.registerScene("Next", [](pl::Engine&) {});
    engine.loadScene("Next");
    engine.frame();
    EXPECT_EQ(pl::DatabaseStepLevel::instance, step);
    EXPECT_TRUE(engine.find("StepCharacter"));
    step->release();
    // The removal is checked one frame later, once the released objects have gone.
    engine.frame();
    EXPECT_FALSE(engine.find("StepCharacter", true));
    EXPECT_EQ(pl::stepCharacterPicture(), nullptr);
}

// Both records fail, one for want of a name and one because the pack has no such asset. Either way
// the result is null, the record stays without a character, and the single error tells the cases
// apart.
TEST(StepCharacter, ARecordWithoutAReadableCharacterGetsNoneAndOneErrorLine) {
    pl::Engine engine;
    pl::AssetLoader loader(pl::demoPackDir());
    struct Case {
        const char* asset;
        const char* logged;
    };
    for (const Case& c : {Case{"", "names no step character"}, Case{"Character/Step9/character", "Step9"}}) {
        // A new capture for each case, so the count of one does not include the previous case's
        // error.
        pl::LogCapture logs;
        // The record is made by hand instead of through createStepLevel, so that its asset name
        // can be chosen freely.
        auto* step = engine.createObject("DB_StepLevel1")->add<pl::DatabaseStepLevel>();
        step->stepCharacterAsset = c.asset;
        EXPECT_EQ(pl::buildStepCharacter(engine, loader, *step), nullptr) << c.asset;
        EXPECT_EQ(step->stepCharacter, nullptr);
        EXPECT_EQ(logs.errorCount(), 1) << c.asset;
        EXPECT_TRUE(logs.contains(c.logged)) << c.asset;
    }
}
