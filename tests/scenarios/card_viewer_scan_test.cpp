// The card viewer headless with the frame renderer: the virtual camera shows unit 1's card
// from t = 1 s; the step character stands on the card on screen, the bar fills in 121 hits and
// the event fires once.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "arscenes/card_character.h"
#include "arscenes/recognition_choice.h"
#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/card_views.h"
#include "scenarios/menu_viewer_rig.h"
#include "shell/kivo_character_animation_controller.h"

using namespace pl;
using camtest::MenuViewerRig;

namespace {

bool magenta(Color c) { return c.r > 0.95f && c.g < 0.08f && c.b > 0.95f; }

// A step character whose idle frames are a magenta figure on a clear ground, so that every
// pixel of it on screen can be found.
void giveCharacter(MenuViewerRig& r) {
    Engine::BuildScope scope(r.engine);
    auto* character =
        r.engine.createObject("StepCharacter", &r.step->gameObject())->add<KivoCharacterAnimationController>();
    character->usesSpriteAnimation = true;
    character->unitAnimation.resize(12);
    for (int f = 0; f < 2; ++f) {
        auto p = std::make_shared<Picture>(96, 128);
        p->fill({0, 0, 0, 0});
        for (int y = 4 + 4 * f; y < 124; ++y)
            for (int x = 16; x < 80; ++x) p->setPixel(x, y, {1, 0, 1, 1});
        p->apply();
        character->unitAnimation[10].sprites.push_back(std::make_shared<UIPicture>(UIPicture{"idle", p}));
    }
    r.step->stepCharacter = character;
}

struct Coverage {
    int inside = 0, outside = 0;
};

// The character's pixels against the card's outline on screen: the corners the search found in
// the camera frame, where the display quad shows them.
Coverage characterOnCard(MenuViewerRig& r, float margin) {
    const Camera* view = r.viewer->mainCamera;
    const Mat4 display = r.viewer->transform().localToWorldMatrix();
    const float fw = float(r.viewer->texture->width()), fh = float(r.viewer->texture->height());
    const int w = r.engine.screen.width, h = r.engine.screen.height;
    std::vector<cv::Point2f> quad;
    for (const cv::Point2f& p : r.viewer->patternTrackingInfo.points2d) {
        const Vec3 s = view->worldToScreenPoint(display.multiplyPoint({p.x / fw - 0.5f, 0.5f - p.y / fh, 0}), w, h);
        quad.emplace_back(s.x, s.y);
    }
    Coverage c;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2)
            if (magenta(r.renderer->pixel(x, y)))
                ++(quad.size() == 4 && cv::pointPolygonTest(quad, cv::Point2f(float(x), float(y)), true) >= -margin
                       ? c.inside
                       : c.outside);
    return c;
}

struct ScanFrames {
    std::int64_t firstHitFrame = -1, doneFrame = -1;
};

ScanFrames scan(MenuViewerRig& r, double until) {
    ScanFrames run;
    r.viewer->progressDoneEvent.addListener([&] { run.doneFrame = r.engine.frameCount(); });
    while (r.engine.timeExact() < until) {
        r.engine.frame();
        if (run.firstHitFrame < 0 && r.arObjectShown()) run.firstHitFrame = r.engine.frameCount();
    }
    return run;
}

}  // namespace

TEST(CardViewerScenario, TheCharacterStandsOnTheCardAndTheBarFillsInTwoSeconds) {
    MenuViewerRig r("scan-render", 1280, 720, true);
    giveCharacter(r);
    r.viewer->progressRate = 0.5f;  // the viewer's own rate, with a hit on every screen frame
    // Tipped back a little, as a card on a table faces the camera. Held exactly head-on, the
    // pose of a 4:3 card on the unit square has two mirror solutions and noise picks one.
    r.showCard(1, 1.0, 4.0, CardPose{.tiltX = -8});
    r.show();
    r.runUntilTime(0.9);
    EXPECT_FALSE(r.arObjectShown());
    const Coverage none = characterOnCard(r, 0);
    EXPECT_EQ(none.inside + none.outside, 0) << "no character without the card";

    ScanFrames run;
    r.viewer->progressDoneEvent.addListener([&] { run.doneFrame = r.engine.frameCount(); });
    while (!r.arObjectShown() && r.engine.timeExact() < 1.5) r.engine.frame();
    run.firstHitFrame = r.engine.frameCount();
    ASSERT_TRUE(r.arObjectShown());
    // It pops up: small on the first frame, past its size, then at rest.
    auto* character = r.viewer->arObject->get<CardCharacter>();
    ASSERT_TRUE(character);
    float largest = 0;
    EXPECT_LT(character->popScale(), 0.5f);
    for (int f = 0; f < 30; ++f, r.engine.frame()) largest = std::max(largest, character->popScale());
    EXPECT_GT(largest, 1.05f);
    EXPECT_EQ(character->popScale(), 1.0f);
    // It stands on the card: all of it inside the card's outline on screen, and not a speck.
    const Coverage seen = characterOnCard(r, 2);
    EXPECT_GT(seen.inside, 2000) << "a quarter-pixel sample of a figure about 150 pixels tall";
    EXPECT_EQ(seen.outside, 0);
    // It idles: over one bob the figure rises and comes down again.
    float low = 1e9f, high = -1e9f;
    for (int f = 0; f < 84; ++f, r.engine.frame()) {
        const float y = character->figure()->transform.localPosition.y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_GT(high - low, 0.01f);

    r.runUntilTime(4.5);
    EXPECT_EQ(r.doneEvents, 1);
    EXPECT_EQ(run.doneFrame - run.firstHitFrame, 120) << "121 hits: 120 steps of 1/120 stay below 1";
    EXPECT_FALSE(r.arObjectShown());
    const Coverage after = characterOnCard(r, 0);
    EXPECT_EQ(after.inside + after.outside, 0) << "no character once the scan is complete";
}

// Near and far, tipped and turned: the character is drawn on the card and nowhere else.
TEST(CardViewerScenario, TheCharacterStaysOnTheCardAsItMovesAndTilts) {
    const CardPose poses[] = {{.distance = 1.1f, .tiltX = -25},
                              {.x = 0.15f, .distance = 2.2f, .tiltX = -8},
                              {.distance = 1.4f, .tiltX = -10, .tiltY = 35},
                              {.y = -0.1f, .distance = 1.6f, .tiltX = 30, .roll = 20}};
    for (const CardPose& pose : poses) {
        SCOPED_TRACE(testing::Message() << "distance " << pose.distance << " tilt " << pose.tiltX << "/" << pose.tiltY);
        MenuViewerRig r("scan-poses", 1280, 720, true);
        giveCharacter(r);
        r.showCard(1, 0.5, 3.0, pose);
        r.show();
        r.runUntilTime(0.5);
        while (!r.arObjectShown() && r.engine.timeExact() < 1.5) r.engine.frame();
        ASSERT_TRUE(r.arObjectShown());
        r.runUntilTime(r.engine.timeExact() + 0.5);
        ASSERT_TRUE(r.arObjectShown());
        const Coverage seen = characterOnCard(r, 2);
        EXPECT_GT(seen.inside, 200);
        EXPECT_EQ(seen.outside, 0);
    }
}

// The scenes' rate: a webcam's 30 pictures a second fill the bar in two seconds, as the viewer's
// own rate does with a hit on every screen frame.
TEST(CardViewerScenario, AThirtyFramesASecondWebcamFillsTheScenesBarInTwoSeconds) {
    MenuViewerRig r("scan-30", 1280, 720, false, 30);
    ASSERT_EQ(r.viewer->progressRate, kCardHoldProgressPerSecond);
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
        MenuViewerRig r("scan-far", 1280, 720, false, 30);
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
