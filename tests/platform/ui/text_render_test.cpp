/*
 * Draws UI text into a fixture's frame and judges it by counting pixels per colour in chosen
 * blocks; tag parsing is checked first, without drawing. A rendering test places a text with
 * addText, calls frame() and then reads pixels, so a property changed later is visible after
 * another frame(). The blocks are worked out by hand for a 1280 x 720 frame with the text's
 * rectangle centred on (640, 360).
 */
#include <gtest/gtest.h>

#include "platform/ui/rich_text.h"
#include "support/render_fixture.h"

using namespace pl;

namespace {

struct Counts {
    int red = 0, green = 0, white = 0, blue = 0, lit = 0;
};

// Pixels by dominant colour in the block [x0, x1) x [y0, y1).
Counts countColours(const pltest::RenderFixture& f, int x0, int y0, int x1, int y1) {
    Counts c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color p = f.px(x, y);
            // Lit is looser than the colours: a half-bright blue edge pixel (0, 0, 0.5) sums to
            // 0.5 and counts as lit but not as blue, so faint ink outside a rectangle is still
            // noticed.
            if (p.r + p.g + p.b > 0.3f) ++c.lit;
            if (p.r > 0.6f && p.g < 0.3f && p.b < 0.3f) ++c.red;
            if (p.g > 0.6f && p.r < 0.3f && p.b < 0.3f) ++c.green;
            if (p.b > 0.6f && p.r < 0.3f && p.g < 0.3f) ++c.blue;
            if (p.r > 0.6f && p.g > 0.6f && p.b > 0.6f) ++c.white;
        }
    return c;
}

// The rectangle is centred in the frame: {400, 100} covers x 440 to 840 and y 310 to 410. The
// colour keeps its default unless the test sets it on the returned text.
UIText* addText(pltest::RenderFixture& f, const char* s, Vec2 size, TextAnchor a = TextAnchor::MiddleCenter) {
    auto* t = f.uiObject("Text", {0, 0}, size)->add<UIText>();
    t->text = s;
    t->fontSize = 40;
    t->alignment = a;
    return t;
}

}  // namespace

TEST(RichText, ColourTagsSplitRunsAndMalformedTagsStayText) {
    const Color base = Color::white();
    auto runs = parseRichText("I like <color=#FF0000FF>a</color>pples.", base, true);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "I like ");
    EXPECT_EQ(runs[1].text, "a");
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].text, "pples.");
    EXPECT_EQ(runs[2].color, base);
    // Six digits, nesting, a bad colour and rich text off.
    runs = parseRichText("<color=#00FF00>g<color=#0000FF80>b</color>g</color>", base, true);
    // The inner closing tag returns to the enclosing green, not to the base colour, and 0x80 gives
    // an alpha of 128 / 255.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].color.a, 128.0f / 255.0f);
    EXPECT_EQ(runs[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(parseRichText("<color=#XYZ>x</color>", base, true)[0].text, "<color=#XYZ>x");
    EXPECT_EQ(parseRichText("<color=#FF0000FF>x</color>", base, false)[0].text, "<color=#FF0000FF>x</color>");
}

TEST(UITextRender, GlyphsAreDrawnInsideTheRectangleInTheirColour) {
    pltest::RenderFixture f;
    addText(f, "Hello\xE2\x80\xA6", {400, 100})->color = {0, 0, 1, 1};  // with an ellipsis
    f.engine.frame();
    const Counts in = countColours(f, 440, 310, 840, 410);
    EXPECT_GT(in.blue, 200);
    // The rectangle lies within the frame, so equal counts mean that no pixel outside it is lit.
    EXPECT_EQ(in.lit, countColours(f, 0, 0, 1280, 720).lit);  // nothing outside
}

TEST(UITextRender, ColourTagsColourTheirWordsAndAreNotShown) {
    pltest::RenderFixture f;
    addText(f, "<color=#FF0000FF>RED</color> <color=#00FF00FF>GRN</color>", {600, 100});
    f.engine.frame();
    // The 600 px rectangle runs from 340 to 940. Both words have three letters, so the space of
    // the centred line falls near x = 640 and each half holds one word.
    const Counts left = countColours(f, 340, 310, 640, 410), right = countColours(f, 640, 310, 940, 410);
    EXPECT_GT(left.red, 100);
    EXPECT_EQ(left.green, 0);
    EXPECT_GT(right.green, 100);
    EXPECT_EQ(right.red, 0);
    EXPECT_EQ(countColours(f, 0, 0, 1280, 720).white, 0);  // no tag text in the base colour
}

TEST(UITextRender, AlignmentWrappingAndOutline) {
    pltest::RenderFixture f;
    auto* t = addText(f, "left", {600, 200}, TextAnchor::UpperLeft);
    f.engine.frame();
    EXPECT_GT(countColours(f, 340, 260, 500, 320).lit, 50);
    EXPECT_EQ(countColours(f, 640, 260, 940, 460).lit, 0);
    t->alignment = TextAnchor::LowerRight;
    f.engine.frame();
    EXPECT_EQ(countColours(f, 340, 260, 640, 460).lit, 0);
    EXPECT_GT(countColours(f, 780, 400, 940, 460).lit, 50);
    // A line too long for the rectangle wraps onto a second line ("\n" breaks too).
    t->alignment = TextAnchor::UpperLeft;
    t->text = "one two three four five six seven";
    // The rectangle is now x 540 to 740, y 260 to 460; the block checked below starts 50 px down,
    // where a second line of 40 px type has its ink.
    t->gameObject().get<RectTransform>()->sizeDelta = {200, 200};
    f.engine.frame();
    EXPECT_GT(countColours(f, 540, 310, 740, 360).lit, 50);
    t->text = "a\nb";
    f.engine.frame();
    EXPECT_GT(countColours(f, 540, 310, 740, 360).lit, 20);
    // The outline colour rings the glyphs.
    t->text.assign(1, 'O');
    t->color = {1, 0, 0, 1};
    auto* outline = t->gameObject().add<UIOutline>();
    outline->effectColor = {0, 0, 1, 1};
    outline->effectDistance = {2, -2};
    f.engine.frame();
    const Counts c = countColours(f, 540, 260, 740, 460);
    EXPECT_GT(c.red, 30);
    EXPECT_GT(c.blue, 30);
}

TEST(UITextRender, MirroredTextShowsItsInkMirroredInItsRectangle) {
    // Left-aligned, so the ink sits off the centre and a crop that lost its place would show.
    int spans[2][2];
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        pltest::RenderFixture f;
        auto* t = addText(f, "Hello", {400, 100}, TextAnchor::MiddleLeft);
        if (mirrored) t->transform().localScale = {-1, 1, 1};
        f.engine.frame();
        // Starting with lo > hi makes a frame without ink fail the assertion below.
        int lo = 1280, hi = -1;
        for (int y = 310; y < 410; ++y)
            for (int x = 440; x < 840; ++x)
                if (f.px(x, y).r > 0.5f) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        ASSERT_LE(lo, hi);
        spans[mirrored][0] = lo;
        spans[mirrored][1] = hi;
    }
    EXPECT_LT(spans[0][0], 460);  // drawn from the left edge
    // Scaling x by -1 about the centre sends column x to 1279 - x and swaps the ends: ink in 445
    // to 540 would appear in 739 to 834.
    EXPECT_NEAR(spans[1][0], 1279 - spans[0][1], 1);
    EXPECT_NEAR(spans[1][1], 1279 - spans[0][0], 1);
}
