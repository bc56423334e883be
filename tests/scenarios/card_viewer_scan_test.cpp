// The card viewer headless with the frame renderer: the virtual camera shows unit 1's card
// from t = 1 s; the AR object stands on the card on screen, the bar fills in 121 hits and the
// event fires once.
#include <gtest/gtest.h>

#include "arscenes/recognition_choice.h"
#include "arscenes/viewer_rig.h"
#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/card_views.h"

using namespace pl;
using camtest::ViewerRig;

namespace {

bool orange(Color c) { return c.r > 0.85f && c.g > 0.4f && c.g < 0.7f && c.b < 0.25f; }

struct ScanFrames {
    std::int64_t firstHitFrame = -1, doneFrame = -1;
};

ScanFrames scan(ViewerRig& r, double until) {
    ScanFrames run;
    r.viewer->progressDoneEvent.addListener([&] { run.doneFrame = r.engine.frameCount(); });
    while (r.engine.timeExact() < until) {
        r.engine.frame();
        if (run.firstHitFrame < 0 && r.arObjectShown()) run.firstHitFrame = r.engine.frameCount();
    }
    return run;
}

}  // namespace

TEST(CardViewerScenario, TheARObjectStandsOnTheCardAndTheBarFillsInTwoSeconds) {
    ViewerRig r("scan-render", 1280, 720, true);
    r.viewer->fProgressPower = 0.5f;  // the viewer's own rate, with a hit on every screen frame
    // Tipped back a little, as a card on a table faces the camera. Held exactly head-on, the
    // pose of a 4:3 card on the unit square has two mirror solutions and noise picks one.
    r.showCard(1, 1.0, 4.0, CardPose{.tiltX = -8});
    r.show();
    r.runUntilTime(0.9);
    EXPECT_FALSE(r.arObjectShown());
    EXPECT_FALSE(orange(r.renderer->pixel(640, 360)));

    ScanFrames run;
    r.viewer->progressDoneEvent.addListener([&] { run.doneFrame = r.engine.frameCount(); });
    while (!r.arObjectShown() && r.engine.timeExact() < 1.5) r.engine.frame();
    run.firstHitFrame = r.engine.frameCount();
    ASSERT_TRUE(r.arObjectShown());
    // The card (a 4:3 picture one and a half widths away) is centred; the plate covers its middle.
    // The flag stands up from the middle, towards the camera, and hides the plate's far half.
    EXPECT_TRUE(orange(r.renderer->pixel(640, 400))) << "the plate is drawn over the card";
    EXPECT_FALSE(orange(r.renderer->pixel(640, 300))) << "the flag stands in front of it";
    int plate = 0, outside = 0;
    for (int dx = -120; dx <= 120; dx += 40) plate += orange(r.renderer->pixel(640 + dx, 420));
    for (int x = 20; x < 150; x += 10) outside += orange(r.renderer->pixel(x, 360));
    EXPECT_EQ(plate, 7);
    EXPECT_EQ(outside, 0) << "nothing drawn beside the card";

    r.runUntilTime(4.5);
    EXPECT_EQ(r.doneEvents, 1);
    EXPECT_EQ(run.doneFrame - run.firstHitFrame, 120) << "121 hits: 120 steps of 1/120 stay below 1";
    EXPECT_FALSE(r.arObjectShown());
    EXPECT_FALSE(orange(r.renderer->pixel(640, 360)));
}

// The scenes' rate: a webcam's 30 pictures a second fill the bar in two seconds, as the viewer's
// own rate does with a hit on every screen frame.
TEST(CardViewerScenario, AThirtyFramesASecondWebcamFillsTheScenesBarInTwoSeconds) {
    ViewerRig r("scan-30", 1280, 720, false, 30);
    ASSERT_EQ(r.viewer->fProgressPower, kCardHoldProgressPerSecond);
    r.showCard(1, 1.0, 6.0);
    r.show();
    const ScanFrames run = scan(r, 6.0);
    ASSERT_GE(run.firstHitFrame, 0);
    EXPECT_EQ(r.doneEvents, 1);
    EXPECT_EQ(run.doneFrame - run.firstHitFrame, 120);
}

// A demo card at arm's length on the realistic camera, a quarter of the frame's width and off the
// middle: the whole frame's features land on the table; the cycle of zoomed windows finds the
// card and the flow keeps it until the scan is full. Searched afresh every frame it never unlocks.
TEST(CardViewerScenario, ACardHeldFarOffUnlocksThroughTheSearchWindows) {
    struct Run {
        RecognitionMode mode;
        bool unlocks;
    };
    for (const Run& want : {Run{RecognitionMode::Tracked, true}, Run{RecognitionMode::PerFrame, false}}) {
        ViewerRig r("scan-far", 1280, 720, false, 30);
        RecognitionChoice choice{want.mode};
        r.engine.provide<RecognitionChoice>(&choice);
        r.camera->usePreset("webcam");
        CardPose pose = heldPose(*r.camera, 0.25f, 15, {640, 480});
        pose.x = 0.9f * pose.distance / 1.5f;
        pose.y = -0.4f * pose.distance / 1.5f;
        AssetLoader loader{demoPackDir()};
        const PictureRef card = loader.loadPicture("Cards/Step1/unit01");
        ASSERT_TRUE(card) << "the demo pack is built with the program";
        r.step->cardImages[0] = card;
        r.camera->show(*card, 1.0, 10.0, pose);
        r.show();
        int shownFrames = 0;
        while (r.engine.timeExact() < 9.0 && r.doneEvents == 0) {
            r.engine.frame();
            shownFrames += r.arObjectShown();
        }
        EXPECT_EQ(r.doneEvents, want.unlocks ? 1 : 0) << recognitionModeName(want.mode) << " shown " << shownFrames;
    }
}
