/*
 * Checks how UI images, picture views and screen captures turn into pixels. The fixture supplies
 * an engine, a canvas and a renderer; a test places elements around the canvas centre with y up,
 * runs frame() and samples the screen with y down. Pictures and captures count rows from the
 * bottom, so the capture tests convert between the two directions. Drawing comes before reading: a
 * capture asked for ahead of the first frame is refused, and later ones return what the last frame
 * drew.
 */
#include <gtest/gtest.h>

#include "platform/render/screen_capture.h"
#include "platform/core/log.h"
#include "platform/core/task.h"
#include "support/render_fixture.h"

using namespace pl;
using pltest::near;

namespace {
// Black is what the screen shows where nothing was drawn, so the tests use it to mean empty.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack = Color::black();
}

TEST(UIImageRender, FlatImageFillsExactlyItsRectangle) {
    pltest::RenderFixture f;
    // Centre (740, 310) on screen: x 640..840, y 260..360.
    f.image("Box", {100, 50}, {200, 100}, kRed);
    f.engine.frame();
    // The first and last pixels inside are tested together with their neighbours outside, because
    // the rectangle includes x = 640 but ends before 840. An error of a single pixel in position
    // or size fails one of the six samples.
    EXPECT_TRUE(near(f.px(640, 260), kRed));
    EXPECT_TRUE(near(f.px(839, 359), kRed));
    EXPECT_TRUE(near(f.px(639, 300), kBlack));
    EXPECT_TRUE(near(f.px(840, 300), kBlack));
    EXPECT_TRUE(near(f.px(700, 259), kBlack));
    EXPECT_TRUE(near(f.px(700, 360), kBlack));
}

TEST(UIImageRender, FillAmountCropsPictureAndRectangleFromTheStart) {
    pltest::RenderFixture f;
    // Four columns of different colours over 400 pixels give each column 100, so a sample tells
    // which part of the picture landed there.
    auto pic = std::make_shared<Picture>(4, 2);
    const Color cols[4] = {kRed, kGreen, kBlue, Color::white()};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) pic->setPixel(x, y, cols[x]);
    pic->apply();
    auto* img = f.image("Bar", {0, 0}, {400, 100}, Color::white());
    img->sprite = std::make_shared<UIPicture>(UIPicture{"bar", pic});
    img->type = ImageType::Filled;
    struct Case {
        float fill;
        Color at[4];  // the four 100-pixel columns from x = 440
    } cases[] = {
        {1.0f, {kRed, kGreen, kBlue, Color::white()}},
        {0.5f, {kRed, kGreen, kBlack, kBlack}},
        {0.25f, {kRed, kBlack, kBlack, kBlack}},
        {0.0f, {kBlack, kBlack, kBlack, kBlack}},
    };
    for (const auto& c : cases) {
        // The same image is reused, so each case also shows that a new fill replaces the old one.
        // At 0.5 red and green keep their full width; a picture squeezed into the half would show
        // all four colours in 200 pixels.
        img->fillAmount = c.fill;
        f.engine.frame();
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(near(f.px(440 + 100 * k + 50, 360), c.at[k])) << c.fill << " column " << k;
    }
    // Vertical fill grows from the bottom.
    img->fillMethod = FillMethod::Vertical;
    // The rectangle spans y 310 to 409, so its lower half begins at 360: y = 400 is filled and y =
    // 320 is empty.
    img->fillAmount = 0.5f;
    f.engine.frame();
    EXPECT_TRUE(near(f.px(490, 400), kRed));
    EXPECT_TRUE(near(f.px(490, 320), kBlack));
}

TEST(UIImageRender, ColourAlphaBlendsAndHiddenImagesDrawNothing) {
    pltest::RenderFixture f;
    f.image("Back", {0, 0}, {400, 400}, kBlue);
    auto* veil = f.image("Veil", {0, 0}, {100, 100}, {1, 0, 0, 0.5f});
    auto* off = f.image("Off", {150, 0}, {50, 50}, kGreen);
    auto* hidden = f.image("Hidden", {-150, 0}, {50, 50}, kGreen);
    // Two ways to hide are tested: switching off the component and switching off the whole object.
    // Both would have shown green over the blue back.
    off->setEnabled(false);
    hidden->gameObject().setActive(false);
    f.engine.frame();
    // Half of the red over half of the blue beneath gives 0.5 of each.
    const Color mix = f.px(640, 360);
    EXPECT_NEAR(mix.r, 0.5f, 0.01f);
    EXPECT_NEAR(mix.b, 0.5f, 0.01f);
    EXPECT_TRUE(near(f.px(640 + 150, 360), kBlue));
    EXPECT_TRUE(near(f.px(640 - 150, 360), kBlue));
    (void)veil;
}

TEST(UIImageRender, CanvasScalesReferenceResolutionToScreen) {
    // Match 0 scales by width and match 1 by height: 1920 / 1280 = 1.5, 1920 / 720 = 2.667 and
    // 1080 / 1280 = 0.844. The portrait screen appears with both, so mixing up the two sides would
    // fail.
    struct Case {
        int w, h;
        float match;
        float scale;
    } cases[] = {{1920, 1080, 0, 1.5f}, {1080, 1920, 1, 1920.0f / 720}, {1080, 1920, 0, 1080.0f / 1280}};
    for (const auto& c : cases) {
        pltest::RenderFixture f(c.w, c.h);
        f.canvas->get<Canvas>()->referenceResolution = {1280, 720};
        f.canvas->get<Canvas>()->matchWidthOrHeight = c.match;
        auto* img = f.image("Box", {0, 0}, {100, 100}, kRed);
        // With both anchors and the pivot in the top-left corner, position (0, 0) pins the box to
        // the screen's corner, and its far edge lies at 100 times the scale.
        img->gameObject().get<RectTransform>()->anchorMin = {0, 1};  // top-left corner
        img->gameObject().get<RectTransform>()->anchorMax = {0, 1};
        img->gameObject().get<RectTransform>()->pivot = {0, 1};
        f.engine.frame();
        // Gives 150, 267 and 84. The samples leave the edge pixel itself out, since 266.7 and 84.4
        // end partway through one.
        const int edge = static_cast<int>(std::lround(100 * c.scale));
        EXPECT_TRUE(near(f.px(edge - 2, edge - 2), kRed)) << c.w << "x" << c.h << " match " << c.match;
        EXPECT_TRUE(near(f.px(edge + 1, 0), kBlack)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(f.px(0, edge + 1), kBlack)) << c.w << "x" << c.h;
    }
}

TEST(UIImageRender, MirroredPictureViewShowsThePictureLeftToRight) {
    pltest::RenderFixture f;
    auto pic = std::make_shared<Picture>(2, 1);
    pic->setPixel(0, 0, kRed);
    pic->setPixel(1, 0, kGreen);
    pic->apply();
    auto* view = f.uiObject("View", {0, 0}, {200, 100})->add<UIRawImage>();
    view->texture = pic;
    f.engine.frame();
    EXPECT_TRUE(near(f.px(590, 360), kRed));
    EXPECT_TRUE(near(f.px(690, 360), kGreen));
    // A negative x scale turns the view over about its centre, so it covers the same 540 to 739
    // and the same two samples swap colours.
    view->transform().localScale = {-1, 1, 1};
    f.engine.frame();
    EXPECT_TRUE(near(f.px(590, 360), kGreen));
    EXPECT_TRUE(near(f.px(690, 360), kRed));
    // A picture changed and applied shows on the next frame.
    pic->setPixel(0, 0, kBlue);
    // The view is still mirrored, so texel 0, now blue, appears on the right.
    pic->apply();
    f.engine.frame();
    EXPECT_TRUE(near(f.px(690, 360), kBlue));
}

TEST(UIImageRender, RotatedImageCoversItsTurnedRectangle) {
    pltest::RenderFixture f;
    auto* img = f.image("Turned", {0, 0}, {400, 40}, kRed);
    img->transform().localRotation = Quat::euler(0, 0, 90);
    f.engine.frame();
    // Turned upright, the bar is 40 wide and 400 high. (640, 210) is covered only when it is
    // turned and (790, 360) only when it is not.
    EXPECT_TRUE(near(f.px(640, 360 - 150), kRed));
    EXPECT_TRUE(near(f.px(640 + 150, 360), kBlack));
}

namespace {
// Runs as a task inside the frame. Its result goes through the pointer, so the caller's variable
// must live until the task has finished.
Task captureAtEndOfFrame(UIImage* img, PictureRef* out) {
    img->color = {0, 1, 0, 1};
    // Waiting here lets the frame be drawn with the new colour first. A capture made before this
    // point would not contain it.
    co_await wait::endOfFrame();
    *out = ScreenCapture::captureScreenshotAsPicture(Engine::current());
}
}  // namespace

TEST(ScreenCaptureRender, EndOfFrameCaptureHoldsThatFrameBottomRowFirst) {
    pltest::RenderFixture f;
    // The offset from the centre puts the middle at (50, 50), so the image covers x and y from 0
    // to 99.
    auto* img = f.image("Corner", {-590, 310}, {100, 100}, kRed);  // the top-left 100 x 100
    {
        LogCapture log;
        Picture none(4, 4);
        // No frame has been drawn yet, so there is nothing to read: the call returns false and
        // logs one error.
        EXPECT_FALSE(ScreenCapture::readPixels(f.engine, 0, 0, 4, 4, none, 0, 0));
        EXPECT_EQ(log.errorCount(), 1);
    }
    PictureRef shot;
    auto* holder = f.engine.createObject("Holder")->add<Behaviour>();
    holder->startTask(captureAtEndOfFrame(img, &shot));
    f.engine.frame();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    // Green and not red proves that the capture holds the frame in which the task changed the
    // colour. Row 709 from the bottom is screen row 10.
    EXPECT_TRUE(near(shot->getPixel(10, 719 - 10), kGreen));  // screen (10, 10)
    EXPECT_TRUE(near(shot->getPixel(10, 10), kBlack));
    // A block read from the bottom-left corner upwards.
    Picture block(100, 100, PictureFormat::RGB24);
    // y = 620 is 720 - 100, the lowest row of the square counted from the bottom. The block's (0,
    // 0) is therefore screen (0, 99), and its (99, 99) is screen (99, 0).
    ASSERT_TRUE(ScreenCapture::readPixels(f.engine, 0, 620, 100, 100, block, 0, 0));
    EXPECT_TRUE(near(block.getPixel(0, 0), kGreen));
    EXPECT_TRUE(near(block.getPixel(99, 99), kGreen));
}

// A block partly off the screen or off the picture takes exactly the pixels inside both and
// leaves the rest of the picture as it was.
TEST(ScreenCaptureRender, ABlockPartlyOutsideReadsOnlyWhatLiesInsideBoth) {
    pltest::RenderFixture f(64, 48);
    f.image("A", {-20, 10}, {16, 12}, kRed);
    f.image("B", {12, -8}, {24, 10}, kBlue);
    f.engine.frame();
    Picture screen;
    // A copy of the whole screen serves as the reference against which each partial read is
    // compared.
    f.renderer->readPixels(screen);
    struct Case {
        int x, y, w, h, dx, dy;
    };
    // The blocks overrun in different ways: larger than the picture, starting left of and below
    // the screen, running past its top right, and with a destination left of and below the
    // picture. The last lies wholly off the screen; it copies nothing and still counts as a
    // success.
    const Case cases[] = {{0, 0, 64, 48, 0, 0},    {-5, -3, 20, 10, 0, 0}, {50, 40, 30, 30, 2, 1},
                          {10, 5, 30, 20, -7, -4}, {3, 2, 40, 40, 15, 9},  {70, 0, 5, 5, 0, 0}};
    for (PictureFormat format : {PictureFormat::RGBA32, PictureFormat::RGB24})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " to " << c.dx << ","
                                            << c.dy << " channels " << int(format == PictureFormat::RGBA32 ? 4 : 3));
            Picture block(24, 20, format);
            block.fill({0.5f, 0.5f, 0.5f, 0.5f});
            // The untouched pixels are compared with this copy and not with the fill colour,
            // because a 24-bit picture has no channel for the alpha of 0.5.
            const Picture before = block;
            ASSERT_TRUE(ScreenCapture::readPixels(f.engine, c.x, c.y, c.w, c.h, block, c.dx, c.dy));
            for (int ty = 0; ty < block.height(); ++ty)
                for (int tx = 0; tx < block.width(); ++tx) {
                    // Finds the screen pixel that belongs to a picture pixel. For the block at
                    // (-5, -3) written to (0, 0), pixel (5, 3) takes screen (0, 0), while pixel
                    // (4, 3) would need column -1 and so keeps its grey.
                    const int sx = c.x + tx - c.dx, sy = c.y + ty - c.dy;
                    const bool inside = tx >= c.dx && tx < c.dx + c.w && ty >= c.dy && ty < c.dy + c.h && sx >= 0 &&
                                        sx < 64 && sy >= 0 && sy < 48;
                    const Color want = inside ? screen.getPixel(sx, sy) : before.getPixel(tx, ty);
                    // The tolerance is 0, since a copy involves no blending or scaling.
                    ASSERT_TRUE(near(block.getPixel(tx, ty), want, 0)) << tx << "," << ty;
                }
        }
}

TEST(UIImageRender, TintedHalfClearPicturesBlendOverWhatIsBelowInEitherFormat) {
    for (PictureFormat format : {PictureFormat::RGBA32, PictureFormat::RGB24}) {
        pltest::RenderFixture f;
        f.image("Back", {0, 0}, {400, 400}, kRed);
        auto pic = std::make_shared<Picture>(8, 8, format);
        pic->fill({1, 1, 1, 1});
        pic->setPixel(0, 7, {0, 1, 0, 1});  // the top-left texel
        pic->apply();
        // 160 pixels over 8 texels make 20 each, and the image spans x 560 to 719 and y 280 to
        // 439.
        auto* img = f.image("Veil", {0, 0}, {160, 160}, {1, 1, 0.5f, 0.5f});
        img->sprite = std::make_shared<UIPicture>(UIPicture{"veil", pic});
        f.engine.frame();
        // White tinted to (1, 1, 0.5), half over red; the green texel (20 pixels) at the top left.
        EXPECT_TRUE(near(f.px(640, 360), {1, 0.5f, 0.25f, 1})) << int(format);
        // Green times the tint is (0, 1, 0), and half of that over red gives (0.5, 0.5, 0).
        EXPECT_TRUE(near(f.px(565, 285), {0.5f, 0.5f, 0, 1})) << int(format);
        // The bottom-left texel is white; a picture drawn upside down would show the green one
        // here.
        EXPECT_TRUE(near(f.px(565, 435), {1, 0.5f, 0.25f, 1})) << int(format);
        EXPECT_TRUE(near(f.px(560 - 2, 360), kRed));
    }
}

TEST(UIImageRender, TurnedPiecesOfOnePictureKeepTheirOwnTints) {
    // Confetti: many turned copies of one picture, each its own colour, some half clear.
    pltest::RenderFixture f;
    f.image("Back", {0, 0}, {1280, 720}, kBlack);
    auto pic = pltest::picture(8, 8, Color::white());
    struct Piece {
        float x;
        Color tint, seen;
    };
    // A half-clear blue over the black back is seen as (0, 0, 0.5). The centres are 300 pixels
    // apart and a turned piece reaches at most 85 from its own, so no piece covers another's
    // sample.
    const Piece pieces[] = {{-450, kRed, kRed},
                            {-150, kGreen, kGreen},
                            {150, {0, 0, 1, 0.5f}, {0, 0, 0.5f, 1}},
                            {450, Color::white(), Color::white()}};
    for (const auto& p : pieces) {
        auto* img = f.image("Piece", {p.x, 0}, {120, 120}, p.tint);
        // All pieces share one picture, so a tint kept with the picture and not with the piece
        // would show up as a neighbour's colour.
        img->sprite = std::make_shared<UIPicture>(UIPicture{"piece", pic});
        img->transform().localRotation = Quat::euler(0, 0, 30);
    }
    // Nothing changes before the second frame, so the colours must hold whether or not it is drawn
    // again.
    for (int frame = 0; frame < 2; ++frame) {
        f.engine.frame();
        for (const auto& p : pieces)
            EXPECT_TRUE(near(f.px(640 + static_cast<int>(p.x), 360), p.seen, 4.0f / 255)) << p.x << " frame " << frame;
    }
}
