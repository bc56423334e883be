// Draws the app's palette and controls, headless, into one PNG: look_sheet OUT.png
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "app/look/backdrop.h"
#include "app/look/card_picture.h"
#include "app/look/icons.h"
#include "app/look/palette.h"
#include "app/look/shapes.h"
#include "app/look/widgets.h"
#include "platform/core/engine.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

using namespace pl;

namespace {

// Adds a centred label under the parent. The position is relative to that parent, so a button's
// own label sits at {0, 0}.
UIText* text(Engine& e, GameObject* parent, Vec2 pos, Vec2 size, const std::string& s, int fontSize, Color c) {
    auto* o = e.createObject("Label", parent);
    o->add<RectTransform>()->sizeDelta = size;
    o->transform.localPosition = {pos.x, pos.y, 0};
    auto* t = o->add<UIText>();
    t->text = s;
    t->fontSize = fontSize;
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

// Returns the button's image rather than its object, so the caller can restyle it afterwards, as
// the pressed sample does.
UIImage* button(Engine& e, GameObject* parent, Vec2 pos, Vec2 size, const std::string& label, look::Tone tone) {
    auto* o = e.createObject("Button", parent);
    o->add<RectTransform>()->sizeDelta = size;
    o->transform.localPosition = {pos.x, pos.y, 0};
    auto* img = o->add<UIImage>();
    img->color = tone.fill;
    // The font size follows the height and is cut to a whole number: a button 70 high gets 29, one
    // 80 high gets 33.
    text(e, o, {0, 0}, size, label, static_cast<int>(size.y * 0.42f), tone.ink);
    o->add<Button>();
    // Comes last, when the object already has its image, label and Button.
    look::dressButtons(o);
    return img;
}

// A card-like picture for the tiles: stripes and a round face.
PictureRef sampleCard() {
    // 300 rows by 400 columns, so the picture is wider than the square tiles that frame it.
    cv::Mat m(300, 400, CV_8UC4, cv::Scalar(255, 246, 229, 255));
    // The centres run from x 30 to 393 over three rows. The colour steps stay within a byte: at i
    // = 11 they give 244 and 123. The last circle is cut off by the right edge.
    for (int i = 0; i < 12; ++i)
        cv::circle(m, {30 + 33 * i, 40 + (i % 3) * 100}, 22, cv::Scalar(79 + 15 * i, 179, 255 - 12 * i, 255),
                   cv::FILLED, cv::LINE_AA);
    cv::circle(m, {200, 160}, 70, cv::Scalar(240, 150, 80, 255), cv::FILLED, cv::LINE_AA);
    auto p = std::make_shared<Picture>();
    matToPicture(m, *p);
    p->name = "SampleCard";
    return p;
}

}  // namespace

// Builds the sheet as one scene under a canvas, runs a single frame and saves its pixels. Returns
// 2 for wrong arguments and 1 when the picture cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: look_sheet OUT.png\n");
        return 2;
    }
    Engine e;
    // The same size as the canvas's reference resolution below; change both together, since the
    // positions are laid out for it.
    e.screen.resize(1280, 900);
    FrameRenderer renderer(e);
    auto* canvas = e.createObject("Canvas");
    canvas->add<Canvas>()->referenceResolution = {1280, 900};
    auto* back = e.createObject("Backdrop", canvas);
    back->add<RectTransform>()->stretch();
    back->add<UIImage>()->sprite = look::backdropPicture(look::Backdrop::Sky);

    // Vertical positions run from 405 here down to -395 at the last caption, inside the 450 units
    // on either side of zero.
    text(e, canvas, {0, 405}, {1200, 50}, "pagelens: palette and controls", 36, look::kInk);

    struct Swatch {
        const char* name;
        look::Tone tone;
    } swatches[] = {{"Sun", look::kSun},     {"Leaf", look::kLeaf},   {"Water", look::kWater}, {"Berry", look::kBerry},
                    {"Grape", look::kGrape}, {"Cloud", look::kCloud}, {"Dusk", look::kDusk}};
    // Seven swatches at a pitch of 170 are centred from -510 to 510, so the row is symmetric;
    // another tone needs a new start and a new loop bound.
    for (int i = 0; i < 7; ++i) {
        const Swatch& s = swatches[i];
        auto* p = look::panel(e, s.name, canvas, {-510.0f + 170.0f * i, 300}, {150, 110}, s.tone, 20);
        char ratio[32];
        // The fill's alpha is replaced by 1, so the printed ratio is that of the ink on an opaque
        // fill.
        std::snprintf(ratio, sizeof ratio, "%.1f:1",
                      look::contrastRatio({s.tone.fill.r, s.tone.fill.g, s.tone.fill.b, 1}, s.tone.ink));
        text(e, &p->gameObject(), {0, 18}, {140, 40}, s.name, 30, s.tone.ink);
        text(e, &p->gameObject(), {0, -24}, {140, 30}, ratio, 22, s.tone.ink);
    }

    // Labels and tones are paired by index, so both arrays and the loop's 7 must change together.
    const char* labels[] = {"Home", "Back", "Again", "Say", "Words", "OK", "Play"};
    const look::Tone tones[] = {look::kCloud, look::kCloud, look::kWater, look::kWater,
                                look::kSun,   look::kLeaf,  look::kSun};
    for (int i = 0; i < 7; ++i) button(e, canvas, {-510.0f + 170.0f * i, 165}, {164, 70}, labels[i], tones[i]);

    // Relies on Heart being the last icon and on the values running from 0 without gaps; an icon
    // added after it would not be drawn. At a pitch of 56 the 22nd icon is centred at 588, and a
    // 23rd would be at 644, beyond the half width of 640.
    for (int i = 0; i <= static_cast<int>(look::Icon::Heart); ++i) {
        const auto icon = static_cast<look::Icon>(i);
        const float x = -588.0f + 56.0f * i;
        look::icon(e, look::iconName(icon), canvas, {x, 72}, 46, icon, look::kInk);
        text(e, canvas, {x, 34}, {56, 24}, look::iconName(icon), 13, look::kInk);
    }

    // A unit tile open, one locked, and the card prompt.
    const PictureRef card = sampleCard();
    look::ShapeStyle tileStyle;
    tileStyle.lip = 8;
    tileStyle.rim = look::kSun.fill;
    tileStyle.rimWidth = 5;
    for (int i = 0; i < 2; ++i) {
        auto* tile = e.createObject("Tile", canvas);
        tile->add<RectTransform>()->sizeDelta = {180, 180};
        tile->transform.localPosition = {-480.0f + 220.0f * i, -120, 0};
        tile->add<UIImage>()->sprite = look::framedPicture(card, {180, 180}, tileStyle);
        // The second tile alone is locked. The frost has the tile's size and lip, and its alpha of
        // 0.86 lets the card show faintly through.
        if (i == 1) {
            look::ShapeStyle frost;
            frost.fill = look::rgb(214, 232, 255, 0.86f);
            frost.lip = 8;
            auto* lock = e.createObject("Lock", tile);
            lock->add<RectTransform>()->sizeDelta = {180, 180};
            lock->add<UIImage>()->sprite = look::roundedPicture({180, 180}, frost);
            look::icon(e, "Padlock", lock, {0, 4}, 84, look::Icon::Lock, look::kGrape.fill);
        }
        look::ShapeStyle badge;
        badge.fill = look::kSun.fill;
        badge.lip = 0;
        auto* b = e.createObject("Badge", tile);
        b->add<RectTransform>()->sizeDelta = {62, 62};
        // The badge reaches 64 + 31 = 95 from the tile's centre, so it overhangs the corner by 5
        // units both ways.
        b->transform.localPosition = {-64, 64, 0};
        b->add<UIImage>()->sprite = look::roundedPicture({62, 62}, badge);
        text(e, b, {0, 0}, {62, 62}, std::to_string(i + 1), 38, look::kInk);
    }
    text(e, canvas, {-370, -235}, {440, 30}, "unit tiles: open, and locked", 22, look::kInk);

    auto* strip = look::panel(e, "Strip", canvas, {300, -80}, {560, 90}, look::kDusk, 26);
    // The colour tag shows one highlighted word inside a line of the ordinary ink.
    text(e, &strip->gameObject(), {0, 0}, {540, 80}, "I like a <color=#FFC93C>cat</color>.", 40, look::kPaper);
    text(e, canvas, {300, -145}, {560, 30}, "a strip over the camera picture", 22, look::kInk);
    auto* barBack = look::panel(e, "Bar", canvas, {300, -200}, {500, 28}, look::kDusk, 14);
    auto* fill = e.createObject("Fill", &barBack->gameObject());
    fill->add<RectTransform>()->stretch();
    auto* fillImage = fill->add<UIImage>();
    look::dressBar(barBack, fillImage);
    // A part-filled bar shows both the fill and the bare track in one picture.
    fillImage->fillAmount = 0.6f;

    // Pressed: the same button shrunk and darker.
    auto* rest = button(e, canvas, {-80, -330}, {200, 80}, "Again", look::kWater);
    auto* pressed = button(e, canvas, {180, -330}, {200, 80}, "Again", look::kWater);
    // No pointer is simulated: the pressed look is set by hand on the image. The label is a child
    // of the same object, so it shrinks too.
    pressed->transform().localScale = {0.92f, 0.92f, 1};
    pressed->color = look::pressedShade(Color::white());
    (void)rest;
    text(e, canvas, {50, -395}, {600, 30}, "at rest, and pressed", 22, look::kInk);

    // The objects above have only been created so far; this frame has to run before the pixels are
    // read.
    e.frame();
    Picture shot(renderer.width(), renderer.height());
    renderer.readPixels(shot);
    cv::Mat rgba, bgr;
    pictureToMat(shot, rgba);
    // imwrite takes colour channels in blue, green, red order. Dropping the alpha also makes the
    // saved picture opaque.
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    if (!cv::imwrite(argv[1], bgr)) {
        std::fprintf(stderr, "look_sheet: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
