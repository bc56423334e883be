// The look's pieces: the pressed state frame by frame, dressed controls, the icons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <opencv2/imgcodecs.hpp>

#include "app/look/celebration.h"
#include "app/look/icons.h"
#include "app/look/photo_flash.h"
#include "app/look/shake_off.h"
#include "app/look/palette.h"
#include "app/look/press_feedback.h"
#include "app/look/shapes.h"
#include "app/look/text_contrast.h"
#include "app/look/widgets.h"
#include "platform/core/engine.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

using namespace pl;

namespace {

// One 1280 x 720 screen with an empty canvas, built afresh in each test. The renderer and the
// event system are constructed from the engine, so the engine is declared first: members are
// destroyed in reverse order and it outlives both.
struct LookScreen {
    Engine engine;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<EventSystem> events;
    GameObject* canvas = nullptr;
    LookScreen() {
        engine.screen.resize(1280, 720);
        renderer = std::make_unique<FrameRenderer>(engine);
        events = std::make_unique<EventSystem>(engine);
        canvas = engine.createObject("Canvas");
        canvas->add<Canvas>();
    }
    // Builds a plain filled button with a label and then dresses the canvas it hangs on. Dressing
    // comes last because it needs the Button, its image and its label in place; the tests then
    // look at what it added, such as the PressFeedback, the sprite and the icon.
    Button* button(const char* label, Color fill) {
        auto* o = engine.createObject("Button", canvas);
        o->add<RectTransform>()->sizeDelta = {200, 80};
        auto* img = o->add<UIImage>();
        img->color = fill;
        auto* t = engine.createObject("Label", o);
        t->add<RectTransform>()->sizeDelta = {200, 80};
        t->add<UIText>()->text = label;
        auto* b = o->add<Button>();
        look::dressButtons(canvas);
        return b;
    }
};

// Half of 1280 x 720. The helper's buttons are given no position and lie here, so a change of the
// screen size has to change this point too, or the taps miss.
constexpr Vec2 kCentre{640, 360};

}  // namespace

// Times are checked as frame counts at 60 frames a second: 0.05 s down is 3 frames, 0.15 s back is
// 9. A change to either duration or to the engine's step breaks the counts.
TEST(PressedState, ShrinksAndDarkensWhileHeldAndSpringsBackFrameByFrame) {
    LookScreen s;
    Button* b = s.button("Again", look::kWater.fill);
    auto* fb = b->gameObject().get<look::PressFeedback>();
    ASSERT_NE(fb, nullptr) << "a dressed button has the pressed state";
    UIImage* img = b->gameObject().get<UIImage>();
    Transform& t = b->transform();
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    s.engine.frame();

    s.events->pressDown(kCentre);
    EXPECT_TRUE(fb->pressed());
    // Checked before any frame has run, so the darkening has to happen in the press itself. The
    // fill is painted into the sprite, which leaves the image's own colour white at rest; the
    // shade is therefore that of white, not of the water fill.
    EXPECT_EQ(img->color, look::pressedShade(Color::white())) << "darker at once";
    float last = 1;
    for (int f = 1; f <= 3; ++f) {
        s.engine.frame();
        EXPECT_LT(t.localScale.x, last) << "frame " << f;
        last = t.localScale.x;
    }
    EXPECT_FLOAT_EQ(t.localScale.x, 0.92f) << "0.05 s down: 3 frames";
    s.engine.runFrames(30);
    EXPECT_FLOAT_EQ(t.localScale.x, 0.92f) << "stays down while held";
    EXPECT_EQ(clicks, 0);

    s.events->pressUp(kCentre);
    // The click is counted inside pressUp, with no frame in between: the spring back must not
    // delay the button's action.
    EXPECT_EQ(clicks, 1);
    float biggest = 0;
    int frames = 0;
    // Rest means all three at once. The scale alone would not do, since it passes 1 on its way to
    // the overshoot. The comparisons are exact, so the feedback has to end on precisely 1 and
    // white, and the limit of 60 frames turns a near miss into a failure instead of an endless
    // loop.
    while (fb->pressed() || t.localScale.x != 1.0f || img->color != Color::white()) {
        s.engine.frame();
        biggest = std::max(biggest, t.localScale.x);
        ASSERT_LT(++frames, 60) << "never came to rest";
    }
    EXPECT_GT(biggest, 1.0f) << "springs past its size";
    EXPECT_EQ(frames, 9) << "0.15 s back";
    EXPECT_FLOAT_EQ(t.localScale.y, 1.0f);
}

TEST(PressedState, AQuickTapShowsForATenthOfASecondAndAHiddenControlComesBackAtRest) {
    LookScreen s;
    Button* b = s.button("OK", look::kLeaf.fill);
    UIImage* img = b->gameObject().get<UIImage>();
    Transform& t = b->transform();
    s.engine.frame();

    s.events->press(kCentre);  // down and up between two frames
    int darkFrames = 0;
    // 20 frames leave room for the 6 of the shortest showing and the 9 of the way back, so the
    // scale checked after the loop is the one at rest.
    for (int f = 0; f < 20; ++f) {
        s.engine.frame();
        if (img->color != Color::white()) ++darkFrames;
    }
    EXPECT_EQ(darkFrames, 5) << "dark until the 6th frame (0.1 s) after the press";
    EXPECT_FLOAT_EQ(t.localScale.x, 1.0f);

    // The control's own behaviour flips it while pressed (the item drawer's arrow): kept.
    s.events->press(kCentre);
    s.engine.runFrames(2);
    // Written 2 frames after the tap, while the feedback is still driving the scale. The y of -1
    // must survive the return, so the feedback may not simply write back the scale it found when
    // the press began.
    t.localScale = {1, -1, 1};
    s.engine.runFrames(30);
    EXPECT_FLOAT_EQ(t.localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(t.localScale.y, -1.0f);
    // Undoes the flip so that the rounds below start from an upright control.
    t.localScale = {1, 1, 1};

    // Hidden while held, twice: no shrink is kept and none adds up.
    for (int round = 0; round < 2; ++round) {
        s.events->pressDown(kCentre);
        s.engine.runFrames(2);
        // Off and on again with no frame between, so the reset has to come from the switching
        // itself and not from a per-frame update. If a half-shrunk scale were kept as the resting
        // one, the second round would shrink from there and end below 1.
        b->gameObject().setActive(false);
        b->gameObject().setActive(true);
        EXPECT_FLOAT_EQ(t.localScale.x, 1.0f) << round;
        EXPECT_EQ(img->color, Color::white()) << round;
        // The release arrives after the control was hidden and shown again; the 20 frames show
        // that this late release starts no movement that lasts.
        s.events->pressUp(kCentre);
        s.engine.runFrames(20);
        EXPECT_FLOAT_EQ(t.localScale.x, 1.0f) << round;
    }
}

// Each case gives a button an authored colour and expects the palette's nearest kind: blue becomes
// water, amber becomes sun, red becomes berry. The fill is read from the generated picture, the
// ink from the label.
TEST(Dress, RoundedWithClearCornersAndLabelsInTheirFillsInk) {
    LookScreen s;
    struct Case {
        Color authored;
        Color fill, ink;
    } cases[] = {
        {{0.2f, 0.5f, 0.9f, 1}, look::kWater.fill, look::kWater.ink},
        {{0.95f, 0.7f, 0.1f, 1}, look::kSun.fill, look::kSun.ink},
        {{0.85f, 0.15f, 0.15f, 1}, look::kBerry.fill, look::kBerry.ink},
    };
    for (const auto& c : cases) {
        Button* b = s.button("Words", c.authored);
        UIImage* img = b->gameObject().get<UIImage>();
        // Has to stop the test here, as the next line goes through the sprite.
        ASSERT_TRUE(img->sprite);
        const Picture& p = *img->sprite->picture;
        EXPECT_EQ(p.width(), 200);
        EXPECT_EQ(p.height(), 80);
        EXPECT_LT(p.getPixel(0, 0).a, 0.05f) << "a rounded corner";
        EXPECT_LT(p.getPixel(199, 79).a, 0.05f);
        const Color mid = p.getPixel(100, 50);
        EXPECT_NEAR(mid.r, c.fill.r, 0.01f);
        EXPECT_NEAR(mid.b, c.fill.b, 0.01f);
        EXPECT_GT(p.getPixel(100, 2).a, 0.9f) << "the lip below";
        auto* label = b->gameObject().findChild("Label")->get<UIText>();
        EXPECT_EQ(label->color, c.ink);
        EXPECT_GE(look::contrastRatio(c.fill, c.ink), 4.5f);
        EXPECT_NE(b->gameObject().findChild("Icon"), nullptr) << "\"Words\" has its icon";
        // The buttons share one canvas and one place, so the finished one is hidden before the
        // next is made on top of it.
        b->gameObject().setActive(false);
    }
}

TEST(Icons, EveryIconIsDrawnAndNoTwoAreAlike) {
    std::set<std::string> seen;
    // Relies on the icons being numbered from 0 without gaps and on Bubbles being the last. An
    // icon added after Bubbles would not be tested until this bound is moved.
    for (int i = 0; i <= static_cast<int>(look::Icon::Bubbles); ++i) {
        const auto icon = static_cast<look::Icon>(i);
        auto pic = look::iconPicture(icon, 64);
        ASSERT_TRUE(pic && pic->picture) << look::iconName(icon);
        int inked = 0;
        std::string shape;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Only the alpha counts, so two icons with the same outline in different colours
                // are reported as alike. The 4096 marks form one string, and the set refuses a
                // second copy of it.
                const bool on = pic->picture->getPixel(x, y).a > 0.5f;
                inked += on;
                shape.push_back(on ? '#' : '.');
            }
        // Of 4096 pixels, at least 342 and at most 3071 may be inked: 4096 / 12 is 341 in whole
        // numbers, and three quarters is 3072.
        EXPECT_GT(inked, 64 * 64 / 12) << look::iconName(icon) << " is drawn";
        EXPECT_LT(inked, 64 * 64 * 3 / 4) << look::iconName(icon) << " is a shape, not a block";
        EXPECT_TRUE(seen.insert(shape).second) << look::iconName(icon) << " looks like another icon";
    }
}

TEST(LabelContrastMeasure, FaintTextIsFoundClearTextPassesAndTextUnderAVeilIsLeftOut) {
    LookScreen s;
    // Makes a 400 x 80 box with text of the same size on it. The three boxes sit 200 apart, so
    // none covers another and each text is measured against its own background.
    auto label = [&](const char* name, Vec2 pos, Color back, Color ink) {
        auto* o = s.engine.createObject(name, s.canvas);
        o->add<RectTransform>()->sizeDelta = {400, 80};
        o->transform.localPosition = {pos.x, pos.y, 0};
        o->add<UIImage>()->color = back;
        auto* t = s.engine.createObject(std::string(name) + "Text", o);
        t->add<RectTransform>()->sizeDelta = {400, 80};
        auto* text = t->add<UIText>();
        text->text = "Well done";
        text->fontSize = 40;
        text->alignment = TextAnchor::MiddleCenter;
        text->color = ink;
        text->raycastTarget = false;
        return o;
    };
    label("Clear", {0, 200}, look::kCream, look::kInk);
    // By the WCAG formula the greys 150 and 190 come to a ratio of about 1.6, inside the band of
    // 1.0 to 1.8 checked below.
    label("Faint", {0, 0}, look::rgb(150, 150, 150), look::rgb(190, 190, 190));
    GameObject* under = label("Under", {0, -200}, look::kCream, look::kInk);
    s.engine.frame();
    auto find = [](const std::vector<look::TextContrast>& all, const std::string& name) {
        for (const auto& t : all)
            if (t.object == name) return t.ratio;
        // A contrast ratio is never below 1, so -1 can only mean that the text is not in the list.
        return -1.0f;
    };
    auto all = look::measureTextContrast(s.engine);
    EXPECT_GT(find(all, "ClearText"), 10.0f);
    EXPECT_GT(find(all, "FaintText"), 1.0f);
    EXPECT_LT(find(all, "FaintText"), 1.8f);
    EXPECT_GT(find(all, "UnderText"), 10.0f);

    // Created after the labels and stretched over the canvas, so it lies on top of them. Text
    // below it must drop out of the list, not be reported with a ratio dimmed by the veil.
    auto* veil = s.engine.createObject("Veil", s.canvas);
    veil->add<RectTransform>()->stretch();
    veil->add<UIImage>()->color = look::rgb(43, 33, 64, 0.5f);
    s.engine.frame();
    all = look::measureTextContrast(s.engine);
    EXPECT_EQ(find(all, "UnderText"), -1.0f) << "under the popup's veil";
    (void)under;
}

TEST(Feedback, ACelebrationBurstsOnceWhenItsConditionTurnsTrueAndIsGoneInItsTime) {
    LookScreen s;
    bool open = false;
    auto* o = s.engine.createObject("Party", s.canvas);
    o->add<RectTransform>()->stretch();
    auto* party = o->add<look::Celebration>();
    party->when = [&] { return open; };
    s.engine.runFrames(3);
    EXPECT_EQ(party->shownPieces(), 0);
    open = true;
    s.engine.frame();
    EXPECT_EQ(party->shownPieces(), party->pieces);
    // Starts at 1 because the frame that showed the burst counts too: 1.4 s is 84 frames, and 84 +
    // 1 gives the 85 expected.
    int frames = 1;
    while (party->shownPieces() > 0) {
        s.engine.frame();
        ASSERT_LT(++frames, 200);
    }
    EXPECT_EQ(frames, 85) << "1.4 s, then gone";
    s.engine.runFrames(10);
    EXPECT_EQ(party->shownPieces(), 0) << "no second burst while it stays true";
    open = false;
    // The false value gets a frame of its own, so the condition is seen to drop before it turns
    // true again; the burst hangs on the change, not on the value.
    s.engine.frame();
    open = true;
    s.engine.frame();
    EXPECT_EQ(party->shownPieces(), party->pieces) << "a new turn, a new burst";
}

TEST(Feedback, CelebrationPiecesSpinEachTheirOwnWayAndKeepTheirColours) {
    LookScreen s;
    auto* o = s.engine.createObject("Party", s.canvas);
    o->add<RectTransform>()->stretch();
    auto* party = o->add<look::Celebration>();
    party->playSound = false;
    // Fired directly, without a condition, since only the movement and the colours matter here.
    party->burst();
    s.engine.runFrames(12);
    std::vector<float> angles;
    std::set<int> ways;
    for (GameObject* piece : o->children()) angles.push_back(piece->transform.localRotation.eulerAngles().z);
    s.engine.frame();
    // The loop below indexes the children by these angles, so the counts must agree first.
    ASSERT_EQ(angles.size(), static_cast<size_t>(party->pieces));
    for (size_t i = 0; i < angles.size(); ++i) {
        float turned = o->children()[i]->transform.localRotation.eulerAngles().z - angles[i];
        // Takes the short way round the circle: from 355 to 5 degrees the difference is -350,
        // which becomes 10. Without it a wrap past 360 would count as a turn the other way.
        turned = std::remainder(turned, 360.0f);
        EXPECT_GT(std::fabs(turned), 1.0f) << "piece " << i << " turns every frame";
        ways.insert(turned > 0 ? 1 : -1);
    }
    EXPECT_EQ(ways.size(), 2u) << "some turn left, some right";
    // Turned pieces are drawn in their own colours, never the picture's white.
    int white = 0, coloured = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const Color c = s.renderer->pixel(x, y);
            // White is all three channels above 0.9; coloured is a gap of more than 0.3 between
            // the strongest and the weakest, so greys count as neither. The pieces are all the
            // canvas holds.
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            coloured += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f;
        }
    EXPECT_EQ(white, 0);
    EXPECT_GT(coloured, 5000);
}

namespace {

// A bubble as the quiz has it: hidden by its own tap.
struct HidesOnTap : Behaviour, PressHandler {
    // The bubble is gone within the click itself, so it cannot show its own shake. That is why the
    // shake lives on a separate ghost object.
    void onPointerClick(const PressEvent&) override { gameObject().setActive(false); }
};

}  // namespace

TEST(Feedback, AWrongBubbleShakesInItsPlaceARightOneDoesNot) {
    LookScreen s;
    auto* ghostObj = s.engine.createObject("Ghost", s.canvas);
    ghostObj->add<RectTransform>()->sizeDelta = {150, 150};
    auto* shake = ghostObj->add<look::ShakeOff>();
    shake->image = ghostObj->add<UIImage>();
    ghostObj->setActive(false);
    bool right = false;
    auto bubble = [&] {
        auto* b = s.engine.createObject("Bubble", s.canvas);
        b->add<RectTransform>()->sizeDelta = {150, 150};
        b->transform.localPosition = {0, 0, 0};
        b->add<UIImage>()->color = look::kSky;
        b->add<HidesOnTap>();
        auto* w = b->add<look::WrongShake>();
        w->shake = shake;
        // Reads the variable at the time of the tap, which lets the same bubble be wrong first and
        // right later.
        w->isRight = [&](GameObject&) { return right; };
        return b;
    };
    GameObject* b = bubble();
    s.engine.frame();
    s.events->press(kCentre);
    EXPECT_FALSE(b->activeSelf());
    ASSERT_TRUE(ghostObj->activeSelf()) << "the wrong bubble's look-alike";
    EXPECT_EQ(shake->image->color, look::kSky);
    float furthest = 0;
    int frames = 0;
    while (ghostObj->activeSelf()) {
        s.engine.frame();
        // The bubble stands at x 0, so the ghost's x is directly its distance from the bubble's
        // place.
        furthest = std::max(furthest, std::fabs(ghostObj->transform.localPosition.x));
        ASSERT_LT(++frames, 60);
    }
    EXPECT_GT(furthest, 8.0f) << "it shakes";
    // 0.4 s is 24 frames; the ghost is seen to be hidden on the 25th after the tap.
    EXPECT_EQ(frames, 25) << "0.4 s";

    right = true;
    // The tap before hid the bubble, so it has to be shown again before each new try.
    b->setActive(true);
    s.engine.frame();
    s.events->press(kCentre);
    EXPECT_FALSE(ghostObj->activeSelf()) << "a right answer does not shake";

    // Let go off the bubble: no tap; when it later floats away, nothing shakes either.
    right = false;
    b->setActive(true);
    s.engine.frame();
    s.events->pressDown(kCentre);
    // The bubble covers x 565 to 715 and y 285 to 435, so a release at (5, 5) is well outside it.
    // Hiding it afterwards shows that neither a press alone nor a disappearance alone sets off the
    // shake.
    s.events->pressUp({5, 5});
    s.engine.frame();
    b->setActive(false);
    EXPECT_FALSE(ghostObj->activeSelf());
}

TEST(Feedback, ASavedPhotoFlashesAndShowsSmallInTheCorner) {
    LookScreen s;
    const std::string file = testing::TempDir() + "look_photo.png";
    // OpenCV takes rows before columns and blue before red, so this is 160 wide, 90 high and red.
    // Swapped channels on loading would show up in the pixel check at the end.
    cv::imwrite(file, cv::Mat(90, 160, CV_8UC3, cv::Scalar(0, 0, 255)));  // red
    auto* flashObj = s.engine.createObject("Flash", s.canvas);
    flashObj->add<RectTransform>()->stretch();
    auto* flash = flashObj->add<UIImage>();
    auto* thumbObj = s.engine.createObject("Thumb", s.canvas);
    thumbObj->add<RectTransform>()->sizeDelta = {280, 170};
    auto* thumb = thumbObj->add<UIImage>();
    std::string last;
    // The component sits on an object of its own because it switches the flash and the thumbnail
    // off, and must go on running while they are hidden.
    auto* o = s.engine.createObject("Camera");
    auto* shot = o->add<look::PhotoFlash>();
    shot->flash = flash;
    shot->thumbnail = thumb;
    shot->lastPhoto = [&] { return last; };
    s.engine.runFrames(3);
    // The test itself never hides these two; they were created active, so the component has put
    // them away.
    EXPECT_FALSE(flashObj->activeSelf());
    EXPECT_FALSE(thumbObj->activeSelf());

    last = file;
    s.engine.frame();
    ASSERT_TRUE(flashObj->activeSelf());
    float alpha = flash->color.a;
    EXPECT_GT(alpha, 0.8f);
    int frames = 0;
    while (flashObj->activeSelf()) {
        s.engine.frame();
        // On the last frame the flash is hidden, and its alpha need not have fallen further, so
        // only frames that still show it are compared.
        if (flashObj->activeSelf()) {
            EXPECT_LT(flash->color.a, alpha);
        }
        alpha = flash->color.a;
        ASSERT_LT(++frames, 60);
    }
    EXPECT_EQ(frames, 18) << "0.3 s of flash";
    ASSERT_TRUE(thumbObj->activeSelf()) << "then the photo";
    ASSERT_TRUE(thumb->sprite);
    const Color mid = thumb->sprite->picture->getPixel(140, 85);
    EXPECT_GT(mid.r, 0.9f);
    EXPECT_LT(mid.g, 0.1f);
    // 150 of these frames are the 2.5 s. The check is only that the photo is gone after 161
    // frames, not on which frame it goes.
    s.engine.runFrames(9 + 150 + 2);
    EXPECT_FALSE(thumbObj->activeSelf()) << "gone after 2.5 s";
}
