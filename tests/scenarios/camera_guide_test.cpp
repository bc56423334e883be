// The card scan's guidance headless, in frames: the line and the card's picture shown and spoken
// once, said again after ten quiet seconds, hidden while the card is found; another card of the
// step answered within three seconds, while the wanted card's scan keeps its pace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/look/camera_guide.h"
#include "scenarios/menu_viewer_rig.h"
#include "arscenes/wrong_card_watcher.h"
#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/webcam_look.h"

using namespace pl;

namespace {

// The menu's card viewer asking for unit 3, with the demo pack's spoken guidance.
struct GuidedRig : camtest::MenuViewerRig {
    look::CameraGuide* guide = nullptr;
    WrongCardWatcher* watcher = nullptr;
    std::vector<std::string> said;  // the clips the guide's voice started, in order
    std::uint64_t lastPlay = 0;

    explicit GuidedRig(const std::string& name, float fps = 60) : MenuViewerRig(name, 1280, 720, false, fps) {
        loader = std::make_unique<AssetLoader>(demoPackDir());
        engine.provide<AssetLoader>(loader.get());
        store->currentUnit = 3;
        guide = engine.find("CameraGuide", true)->get<look::CameraGuide>();
        watcher = rig.root->get<WrongCardWatcher>();
    }

    void frame() {
        engine.frame();
        if (guide->voice->playId() != lastPlay) {
            lastPlay = guide->voice->playId();
            said.push_back(guide->voice->clip ? guide->voice->clip->name : "");
        }
    }
    void until(double t) {
        while (engine.timeExact() < t - 1e-9) frame();
    }
    bool guideShown() const { return guide->panel->activeInHierarchy(); }
};

}  // namespace

TEST(CameraGuide, TheLineIsSpokenOnceAndAgainAfterTenQuietSecondsAndHidesWhileTheCardIsFound) {
    ASSERT_FALSE(demoPackDir().empty());
    GuidedRig r("guide-line");
    r.showCard(3, 12.0, 20.0, CardPose{.tiltX = -8});
    r.show();
    r.frame();
    r.frame();
    EXPECT_TRUE(r.guideShown());
    EXPECT_EQ(r.guide->text->text, "Show the card for unit 3");
    EXPECT_TRUE(r.guide->picture->gameObject().activeInHierarchy());
    EXPECT_TRUE(r.guide->picture->sprite) << "the card's own picture";
    ASSERT_EQ(r.said, std::vector<std::string>{"show_card03"});

    // Nothing more for ten seconds; then once more, and the panel nods.
    const std::int64_t firstSaid = r.engine.frameCount();
    while (r.said.size() == 1 && r.engine.frameCount() < firstSaid + 700) r.frame();
    EXPECT_EQ(r.engine.frameCount() - firstSaid, 600);
    EXPECT_EQ(r.said, (std::vector<std::string>{"show_card03", "show_card03"}));
    r.frame();
    EXPECT_GT(r.guide->panel->transform.localScale.x, 1.0f);

    // The card found: the prompt goes and says nothing while it is held; after the scan it stays away.
    r.until(12.0);
    while (!r.arObjectShown() && r.engine.timeExact() < 13) r.frame();
    ASSERT_TRUE(r.arObjectShown());
    EXPECT_FALSE(r.guideShown());
    r.until(16.0);
    EXPECT_EQ(r.doneEvents, 1);
    EXPECT_FALSE(r.guideShown());
    EXPECT_EQ(r.said.size(), 2u);
}

TEST(CameraGuide, AWrongCardIsAnsweredWithinThreeSecondsAndTheRightCardUnlocksAsFast) {
    ASSERT_FALSE(demoPackDir().empty());
    struct Scan {
        std::int64_t answered = -1, firstHit = -1, done = -1;
        long searchesWhileHeld = 0;
        std::vector<std::string> said;
    };
    // On the realistic camera, the wanted card (unit 3) from 3.5 s, after unit 4's card or, for
    // comparison, a picture of no card at all; the shots are the same in number, so the camera
    // films both runs alike.
    auto run = [](bool wrongFirst, CardPose pose) {
        GuidedRig r(wrongFirst ? "guide-wrong" : "guide-plain");
        r.camera->look = WebcamLook::webcam();
        r.camera->show(wrongFirst ? camtest::cardMat(100 + 3) : camtest::cardMat(7777), 0.5, 3.5, pose);
        r.showCard(3, 3.5, 8.0, pose);
        Scan s;
        r.viewer->progressDoneEvent.addListener([&] { s.done = r.engine.frameCount(); });
        r.show();
        long searchesAtHit = 0;
        while (r.engine.timeExact() < 5.5) {
            r.frame();
            if (s.answered < 0 && r.guide->shownLine() == "That is the card for unit 4. Find the card for unit 3.")
                s.answered = r.engine.frameCount();
            if (s.firstHit < 0 && r.arObjectShown()) {
                s.firstHit = r.engine.frameCount();
                searchesAtHit = r.watcher->searches();
            }
        }
        s.searchesWhileHeld = r.watcher->searches() - searchesAtHit;
        s.said = r.said;
        return s;
    };
    // Near and tipped, and further off and turned.
    for (CardPose pose :
         {CardPose{.distance = 1.3f, .tiltX = -20}, CardPose{.x = 0.1f, .distance = 2.0f, .tiltY = 25}}) {
        SCOPED_TRACE(testing::Message() << "distance " << pose.distance);
        const Scan wrong = run(true, pose);
        const Scan plain = run(false, pose);

        ASSERT_GE(wrong.answered, 0) << "the wrong card was answered";
        EXPECT_LE(wrong.answered - 30, 180) << "within 3 s of the card coming into view";
        EXPECT_EQ(wrong.said, (std::vector<std::string>{"show_card03", "that_card04", "find_card03"}));
        EXPECT_EQ(plain.answered, -1) << "a picture of no card is no card";
        EXPECT_EQ(plain.said, std::vector<std::string>{"show_card03"});

        ASSERT_GE(plain.firstHit, 0);
        EXPECT_EQ(wrong.firstHit, plain.firstHit) << "the wanted card is found as soon";
        EXPECT_EQ(wrong.done, plain.done) << "and unlocks as soon";
        EXPECT_EQ(wrong.searchesWhileHeld, 0) << "the watcher leaves the frames to the scan while the card is held";
    }
}

// Five sweeps a second; on a 30 fps webcam every step of them is taken on the frames between its
// pictures, so the frames that bring a picture to the scan carry nothing more.
TEST(CameraGuide, TheWatcherSweepsAFewPicturesASecondBetweenTheCamerasPictures) {
    for (float fps : {60.0f, 30.0f}) {
        SCOPED_TRACE(fps);
        GuidedRig r(fps == 60 ? "guide-rate-60" : "guide-rate-30", fps);
        r.show();
        while (!r.watcher->ready() && r.engine.frameCount() < 60) r.frame();
        ASSERT_TRUE(r.watcher->ready()) << "twenty cards trained one a frame";
        const long before = r.watcher->searches();
        r.until(r.engine.timeExact() + 4.0);
        EXPECT_GE(r.watcher->searches() - before, 19);
        EXPECT_LE(r.watcher->searches() - before, 21);
        if (fps == 30) {
            EXPECT_EQ(r.watcher->stepsOnNewPictures(), 0);
        }
    }
}
