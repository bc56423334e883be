#include "arscenes/colouring_rig.h"

#include "platform/core/log.h"
#include "support/fake_course.h"

namespace pl {
namespace {

using colortest::ColouringRig;

TEST(Colouring, ColouredPageIsCapturedOntoEveryRendererOfTheModel) {
    ColouringRig r("coloring_capture");
    r.showPage(true, 2.5, 6.0);
    // Before the page: every missed camera frame lowers the demand by 2, down to 8.
    r.runUntilTime(0.5);
    const int early = r.colouring->matchMinimum;
    EXPECT_LT(early, 80);
    EXPECT_EQ(early % 2, 0);
    r.runUntilTime(2.4);
    EXPECT_EQ(r.colouring->matchMinimum, 8);
    EXPECT_EQ(r.colouring->matchMinimumTextured, 8);
    EXPECT_FALSE(r.holderShown());
    ASSERT_TRUE(r.engine.runUntil([&] { return r.colouring->textureCaptured; }, 300));
    auto* c = r.colouring;
    ASSERT_TRUE(c->finalTexture);
    ASSERT_EQ(c->renderersARObject.size(), 1u);
    for (auto* rend : c->renderersARObject) {
        EXPECT_EQ(rend->material.mainTexture, c->finalTexture);
        EXPECT_TRUE(rend->material.hasProperty("_SmoothnessTextureChannel"));
    }
    EXPECT_TRUE(r.holderShown());
    EXPECT_TRUE(r.modelShown());
    EXPECT_TRUE(c->firstFind);
    EXPECT_EQ(c->matchMinimumTextured, c->matchMinimum);
    EXPECT_LE(c->matchMinimum, Colouring::kMatchCountCap);
    EXPECT_EQ(c->matchCountText->text, std::to_string(c->matchMinimum));
    EXPECT_FALSE(c->colourDifferenceText->text.empty());
    EXPECT_EQ(c->rawDebugFindPattern->texture, c->finalTexture);
    // The cut-out is the coloured page: its red middle patch in the middle.
    Color mid = c->finalTexture->getPixel(240, 180);
    EXPECT_GT(mid.r, 0.8f);
    EXPECT_LT(mid.g, 0.35f);
    // The coloured page is tracked from now on with the lower demand.
    const int framesAtCapture = int(r.engine.frameCount());
    r.runUntilTime(3.0);
    EXPECT_GT(r.engine.frameCount(), framesAtCapture);
    EXPECT_TRUE(r.holderShown());
    EXPECT_FALSE(c->hidePending());
}

TEST(Colouring, CapturedModelKeepsItsColoursThroughShortAndLongLosses) {
    ColouringRig r("coloring_losses");
    r.showPage(true, 0.5, 3.0);
    r.showPage(true, 4.0, 6.0);   // away for 1 s
    r.showPage(true, 8.0, 10.0);  // away for 2 s
    r.runUntilTime(3.0);
    ASSERT_TRUE(r.colouring->textureCaptured);
    auto captured = r.colouring->finalTexture;
    r.runUntilTime(3.95);
    EXPECT_TRUE(r.holderShown());  // 1 s away is less than the 1.5 s hide delay
    r.runUntilTime(5.0);
    EXPECT_TRUE(r.holderShown());
    EXPECT_TRUE(r.modelShown());
    EXPECT_EQ(r.colouring->captures(), 1) << "a short loss keeps the capture";
    EXPECT_EQ(r.colouring->finalTexture, captured);
    // Away from 6 s: hidden 1.5 s after the first missed frame, with firstFind cleared.
    r.runUntilTime(7.4);
    EXPECT_TRUE(r.holderShown());
    r.runUntilTime(7.6);
    EXPECT_FALSE(r.holderShown());
    EXPECT_FALSE(r.colouring->firstFind);
    ASSERT_TRUE(r.engine.runUntil([&] { return r.holderShown(); }, 120));
    EXPECT_GE(r.engine.time(), 8.0f);
    EXPECT_TRUE(r.modelShown());
    // Back after a long loss, the page is scanned afresh (the child may have coloured on) and
    // the model wears the new capture.
    ASSERT_TRUE(r.engine.runUntil([&] { return r.colouring->captures() == 2; }, 60));
    EXPECT_FALSE(r.colouring->scanPending());
    EXPECT_NE(r.colouring->finalTexture, captured);
    for (auto* rend : r.colouring->renderersARObject) EXPECT_EQ(rend->material.mainTexture, r.colouring->finalTexture);
}

TEST(Colouring, MovingTheARCameraTracksButNeverCaptures) {
    ColouringRig r("coloring_move_camera", true, true, true);
    r.showPage(true, 0.5, 3.0);
    Mat4 before = r.rig.view.arCamera->transform().localToWorldMatrix();
    r.runUntilTime(3.0);
    EXPECT_TRUE(r.holderShown());
    EXPECT_FALSE(r.colouring->textureCaptured);
    EXPECT_FALSE(r.colouring->finalTexture);
    EXPECT_FALSE(r.modelShown());
    Mat4 after = r.rig.view.arCamera->transform().localToWorldMatrix();
    EXPECT_GT((after.translation() - before.translation()).length(), 0.1f);
}

TEST(Colouring, MissingAuthoringLogsOneErrorAndShowsTheCameraOnly) {
    for (bool withModel : {false, true}) {
        LogCapture log;
        ColouringRig r(withModel ? "coloring_no_page" : "coloring_no_model", withModel, !withModel);
        r.showPage(true, 0.2, 2.0);
        r.runUntilTime(2.0);
        EXPECT_EQ(log.errorCount(), 1);
        EXPECT_TRUE(log.contains(withModel ? "tex2DColoringPattern" : "goColoringModel"));
        EXPECT_FALSE(r.colouring->patternDetector);
        ASSERT_TRUE(r.colouring->texture);
        EXPECT_GT(r.colouring->texture->version(), 10u);
        EXPECT_FALSE(r.holderShown());
    }
}

TEST(Colouring, StartRestartsTheUnitsChantWithoutForcingItOff) {
    ColouringRig r("coloring_music");
    pltest::FakeCourse course(r.engine);
    course.unit = 1;
    pltest::FakeSounds sounds(r.engine);
    r.engine.runFrames(2);
    ASSERT_TRUE(r.colouring->patternDetector);
    // Restarted once, at the scene's start; not forced, so a chant already playing goes on.
    ASSERT_EQ(sounds.chants.size(), 1u);
    EXPECT_FALSE(sounds.chants[0].force);
}

TEST(Colouring, WithoutTheUnitRecordTheSceneGoesToIntro) {
    Engine engine;
    bool introBuilt = false;
    engine.registerScene("Intro", [&](Engine&) { introBuilt = true; });
    colortest::buildColouringScene(engine, nullptr);
    engine.runFrames(2);
    EXPECT_TRUE(introBuilt);
    EXPECT_EQ(engine.sceneName(), "Intro");
}

TEST(Colouring, FarPoseCheckUsesDistanceThenPlainEulerDifferences) {
    Engine engine;
    auto* o = engine.createObject("holder");
    o->transform.localPosition = {1, 2, 3};
    o->transform.localRotation = Quat::euler(10, 20, 30);
    struct Case {
        Vec3 position;
        Vec3 euler;
        bool far;
    } cases[] = {
        {{1, 2, 3.002f}, {10, 20, 30}, true},    // beyond the distance limit
        {{1, 2, 3.0005f}, {10, 20, 30}, false},  // near, same angles
        {{1, 2, 3}, {100, 110, 35}, false},      // z within 70
        {{1, 2, 3}, {85, 95, 105}, true},        // every angle 75 apart
        {{1, 2, 3}, {10, 355, 300}, false},      // x the same
    };
    for (auto& k : cases) {
        Mat4 m = Mat4::trs(k.position, Quat::euler(k.euler), Vec3::one());
        EXPECT_EQ(Colouring::checkPositionSoFar(o->transform, m, 0.001f), k.far)
            << k.euler.x << " " << k.euler.y << " " << k.euler.z;
    }
    // 359 and 1 degrees are near as turns but 358 apart as plain numbers.
    o->transform.localRotation = Quat::euler(1, 1, 1);
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(359, 359, 359), Vec3::one());
    EXPECT_TRUE(Colouring::checkPositionSoFar(o->transform, m, 0.001f));
}

}  // namespace
}  // namespace pl
