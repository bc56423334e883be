/*
 * Runs the small visual helpers frame by frame and checks what they leave on their objects: pooled
 * smoke, a fade, a breathing button, clip events, a hidden debug panel and a paper scanner. Each
 * test has an engine of its own, and where fields must be set before a component starts, the
 * objects are built inside a BuildScope. Time moves by 1/60 s a frame, so frame counts stand for
 * durations and several checks sit right at the frame where a state changes. The scanner tests
 * draw their photo with OpenCV instead of loading one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <opencv2/imgproc.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/animation.h"
#include "platform/media/animator_controller.h"
#include "platform/media/matrix_bridge.h"
#include "platform/ui/graphics.h"
#include "shell/ar_object_animation.h"
#include "shell/bubble_anim_helper.h"
#include "shell/debugger_ui.h"
#include "shell/effect_pool.h"
#include "shell/fade_in_out.h"
#include "shell/image_breath.h"
#include "shell/scanner.h"

namespace {

// A smoke effect whose 0.5 s clip ends by calling onEffectEnd.
pl::EffectPoolObject* smokeTemplate(pl::Engine& engine) {
    // The template is switched off before the scope closes, so it does not start playing. The pool
    // copies it, and the copies are what plays.
    pl::Engine::BuildScope scope(engine);
    auto* go = engine.createObject("Smoke");
    auto* player = go->add<pl::Animation>();
    auto clip = std::make_shared<pl::AnimationClip>();
    clip->name = "smoke";
    clip->length = 0.5f;
    // The event sits at the clip's very end and is matched by this exact string, so the spelling
    // has to stay the same here and in the effect.
    clip->events.push_back({0.5f, "ANIMENVET_EffectEnd"});
    player->addClip(clip);
    auto* animator = go->add<pl::AnimatorController>();
    animator->addParameter("bPlay");
    // Setting bPlay to true is what starts the clip. To play a second time the parameter has to go
    // back first, which the end of the test below relies on.
    animator->addTransition("bPlay", true, "smoke");
    auto* effect = go->add<pl::EffectPoolObject>();
    go->setActive(false);
    return effect;
}

TEST(EffectPool, GrowsByOneCopyWhenAllAreBusyAndReusesItAfterItsEnd) {
    pl::Engine engine;
    auto* pool = engine.createObject("EffectPool")->add<pl::EffectPool>();
    EXPECT_EQ(pl::EffectPool::instance, pool);
    pool->smokeEffectPool.push_back(smokeTemplate(engine));

    // The pool holds just the template, which is not used itself, so the first request already
    // makes a copy at index 1.
    pool->Effect({10, 20, 0});
    ASSERT_EQ(pool->smokeEffectPool.size(), 2u);
    pl::EffectPoolObject* first = pool->smokeEffectPool[1];
    EXPECT_NE(&first->gameObject(), &pool->smokeEffectPool[0]->gameObject());
    EXPECT_EQ(first->gameObject().parent(), nullptr);
    EXPECT_EQ(first->transform().localPosition.x, 10.0f);
    EXPECT_TRUE(first->gameObject().get<pl::Animation>()->isPlaying("smoke"));
    EXPECT_FALSE(pool->smokeEffectPool[0]->gameObject().activeSelf()) << "the template never plays";

    engine.runFrames(10);
    pool->Effect({-5, 0, 0});
    ASSERT_EQ(pool->smokeEffectPool.size(), 3u) << "the first copy is still busy";
    pl::EffectPoolObject* second = pool->smokeEffectPool[2];

    // The first copy has now run 35 frames, about 0.58 s, and is past its 0.5 s clip. The second
    // has run 25 frames, about 0.42 s, and is still busy, so one copy is free for the next
    // request.
    engine.runFrames(25);  // the first copy's clip has ended
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_TRUE(second->gameObject().activeSelf());
    pool->Effect({7, 7, 0});
    // The size stays at 3 because the freed copy is moved to the new place and started again.
    EXPECT_EQ(pool->smokeEffectPool.size(), 3u);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(first->transform().localPosition.x, 7.0f);
    EXPECT_TRUE(first->gameObject().get<pl::Animation>()->isPlaying("smoke")) << "plays again from a fresh parameter";
}

TEST(EffectPool, AnEmptyPoolIsOneLogLine) {
    pl::Engine engine;
    auto* pool = engine.createObject("EffectPool")->add<pl::EffectPool>();
    pl::LogCapture logs;
    pool->Effect({});
    EXPECT_EQ(logs.errorCount(), 1);
    // The one object is the pool's own: with no template to copy, nothing may be created.
    EXPECT_EQ(engine.objects().size(), 1u);
}

TEST(FadeInOut, ReachesFullOpacityOnFrame61ThenClearsAndShowsTheWarning) {
    pl::Engine engine;
    pl::FadeInOut* fade = nullptr;
    pl::UIImage* overlay = nullptr;
    pl::GameObject* popup = nullptr;
    {
        pl::Engine::BuildScope scope(engine);
        overlay = engine.createObject("Overlay")->add<pl::UIImage>();
        overlay->color = {0, 0, 0, 0};
        popup = engine.createObject("WarningPopup");
        popup->setActive(false);
        fade = engine.createObject("Fade")->add<pl::FadeInOut>();
        fade->targetImage = overlay;
        fade->fadeTime = 1;
        fade->warningPopup = popup;
    }
    // What each frame shows: the overlay's alpha and whether the popup is up.
    std::vector<std::pair<float, bool>> shown;
    // The values are taken at render time, so they are what a viewer would see in that frame and
    // not a state in the middle of it.
    engine.setRenderer([&] { shown.emplace_back(overlay->color.a, popup->activeSelf()); });
    // Five frames beyond the 61st are run to see that the fade does not begin again.
    engine.runFrames(66);
    EXPECT_EQ(engine.targetFrameRate, 60);
    EXPECT_NEAR(shown[0].first, 1 / 60.0f, 1e-6);
    // Index 29 is the 30th frame, and 30 steps of 1/60 make half opacity.
    EXPECT_NEAR(shown[29].first, 0.5f, 1e-5);
    // Sixty float steps of 1/60 stay just below 1; the 61st passes it.
    EXPECT_LT(shown[59].first, 1.0f);
    EXPECT_GT(shown[59].first, 0.9999f);
    for (int f = 0; f < 60; ++f) EXPECT_FALSE(shown[f].second) << "frame " << f + 1;
    // The frame that passes 1 also clears the overlay and opens the popup before it is rendered,
    // so the list goes from just under 1 straight to 0.
    EXPECT_EQ(shown[60], std::make_pair(0.0f, true)) << "frame 61";
    EXPECT_EQ(shown[65], std::make_pair(0.0f, true)) << "the fade runs once";
}

TEST(ImageBreath, StepsScaleEachFrameTurnsAtTheEndsAndStopsWhenDisabled) {
    pl::Engine engine;
    auto* go = engine.createObject("Button");
    auto* image = go->add<pl::UIImage>();
    // There is no BuildScope here, so the component starts as soon as it is added. The image has
    // to be on the object by then to be found as the target.
    auto* breath = go->add<pl::ImageBreath>();
    EXPECT_EQ(breath->targetImage, image);
    // One breath in takes 90 steps: x shrinks from 1 to 0.9 while y grows from 1 to 1.1, about
    // 0.0011 a step.
    const float dx = (0.9f - 1) / 90.0f, dy = (1.1f - 1) / 90.0f;
    // The loop takes its first step when enabled, then one at every frame's end.
    EXPECT_FLOAT_EQ(go->transform.localScale.x, 1 + dx);
    EXPECT_FLOAT_EQ(go->transform.localScale.y, 1 + dy);
    engine.frame();
    EXPECT_FLOAT_EQ(go->transform.localScale.y, 1 + 2 * dy);
    // Two steps are already done, one on enabling and one in the frame above. The limits of 200
    // and 400 end the loops below if the direction never turns.
    int frames = 2;
    while (breath->breathingIn() && frames < 200) engine.frame(), ++frames;
    // One frame of slack is left because 90 added float steps may land just short of the end or
    // just past it.
    EXPECT_NEAR(frames, 90, 1);
    EXPECT_GE(go->transform.localScale.y, 1.1f);
    EXPECT_NEAR(go->transform.localScale.x, 0.9f, 1e-4);
    while (!breath->breathingIn() && frames < 400) engine.frame(), ++frames;
    EXPECT_NEAR(frames, 180, 2);
    EXPECT_LE(go->transform.localScale.y, 1.0f);

    breath->setEnabled(false);
    const pl::Vec3 held = go->transform.localScale;
    engine.runFrames(10);
    EXPECT_EQ(go->transform.localScale.y, held.y);
    // Enabled again, exactly one loop runs.
    breath->setEnabled(true);
    engine.frame();
    // Two steps are expected, one on enabling and one at the frame's end. A loop left over from
    // before the disabling would add a third. They go upwards because the breath had just turned
    // at the bottom.
    EXPECT_FLOAT_EQ(go->transform.localScale.y, held.y + 2 * dy);
}

TEST(BubbleAndARObjectAnimation, EventsAndOperationsReachThem) {
    pl::Engine engine;
    pl::Animation *bubblePlayer = nullptr, *arPlayer = nullptr;
    pl::ARObjectAnimation* ar = nullptr;
    {
        pl::Engine::BuildScope scope(engine);
        auto* bubble = engine.createObject("Bubble");
        bubblePlayer = bubble->add<pl::Animation>();
        auto pop = std::make_shared<pl::AnimationClip>();
        pop->name = "pop";
        pop->length = 0.25f;
        pop->events.push_back({0.25f, "ANIMFUNC_BubblePopEnd"});
        bubblePlayer->addClip(pop);
        bubble->add<pl::BubbleAnimHelper>();

        auto* model = engine.createObject("Model");
        arPlayer = model->add<pl::Animation>();
        auto take = std::make_shared<pl::AnimationClip>();
        take->name = "Take 001";
        take->length = 1;
        arPlayer->addClip(take);
        ar = model->add<pl::ARObjectAnimation>();
    }
    bubblePlayer->play("pop");
    // The clip of 0.25 s lasts 15 frames; the 16th makes sure that its end event has come, which
    // switches the bubble off.
    engine.runFrames(16);
    EXPECT_FALSE(bubblePlayer->gameObject().activeSelf());

    EXPECT_EQ(ar->animationMine, arPlayer);
    ar->doAnimation();
    engine.runFrames(30);
    EXPECT_TRUE(arPlayer->isPlaying("Take 001"));
    ar->doAnimation();  // already playing: not restarted
    // 30 and 31 frames make 61, just past the clip's 1 s. Had the second call restarted it, only
    // 31 frames would have played and it would still be running.
    engine.runFrames(31);
    EXPECT_FALSE(arPlayer->isPlaying());
}

TEST(DebuggerUI, AHoldOfFiveSecondsShowsThePanelAndAnEarlierReleaseResets) {
    pl::Engine engine;
    auto* panel = engine.createObject("DebugPanel");
    panel->setActive(false);
    auto* debug = engine.createObject("Debuger")->add<pl::DebuggerUI>();
    debug->debugger = panel;
    debug->state = pl::DebuggerAction::ON;

    debug->onPointerDown({});
    // Three seconds are too short for the panel. The release must bring the count back to 0, or
    // the next hold would need two seconds instead of five.
    engine.runFrames(180);  // 3 s
    debug->onPointerUp({});
    EXPECT_EQ(debug->touchTime, 0.0f);
    EXPECT_FALSE(panel->activeSelf());

    debug->onPointerDown({});
    // 250 fixed steps of 0.02 s add up to just under 5 in float; the 251st passes it, on the
    // 302nd frame of the hold.
    engine.runFrames(301);
    EXPECT_LT(debug->touchTime, 5.0f);
    EXPECT_GT(debug->touchTime, 4.99f);
    EXPECT_FALSE(panel->activeSelf());
    // The count moves in fixed steps of 0.02 s, not in frames. After 301 frames, 5.017 s have
    // passed and step 251, due at 5.02 s, has not run; after 302 frames, 5.033 s have passed and
    // it has.
    engine.frame();
    EXPECT_NEAR(debug->touchTime, 5.02f, 1e-4);
    EXPECT_TRUE(panel->activeSelf());

    // Switched off, a press hides the panel and counts nothing.
    debug->onPointerUp({});
    debug->state = pl::DebuggerAction::Off;
    debug->onPointerDown({});
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(debug->touched());
}

// A white sheet with a dark mark near one corner, turned and placed on a dark green table.
pl::PictureRef sheetPhoto(bool withSheet) {
    // cv::Mat takes rows before columns, so the photo is 640 wide and 480 high. Without the sheet
    // it is one flat colour and has no outline to find.
    cv::Mat m(480, 640, CV_8UC3, cv::Scalar(30, 90, 40));
    if (withSheet) {
        // The corners run around the sheet from the top left. The scanner test repeats these
        // numbers as its expected corners, so both places must change together.
        std::vector<cv::Point> sheet{{180, 70}, {500, 110}, {470, 420}, {140, 390}};
        cv::fillConvexPoly(m, sheet, cv::Scalar(245, 245, 245), cv::LINE_AA);
        cv::circle(m, {300, 250}, 40, cv::Scalar(200, 40, 40), cv::FILLED, cv::LINE_AA);
    }
    auto p = std::make_shared<pl::Picture>();
    pl::matToPicture(m, *p);
    return p;
}

TEST(Scanner, FlattensASheetOnAContrastingBackgroundTo512) {
    pl::Engine engine;
    pl::Scanner* scanner = nullptr;
    {
        pl::Engine::BuildScope scope(engine);
        auto* go = engine.createObject("Scanner");
        scanner = go->add<pl::Scanner>();
        scanner->baseTexture = sheetPhoto(true);
        scanner->sourceRawImage = engine.createObject("Source")->add<pl::UIRawImage>();
        scanner->targetRawImage = engine.createObject("Target")->add<pl::UIRawImage>();
    }
    engine.frame();
    EXPECT_EQ(scanner->sourceRawImage->texture, scanner->baseTexture);
    // Exactly one quad may be found: the round mark on the paper must not count as a second sheet.
    ASSERT_EQ(scanner->quads().size(), 1u);
    for (const cv::Point& corner : scanner->quads()[0]) {
        const cv::Point expected[] = {{180, 70}, {500, 110}, {470, 420}, {140, 390}};
        double nearest = 1e9;
        // Each corner is compared with the nearest expected one, so the test does not depend on
        // where the scanner starts its list or which way round it goes. Six pixels allow for the
        // smoothed edge.
        for (const auto& e : expected) nearest = std::min(nearest, cv::norm(corner - e));
        EXPECT_LT(nearest, 6.0) << corner;
    }
    ASSERT_TRUE(scanner->result());
    const pl::Picture& out = *scanner->result();
    EXPECT_EQ(out.width(), 512);
    EXPECT_EQ(out.height(), 512);
    EXPECT_EQ(out.format(), pl::PictureFormat::RGB24);
    EXPECT_EQ(scanner->targetRawImage->texture, scanner->result());
    // The sheet fills the picture: paper near every corner, the mark in the middle.
    for (auto [x, y] : {std::pair{20, 20}, {491, 20}, {20, 491}, {491, 491}}) {
        pl::Color c = out.getPixel(x, y);
        // The points lie 20 pixels inside the picture, clear of the blurred edge. Paper has green
        // 245/255, about 0.96, and the table 90/255, about 0.35, so a strip of table left in a
        // corner fails here.
        EXPECT_GT(c.g, 0.85f) << x << "," << y;
    }
    // The sheet's diagonals cross near (325, 246), about 26 pixels from the mark's centre and
    // inside its radius of 40, so the middle of the flattened picture falls on the mark.
    pl::Color mid = out.getPixel(256, 256);
    // The mark's red and blue differ by 160/255, about 0.63, while paper has no difference. Taking
    // the absolute value keeps the check free of the channel order.
    EXPECT_GT(std::abs(mid.r - mid.b), 0.5f) << "the mark";
}

TEST(Scanner, APhotoWithoutASheetShowsNothing) {
    pl::Engine engine;
    pl::Scanner* scanner = nullptr;
    {
        pl::Engine::BuildScope scope(engine);
        scanner = engine.createObject("Scanner")->add<pl::Scanner>();
        scanner->baseTexture = sheetPhoto(false);
        // sourceRawImage is left unset here, so the frame also shows that the scanner runs without
        // a view for its input.
        scanner->targetRawImage = engine.createObject("Target")->add<pl::UIRawImage>();
    }
    engine.frame();
    EXPECT_TRUE(scanner->quads().empty());
    EXPECT_FALSE(scanner->result());
    EXPECT_FALSE(scanner->targetRawImage->texture);
}

}  // namespace
