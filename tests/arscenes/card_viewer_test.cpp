// The card viewer's scan: adaptive match minimum, the hide task, completion, re-arming, the
// card it chooses, and the show/hide component of AR objects.
#include <gtest/gtest.h>

#include "arscenes/delayable_set_active.h"
#include "arscenes/viewer_rig.h"
#include "platform/core/log.h"

using namespace pl;
using camtest::ViewerRig;

namespace {

// matchMinimum after each frame that went through the frame step.
std::vector<int> minChecksOver(ViewerRig& r, int frames) {
    // Engine frames that the viewer did not process add no entry, so the frames before the camera
    // delivers do not shift the sequence the tests compare.
    std::vector<int> seen;
    long processed = r.viewer->framesProcessed();
    for (int i = 0; i < frames; ++i) {
        r.engine.frame();
        if (r.viewer->framesProcessed() != processed) seen.push_back(r.viewer->matchMinimum);
        processed = r.viewer->framesProcessed();
    }
    return seen;
}

}  // namespace

TEST(CardViewer, MatchMinimumRisesOnHitsAndFallsOnMisses) {
    // One rig at a time: the step record is one per process.
    {
        ViewerRig r;
        r.showCard(1, 0, 0.25);
        r.show();
        // Twelve engine frames leave a margin of three for the camera to start; nine entries are
        // needed to see the limit reached and held.
        auto seen = minChecksOver(r, 12);
        ASSERT_GE(seen.size(), 9u);
        // Each hit adds 4 to a start of 20, and the limit is 50: 48 + 4 would be 52 and is cut to
        // 50, where it stays.
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 9),
                  (std::vector<int>{24, 28, 32, 36, 40, 44, 48, 50, 50}));
    }

    ViewerRig m;
    m.show();
    auto seen = minChecksOver(m, 10);
    ASSERT_GE(seen.size(), 7u);
    // Each miss takes 2 off the same start of 20, down to a floor of 8, which the last two entries
    // show being held.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 7), (std::vector<int>{18, 16, 14, 12, 10, 8, 8}));
}

TEST(CardViewer, ACardHiddenUnderASecondKeepsItsProgressAndLongerLosesIt) {
    struct Case {
        double gap;
        bool keeps;
    };
    // The two gaps lie on either side of the one-second hide delay.
    for (Case c : {Case{0.9, true}, Case{1.05, false}}) {
        ViewerRig r;
        r.showCard(1, 0, 0.5);
        r.showCard(1, 0.5 + c.gap, 10);
        r.show();
        r.runUntilTime(0.5);
        const float before = r.viewer->progress();
        EXPECT_GT(before, 0.2f);
        EXPECT_TRUE(r.arObjectShown());
        // Stops one frame before the card returns, so the object's state is still the result of
        // the gap alone.
        r.runUntilTime(0.5 + c.gap - 1.0 / 60);
        EXPECT_EQ(r.arObjectShown(), c.keeps) << c.gap;
        // Compared exactly: while the card is away progress neither grows nor decays, it is either
        // kept whole or set to zero.
        EXPECT_EQ(r.viewer->progress() == before, c.keeps) << c.gap;
        if (!c.keeps) {
            EXPECT_EQ(r.viewer->progress(), 0.0f);
        }
        r.runUntilTime(0.5 + c.gap + 0.2);
        EXPECT_TRUE(r.arObjectShown()) << "the card is back";
        // Kept progress grows past its old value within these 0.2 s. Progress that restarted from
        // zero cannot catch up with what the first 0.5 s had built.
        EXPECT_EQ(r.viewer->progress() > before, c.keeps) << c.gap;
    }
}

TEST(CardViewer, CompletesOnceThenSearchesNoMoreAndKeepsTheObjectHidden) {
    ViewerRig r;
    r.showCard(1, 0, 3.0);
    r.show();
    ASSERT_TRUE(r.engine.runUntil([&] { return r.doneEvents > 0; }, 400));
    EXPECT_TRUE(r.viewer->scanComplete);
    EXPECT_GE(r.viewer->progress(), 1.0f);
    r.runUntilTime(5.0);  // card in view until 3 s, then gone
    EXPECT_EQ(r.doneEvents, 1);
    EXPECT_FALSE(r.arObjectShown());
    EXPECT_EQ(r.viewer->matchMinimum, 50) << "misses after completion would have lowered it";
    // Five seconds at 60 frames a second are about 300 frames; a viewer that stopped when the card
    // left at 3 s would have about 180.
    EXPECT_GT(r.viewer->framesProcessed(), 250) << "frames are still shown";
}

// A unit card's finished scan is handed on with the step and unit it was trained for; a camera
// item's is not a unit's.
TEST(CardViewer, AFinishedUnitCardScanIsHandedOnOnceWithItsStepAndUnit) {
    struct Scans : UnitCardScans {
        std::vector<std::pair<int, int>> seen;
        void unitCardScanned(int step, int unit) override { seen.emplace_back(step, unit); }
    };
    struct Item : CameraItemSelection {
        int selectedItemUnit() const override { return 3; }
    } item;
    for (const bool cameraUnlock : {false, true}) {
        SCOPED_TRACE(cameraUnlock ? "camera item card" : "unit card");
        ViewerRig r;
        Scans scans;
        r.viewer->unitCardScans = &scans;
        r.course.step = 2;
        r.course.unit = 4;
        if (cameraUnlock) {
            r.engine.provide<CameraItemSelection>(&item);
            r.viewer->cameraUnlock = true;
            // The card filmed has to be the one at index 3 of the camera item pictures, since the
            // item's number is used as the index unchanged.
            r.camera->show(camtest::cardMat(500 + 3), 0, 3.0, {});
        } else {
            r.showCard(4, 0, 3.0);
        }
        r.show();
        r.course.unit = 7;  // the scan keeps the card it was armed with
        ASSERT_TRUE(r.engine.runUntil([&] { return r.doneEvents > 0; }, 400));
        // Runs on well past completion, so a scan handed over a second time would show up in the
        // list.
        r.runUntilTime(4.0);
        using Seen = std::vector<std::pair<int, int>>;
        EXPECT_EQ(scans.seen, (cameraUnlock ? Seen{} : Seen{{2, 4}}));
    }
}

TEST(CardViewer, EnablingAgainRearmsTheScanButKeepsTheMatchMinimum) {
    ViewerRig r;
    r.showCard(1, 0, 2.5);
    r.show();
    ASSERT_TRUE(r.engine.runUntil([&] { return r.doneEvents > 0; }, 400));
    EXPECT_EQ(r.viewer->matchMinimum, 50);
    r.root->setActive(false);
    EXPECT_FALSE(r.viewer->frameSource->isInitialized()) << "disabling releases the camera";
    // The card is in view until 2.5 s, so by now it is gone and the new scan opens with misses.
    r.runUntilTime(3.0);
    r.root->setActive(true);
    EXPECT_FALSE(r.viewer->scanComplete);
    EXPECT_EQ(r.viewer->progress(), 0.0f);
    EXPECT_EQ(r.viewer->matchMinimum, 50);
    // Frames may pass before the camera delivers again, so this waits for the first drop, 50 - 2 =
    // 48, rather than counting frames.
    ASSERT_TRUE(r.engine.runUntil([&] { return r.viewer->framesProcessed() > 0 && r.viewer->matchMinimum < 50; }, 10));
    EXPECT_EQ(r.viewer->matchMinimum, 48) << "the first miss of the new scan starts from the kept value";
    r.showCard(1, r.engine.timeExact(), 100);
    ASSERT_TRUE(r.engine.runUntil([&] { return r.doneEvents > 1; }, 400)) << "a second scan completes again";
}

TEST(CardViewer, ScansTheSelectedUnitCardOrCameraItemCard) {
    {
        ViewerRig r;
        r.course.unit = 4;
        r.show();
        // Units count from 1 and pictures from 0, so unit 4 takes index 3. The camera item below
        // is not shifted: item 3 takes index 3.
        EXPECT_EQ(r.viewer->patternTexture, r.step->cardImages[3]);
    }
    {
        // Declared ahead of the rig, so the item is still alive while the rig is being destroyed.
        struct Item : CameraItemSelection {
            int selectedItemUnit() const override { return 3; }
        } item;
        ViewerRig r;
        r.engine.provide<CameraItemSelection>(&item);
        r.viewer->cameraUnlock = true;
        r.show();
        EXPECT_EQ(r.viewer->patternTexture, r.step->cameraUnlockImages[3]);
    }
}

TEST(CardViewer, WithoutAValidSelectionLogsOnceAndScansNothing) {
    struct Case {
        int unit;
        bool dropPicture;
    };
    // A unit below the range, one above it, and a valid unit 3 whose picture, at index 2, is taken
    // away.
    for (Case c : {Case{-1, false}, Case{11, false}, Case{3, true}}) {
        ViewerRig r;
        r.course.unit = c.unit;
        if (c.dropPicture) r.step->cardImages[2] = nullptr;
        // Unit 3's card is in view throughout, so the zero counts come from the refused selection
        // and not from an empty picture.
        r.showCard(3, 0, 10);
        LogCapture log;
        r.show();
        r.engine.runFrames(30);
        EXPECT_EQ(log.count("WebcamAR:"), 1) << c.unit;
        EXPECT_TRUE(log.contains("nothing is scanned"));
        EXPECT_FALSE(r.viewer->frameSource->isInitialized());
        EXPECT_EQ(r.viewer->framesProcessed(), 0);
        EXPECT_FALSE(r.arObjectShown());
    }
}

TEST(DelayableSetActive, HidesAfterTheDelayUnlessShownAgain) {
    Engine engine;
    auto* o = engine.createObject("AR");
    auto* d = o->add<DelayableSetActive>();

    o->setActive(false);
    d->setActive(false, 0.5f);
    EXPECT_FALSE(d->deactivationPending()) << "an inactive object starts no delayed hide";
    EXPECT_FALSE(o->activeSelf());

    d->setActive(true, 0);
    d->setActive(false, 0.5f);
    // One frame short of the delay, so the next single frame pins down the exact moment of the
    // hide.
    engine.runFrames(29);
    EXPECT_TRUE(o->activeSelf());
    engine.runFrames(1);
    EXPECT_FALSE(o->activeSelf()) << "0.5 s is 30 frames";

    d->setActive(true, 0);
    d->setActive(false, 0.5f);
    engine.runFrames(10);
    d->setActive(true, 0);
    EXPECT_FALSE(d->deactivationPending());
    // With the 10 frames before, this makes 50, well past the 30 at which the cancelled hide would
    // have fired.
    engine.runFrames(40);
    EXPECT_TRUE(o->activeSelf()) << "showing again cancelled the delayed hide";

    d->setActive(false, 0);
    EXPECT_FALSE(o->activeSelf());
}

// The viewer trains the chosen card and greys every frame it searches: a frame of exactly the
// card's pixels must give the trained grey bit for bit, whether the card picture is RGBA or
// opaque RGB, and be found.
TEST(CardViewer, AFrameOfTheCardsOwnPixelsHasTheTrainedGrey) {
    const cv::Mat rgba = camtest::cardMat(100);
    for (bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "RGB card" : "RGBA card");
        ViewerRig r;
        auto card = std::make_shared<Picture>();
        if (opaque) {
            cv::Mat rgb;
            cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
            matToPicture(rgb, *card);
        } else {
            matToPicture(rgba, *card);
        }
        r.step->cardImages[0] = card;
        // The camera films nothing but the card's own pixels, filling the frame.
        r.camera->background = rgba;
        // The camera is asked for the card's own size, so no scaling alters the pixels on the way
        // to the grey picture.
        r.viewer->frameSource->requestedWidth = rgba.cols;
        r.viewer->frameSource->requestedHeight = rgba.rows;
        r.show();
        ASSERT_TRUE(r.engine.runUntil([&] { return r.viewer->framesProcessed() > 0; }, 30));
        // Has to stop the test on a mismatch, because cv::norm throws when the two sizes differ.
        ASSERT_EQ(r.viewer->grayMat.size(), r.viewer->pattern.grayImg.size());
        EXPECT_EQ(cv::norm(r.viewer->grayMat, r.viewer->pattern.grayImg, cv::NORM_INF), 0.0);
        EXPECT_TRUE(r.arObjectShown());
    }
}
