/*
 * Draws the pack's pictures in memory with OpenCV and saves them. Word drawings are small
 * functions in a table, found by drawIcon and drawn through a Pen, which maps a 0 to 100 grid onto
 * any pixel rectangle, so one drawing serves cards, pages, stickers and overlays. Cards and pages
 * add layers from back to front: confetti, panel, pale ground, drawing, lettering. Their variation
 * comes from one seeded generator passed by reference, so adding or moving a random draw changes
 * everything drawn after it. Pure white marks empty ground, which later steps make transparent or
 * fill with pattern.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "course.h"
#include "platform/render/text_layout.h"
#include "platform/ui/ui_text.h"

namespace demo {

namespace {

// The course's palette (the app's style sheet), BGR.
const Bgr kInk(64, 33, 43);
// Doubles as the key for empty ground: overlay, characterFrame, paleGround and readingPage look
// for exactly 255 in all three channels, so a pixel of 254 already counts as drawn.
const Bgr kWhite(255, 255, 255);
const Bgr kSnow(250, 250, 250);  // the white parts of a drawing: kept where pure white turns clear
const Bgr kCream(224, 246, 255);
const Bgr kSun(60, 201, 255), kLeaf(87, 217, 126), kWater(255, 179, 79), kBerry(46, 58, 201), kGrape(201, 69, 122),
    kPink(190, 150, 255), kCoral(91, 107, 255), kOrange(67, 159, 255), kBrown(60, 105, 165), kTan(120, 175, 230),
    kSky(255, 230, 190), kGrey(150, 140, 140), kDarkLeaf(60, 160, 70);
// Picked from with rng.uniform(0, 8), whose upper end is left out. The 8 is written out at each
// use, so it has to follow the length of this list.
const Bgr kBright[] = {kSun, kLeaf, kWater, kBerry, kGrape, kPink, kCoral, kOrange};

// Goes from a at t = 0 to b at t = 1. The blue of kInk, 64, mixed 0.55 toward white gives 64 *
// 0.45 + 255 * 0.55, about 169.
Bgr mix(Bgr a, Bgr b, double t) { return a * (1 - t) + b * t; }

// Drawing in a square area on a 0..100 grid, every shape with the same ink outline. `line`
// leaves the fills white, for colouring pages.
struct Pen {
    // Borrowed, not owned: the image must outlive the Pen, and drawing through a const Pen still
    // changes its pixels.
    cv::Mat& img;
    cv::Rect a;
    bool line;
    double weight = 1;  // outlines this much heavier
    // Grid to pixels: (50, 50) in the area {16, 16, 224, 224} becomes (128, 128). Values below 0
    // or above 100 are allowed and land outside the area, which the raised arms of characterFrame
    // use.
    cv::Point p(double x, double y) const {
        return {a.x + static_cast<int>(std::lround(x * a.width / 100.0)),
                a.y + static_cast<int>(std::lround(y * a.height / 100.0))};
    }
    // Lengths scale by the width alone, so a circle stays round even in an area that is not
    // square. The floor of 1 keeps small details visible on small icons.
    int s(double v) const { return std::max(1, static_cast<int>(std::lround(v * a.width / 100.0))); }
    // The outline grows with the picture: a width of 224 gives 6 pixels, a width of 88 gives the
    // minimum of 2.
    int thick() const { return std::max(2, static_cast<int>(weight * a.width / 34)); }
    Bgr fill(Bgr c) const { return line ? kWhite : c; }

    void circle(double x, double y, double r, Bgr c) const {
        // Fill first, ink second: the outline is centred on the edge and has to cover the border
        // of the fill. The ellipse and the polygon below keep the same order.
        cv::circle(img, p(x, y), s(r), fill(c), cv::FILLED, cv::LINE_AA);
        cv::circle(img, p(x, y), s(r), kInk, thick(), cv::LINE_AA);
    }
    void ellipse(double x, double y, double rx, double ry, double angle, Bgr c) const {
        cv::ellipse(img, p(x, y), {s(rx), s(ry)}, angle, 0, 360, fill(c), cv::FILLED, cv::LINE_AA);
        cv::ellipse(img, p(x, y), {s(rx), s(ry)}, angle, 0, 360, kInk, thick(), cv::LINE_AA);
    }
    // Takes the corners in order round the shape; the last is joined to the first, so callers
    // don't repeat it.
    void poly(const std::vector<cv::Point2d>& pts, Bgr c) const {
        std::vector<cv::Point> q;
        for (auto& v : pts) q.push_back(p(v.x, v.y));
        cv::fillPoly(img, std::vector<std::vector<cv::Point>>{q}, fill(c), cv::LINE_AA);
        cv::polylines(img, std::vector<std::vector<cv::Point>>{q}, true, kInk, thick(), cv::LINE_AA);
    }
    // A rectangle with round corners (radius r on the grid).
    void box(double x0, double y0, double x1, double y1, double r, Bgr c) const {
        std::vector<cv::Point2d> pts;
        // Corner centres in the order top right, top left, bottom left, bottom right. The angle
        // below runs on by a quarter turn per corner in that same order; the straight sides are
        // simply the joins between one corner's last point and the next one's first.
        const double cx[4] = {x1 - r, x0 + r, x0 + r, x1 - r}, cy[4] = {y0 + r, y0 + r, y1 - r, y1 - r};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= 6; ++i) {
                const double ang = -CV_PI / 2 * (k + i / 6.0);
                pts.push_back({cx[k] + r * std::cos(ang), cy[k] + r * std::sin(ang)});
            }
        poly(pts, c);
    }
    // Part of an ellipse: centre, radii, and where it starts and ends in half turns from the right.
    struct Arc {
        // The y axis points down, so angles between 0 and 1 half turns lie on the lower side: 0.15
        // to 0.85 runs from 27 to 153 degrees through the bottom.
        double x, y, rx, ry, from, to;
    };
    // The shape between two arcs (a banana, a crescent): along the outer one, back along the inner.
    void between(const Arc& outer, const Arc& inner, Bgr c) const {
        std::vector<cv::Point2d> pts;
        for (const Arc* e : {&outer, &inner})
            for (int i = 0; i <= 20; ++i) {
                // The inner arc is walked backwards, so the 42 points make one closed ring; walked
                // forwards, its outline would cross itself.
                const double t = e == &outer ? i / 20.0 : 1 - i / 20.0;
                const double a = CV_PI * (e->from + (e->to - e->from) * t);
                pts.push_back({e->x + e->rx * std::cos(a), e->y + e->ry * std::sin(a)});
            }
        poly(pts, c);
    }
    // Overlapping circles drawn as one shape: a single outline round them all.
    void blob(const std::vector<cv::Vec3d>& circles, Bgr c) const {
        // All the ink discs come before any fill. Each fill is smaller than its ink disc, so it
        // leaves a rim at the outside but wipes out the ink where circles overlap. With a
        // thickness of 6, the ink reaches 3 pixels beyond the radius and the fill stops 3 short of
        // it.
        for (auto& k : circles) cv::circle(img, p(k[0], k[1]), s(k[2]) + thick() / 2, kInk, cv::FILLED, cv::LINE_AA);
        for (auto& k : circles)
            cv::circle(img, p(k[0], k[1]), std::max(1, s(k[2]) - thick() / 2), fill(c), cv::FILLED, cv::LINE_AA);
    }
    // Line art draws coloured lines in ink and leaves out highlights and coloured spots.
    void stroke(double x0, double y0, double x1, double y1, Bgr c = kInk, double width = 1) const {
        if (line && c == kSnow) return;
        cv::line(img, p(x0, y0), p(x1, y1), line ? kInk : c, std::max(1, static_cast<int>(thick() * width)),
                 cv::LINE_AA);
    }
    void arc(double x, double y, double rx, double ry, double a0, double a1, Bgr c = kInk, double width = 1) const {
        if (line && c == kSnow) return;
        // Angles are degrees, clockwise on screen from the right. In line art every colour turns
        // to ink except pure white, which is kept.
        cv::ellipse(img, p(x, y), {s(rx), s(ry)}, 0, a0, a1, line && c != kWhite ? kInk : c,
                    std::max(1, static_cast<int>(thick() * width)), cv::LINE_AA);
    }
    void dot(double x, double y, double r, Bgr c = kInk) const {
        if (line && c != kInk) return;
        cv::circle(img, p(x, y), s(r), c, cv::FILLED, cv::LINE_AA);
    }
    // A bright spot on a filled shape (none on line art).
    void shine(double x, double y, double r) const {
        // With y pointing down, 200 to 260 degrees is the upper left, so each shine suggests light
        // from the same side.
        if (!line) arc(x, y, r, r, 200, 260, kSnow, 0.9);
    }
    void eye(double x, double y, double r) const {
        dot(x, y, r);
        if (!line) dot(x - r * 0.3, y - r * 0.35, r * 0.35, kSnow);
    }
    // 20 to 160 degrees is the lower part of the ellipse, which curves like a smile because y
    // points down.
    void smile(double x, double y, double w) const { arc(x, y, w, w * 0.7, 20, 160); }
    void face(double x, double y, double size) const {
        // Everything is a share of size: a face of 40 has its eyes 14 to either side and 6 above
        // the centre, with a radius of 4.8.
        eye(x - size * 0.35, y - size * 0.15, size * 0.12);
        eye(x + size * 0.35, y - size * 0.15, size * 0.12);
        smile(x, y + size * 0.05, size * 0.25);
    }
    void star(double cx, double cy, double r, Bgr c, double turn = 0) const {
        std::vector<cv::Point2d> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, alternate between the full radius and 0.45 of it.
            // Subtracting a quarter turn puts the first tip at the top; turn is added in radians.
            const double ang = -CV_PI / 2 + turn + i * CV_PI / 5, rr = i % 2 ? r * 0.45 : r;
            pts.push_back({cx + rr * std::cos(ang), cy + rr * std::sin(ang)});
        }
        poly(pts, c);
    }
    void wheel(double x, double y, double r) const {
        circle(x, y, r, Bgr(70, 55, 60));
        circle(x, y, r * 0.45, Bgr(200, 195, 195));
    }
};

// Text in the app's font (Andika, DejaVu where it is missing), centred in the box and made
// smaller until it fits; `edge` draws a rim round the letters that wide, in `edgeColour`.
void writeText(cv::Mat& img, const std::string& text, cv::Rect box, int px, Bgr colour, int edge = 0,
               Bgr edgeColour = kWhite) {
    pl::UIText t;
    t.text = text;
    t.richText = false;
    t.alignment = pl::TextAnchor::MiddleCenter;
    // The text layout takes red, green, blue from 0 to 1, while Bgr holds blue first from 0 to
    // 255, hence the reversed indices.
    t.color = {static_cast<float>(colour[2] / 255), static_cast<float>(colour[1] / 255),
               static_cast<float>(colour[0] / 255), 1};
    pl::UIOutline rim;
    rim.effectColor = {static_cast<float>(edgeColour[2] / 255), static_cast<float>(edgeColour[1] / 255),
                       static_cast<float>(edgeColour[0] / 255), 1};
    rim.effectDistance = {static_cast<float>(edge), static_cast<float>(edge)};
    pl::TextImage glyphs;
    // Tries sizes downward by a tenth, in whole numbers: 64, 57, 51 and so on. The first size that
    // fits is drawn and returns; running out of sizes above 6, or a failed layout, ends in the
    // exception below.
    for (t.fontSize = px; t.fontSize > 6; t.fontSize = t.fontSize * 9 / 10) {
        if (!pl::layoutText(t, edge > 0 ? &rim : nullptr, 1, static_cast<float>(box.width),
                            static_cast<float>(box.height), glyphs))
            break;
        // The rim may stick out of the box by its own width on each side; only the letters
        // themselves are held to the box.
        if (glyphs.width <= box.width + 2 * edge && glyphs.height <= box.height + 2 * edge) {
            const int ox = box.x + static_cast<int>(std::lround(glyphs.offsetX));
            const int oy = box.y + static_cast<int>(std::lround(glyphs.offsetY));
            for (int y = 0; y < glyphs.height; ++y)
                for (int x = 0; x < glyphs.width; ++x) {
                    const int X = ox + x, Y = oy + y;
                    if (X < 0 || Y < 0 || X >= img.cols || Y >= img.rows) continue;
                    // Four bytes a pixel, row by row. The alpha in the fourth byte blends the
                    // glyph over the image, and 2 - c turns its red-first order into the image's
                    // blue-first one. The image must be 8-bit with three channels.
                    const std::uint8_t* g = &glyphs.rgba[4 * (static_cast<size_t>(y) * glyphs.width + x)];
                    if (!g[3]) continue;
                    const double k = g[3] / 255.0;
                    cv::Vec3b& o = img.at<cv::Vec3b>(Y, X);
                    for (int c = 0; c < 3; ++c) o[c] = cv::saturate_cast<uchar>(o[c] * (1 - k) + g[2 - c] * k);
                }
            return;
        }
    }
    // Reached when the layout fails and also when the text does not fit at any size tried, so a
    // box too small for its text gives this message too.
    throw std::runtime_error("no font to write \"" + text + "\" with");
}

// A title whose letters each lean and bob a little their own way, as a child's card has it (and
// two titles sharing letters then share no shapes either).
// `lean` degrees and `bob` pixels at most, either way; `heavy` letters are a pixel bolder.
void bouncyText(cv::Mat& img, const std::string& text, cv::Rect box, int px, Bgr colour, cv::RNG& rng, double lean,
                int bob, bool heavy) {
    pl::UIText t;
    t.richText = false;
    t.color = {static_cast<float>(colour[2] / 255), static_cast<float>(colour[1] / 255),
               static_cast<float>(colour[0] / 255), 1};
    pl::UIOutline bold;
    bold.effectColor = t.color;
    bold.effectDistance = {1, 1};
    // One image per letter, refilled at each size tried. The text is cut byte by byte, so it has
    // to consist of single-byte characters.
    std::vector<pl::TextImage> glyphs(text.size());
    for (t.fontSize = px;; t.fontSize = t.fontSize * 9 / 10) {
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            t.text = std::string(1, text[i]);
            // A space, or a letter that can't be laid out, becomes an empty image a third of the
            // font size wide: the drawing loop skips it but still moves on by its width.
            if (text[i] == ' ' || !pl::layoutText(t, heavy ? &bold : nullptr, 1, 1, 1, glyphs[i]))
                glyphs[i] = {t.fontSize / 3, 1, {}, 0, 0};
            width += glyphs[i].width;
        }
        // Unlike writeText, this does not fail on a tight box: below size 8 the text is drawn even
        // if too wide, centred, with the pixels outside the image left out.
        if (width <= box.width || t.fontSize < 8) {
            int x = box.x + (box.width - width) / 2;
            for (const pl::TextImage& g : glyphs) {
                if (!g.rgba.empty()) {
                    // Wraps the glyph's own bytes without copying. The const_cast is needed by the
                    // constructor only; the matrix is just read, and the turned letter goes to new
                    // memory.
                    cv::Mat rgba(g.height, g.width, CV_8UC4, const_cast<std::uint8_t*>(g.rgba.data())), turned;
                    const cv::Mat turn =
                        cv::getRotationMatrix2D({g.width / 2.0f, g.height / 2.0f}, rng.uniform(-lean, lean), 1);
                    // The result keeps the glyph's size, so a corner turned beyond it is cut off.
                    // The border is filled with zero alpha, which the loop below skips.
                    cv::warpAffine(rgba, turned, turn, rgba.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                                   cv::Scalar(0, 0, 0, 0));
                    // The upper end of uniform is left out, hence the + 1: a bob of 3 moves a
                    // letter by -3 to 3 pixels.
                    const int y0 = box.y + (box.height - g.height) / 2 + rng.uniform(-bob, bob + 1);
                    // The sideways shift stays in x, so it also moves the letters that follow.
                    // Halving is in whole numbers: a bob of 3 or of 2 both give -1 to 1.
                    x += rng.uniform(-bob / 2, bob / 2 + 1);
                    for (int y = 0; y < g.height; ++y)
                        for (int gx = 0; gx < g.width; ++gx) {
                            const cv::Vec4b v = turned.at<cv::Vec4b>(y, gx);
                            const int X = x + gx, Y = y0 + y;
                            if (!v[3] || X < 0 || Y < 0 || X >= img.cols || Y >= img.rows) continue;
                            const double k = v[3] / 255.0;
                            cv::Vec3b& o = img.at<cv::Vec3b>(Y, X);
                            for (int c = 0; c < 3; ++c) o[c] = cv::saturate_cast<uchar>(o[c] * (1 - k) + v[2 - c] * k);
                        }
                }
                x += g.width;
            }
            return;
        }
    }
}

using Draw = void (*)(const Pen&);

// One face for two animals. The ears come before the head so that the head's circle covers where
// they join; muzzle, eyes and mouth then go on top.
void drawAnimal(const Pen& pen, bool cat) {
    const Bgr fur = cat ? kOrange : kTan;
    if (cat) {
        pen.poly({{18, 44}, {24, 8}, {46, 28}}, fur);
        pen.poly({{82, 44}, {76, 8}, {54, 28}}, fur);
        pen.poly({{25, 34}, {27, 18}, {37, 28}}, kPink);
        pen.poly({{75, 34}, {73, 18}, {63, 28}}, kPink);
    } else {
        pen.ellipse(17, 48, 11, 25, 18, kBrown);
        pen.ellipse(83, 48, 11, 25, -18, kBrown);
    }
    pen.circle(50, 56, 33, fur);
    if (!cat) pen.ellipse(50, 70, 17, 13, 0, kSnow);
    pen.eye(37, 50, 4.5);
    pen.eye(63, 50, 4.5);
    pen.dot(26, 64, 5, kPink);
    pen.dot(74, 64, 5, kPink);
    if (cat) {
        pen.poly({{46, 61}, {54, 61}, {50, 66}}, kPink);
        // Runs for -1 and 1 only, giving an upper and a lower whisker on each side: on the left,
        // from y 63 out to 55, and from 69 out to 69.
        for (int k = -1; k <= 1; k += 2) {
            pen.stroke(40, 66 + k * 3, 12, 62 + k * 7, kInk, 0.6);
            pen.stroke(60, 66 + k * 3, 88, 62 + k * 7, kInk, 0.6);
        }
    } else {
        pen.ellipse(50, 63, 6, 4, 0, kInk);
        pen.ellipse(50, 79, 4, 5, 0, kCoral);
    }
    pen.arc(45, 68, 5, 4, 0, 160);
    pen.arc(55, 68, 5, 4, 20, 180);
}

void drawCloud(const Pen& pen, double y) {
    // Four overlapping circles under one outline, y being the height they are grouped about: 34
    // puts them at 42, 30, 42 and 46. The fill is kSnow because a pure white cloud would turn
    // clear in an overlay.
    pen.blob({{30, y + 8, 16}, {52, y - 4, 22}, {72, y + 8, 15}, {50, y + 12, 16}}, kSnow);
}

// Each colour's crayon leans its own way and scribbles its own loops: the four pictures must
// not be one shape in four colours.
void drawCrayon(const Pen& pen, Bgr c, double degrees, int loops) {
    // A crayon of the colour, and the scribble it made.
    for (int k = 0; k < loops; ++k) pen.arc(50 + (k - (loops - 1) / 2.0) * 13, 84, 8, 6 + k % 2 * 2, 160, 380, c, 1.6);
    // The crayon is laid out along a line from t = 10 to t = 84. The helper below puts its middle,
    // 47, at (50, 40) and turns it. At 45 degrees the tip at (84, 0) lands near (76, 14); y is
    // subtracted so that positive angles point upward.
    const double u = std::cos(degrees * CV_PI / 180), v = std::sin(degrees * CV_PI / 180);
    auto at = [&](double t, double side) {
        return cv::Point2d(50 + (t - 47) * u + side * v, 40 - (t - 47) * v + side * u);
    };
    // Body, tip and point, then the darker bands, which have to lie on top of the body.
    pen.poly({at(10, -11), at(66, -11), at(66, 11), at(10, 11)}, c);
    pen.poly({at(66, -11), at(84, 0), at(66, 11)}, mix(c, kWhite, 0.45));
    pen.poly({at(78, -3.5), at(84, 0), at(78, 3.5)}, c);
    pen.poly({at(20, -11), at(30, -11), at(30, 11), at(20, 11)}, mix(c, kInk, 0.35));
    pen.poly({at(48, -11), at(58, -11), at(58, 11), at(48, 11)}, mix(c, kInk, 0.35));
    pen.stroke(at(32, -5).x, at(32, -5).y, at(46, -5).x, at(46, -5).y, kSnow, 0.8);
}

void drawNumber(const Pen& pen, int n) {
    // The numeral, and as many stars under it.
    writeText(pen.img, std::to_string(n), {pen.a.x, pen.a.y - pen.a.height / 12, pen.a.width, pen.a.height * 3 / 4},
              pen.a.height * 3 / 4, pen.line ? kWhite : kWater, std::max(2, pen.thick()), kInk);
    // Spreads the stars evenly about the middle, 22 apart: one stands at 50, four stand at 17, 39,
    // 61 and 83.
    for (int i = 0; i < n; ++i) pen.star(50 + (i - (n - 1) / 2.0) * 22, 82, 10, kSun);
}

void drawVehicleWindows(const Pen& pen, int count, double y0, double y1, double x0, double step) {
    // Each window takes 0.7 of its step and leaves the rest as a gap: the bus, starting at 10 with
    // steps of 20, has windows at 10 to 24, 30 to 44 and so on.
    for (int k = 0; k < count; ++k) pen.box(x0 + k * step, y0, x0 + k * step + step * 0.7, y1, 3, kSky);
}

const std::map<std::string, Draw>& icons() {
    // Built on the first call and kept. The lambdas capture nothing, so they convert to plain
    // function pointers. Within each drawing the order of the calls is the stacking order: what
    // comes later covers what came before.
    static const std::map<std::string, Draw> table{
        {"cat", [](const Pen& pen) { drawAnimal(pen, true); }},
        {"dog", [](const Pen& pen) { drawAnimal(pen, false); }},
        {"fish",
         [](const Pen& pen) {
             // Tail and fin come first, so the body hides their inner corners.
             pen.poly({{66, 50}, {94, 26}, {88, 50}, {94, 74}}, kCoral);
             pen.poly({{36, 30}, {50, 14}, {58, 32}}, kCoral);
             pen.ellipse(40, 50, 33, 22, 0, kOrange);
             pen.arc(48, 50, 8, 18, -70, 70, kCoral, 1.2);
             pen.arc(58, 50, 6, 14, -70, 70, kCoral, 1.2);
             pen.eye(22, 45, 4.5);
             pen.arc(18, 56, 5, 3, 0, 150);
             pen.circle(10, 22, 4, kSky);
             pen.circle(20, 10, 3, kSky);
             pen.shine(40, 50, 18);
         }},
        {"bird",
         [](const Pen& pen) {
             pen.poly({{12, 62}, {2, 52}, {4, 72}}, kGrape);
             pen.circle(42, 60, 28, kWater);
             pen.ellipse(46, 70, 16, 12, 0, kSky);
             pen.circle(68, 34, 17, kWater);
             pen.poly({{82, 30}, {98, 36}, {82, 42}}, kOrange);
             pen.eye(71, 30, 3.5);
             pen.poly({{22, 55}, {46, 50}, {38, 74}}, kGrape);
             pen.stroke(38, 88, 36, 97);
             pen.stroke(50, 88, 52, 97);
         }},
        {"apple",
         [](const Pen& pen) {
             pen.blob({{38, 60, 28}, {62, 60, 28}, {50, 70, 26}}, kBerry);
             pen.stroke(50, 34, 54, 14, kBrown, 1.3);
             pen.ellipse(67, 18, 12, 6, -25, kLeaf);
             pen.shine(38, 56, 18);
         }},
        {"cherry",
         [](const Pen& pen) {
             // The stems are parts of two ellipses. The first runs from about (32, 60), at the
             // left cherry, to (50, 13); the second from (50, 15) to (68, 64), at the right one,
             // so both meet under the leaf.
             pen.arc(60, 60, 28, 50, 180, 250, kDarkLeaf, 1.2);
             pen.arc(40, 64, 28, 52, 290, 360, kDarkLeaf, 1.2);
             pen.ellipse(62, 14, 12, 6, 20, kLeaf);
             pen.circle(32, 70, 17, kBerry);
             pen.circle(70, 72, 17, kBerry);
             pen.shine(30, 66, 10);
             pen.shine(68, 68, 10);
         }},
        {"banana",
         [](const Pen& pen) {
             // Both arcs hang through the bottom, the outer one reaching y = 80 and the inner one
             // 60, which makes the middle 20 thick and the ends narrower.
             pen.between({50, 18, 44, 62, 0.15, 0.85}, {50, 8, 40, 52, 0.15, 0.85}, kSun);
             pen.poly({{86, 44}, {94, 40}, {92, 48}}, kBrown);
             pen.arc(50, 14, 38, 56, 50, 130, mix(kSun, kOrange, 0.6), 0.8);
         }},
        {"lemon",
         [](const Pen& pen) {
             pen.ellipse(50, 54, 38, 27, -20, kSun);
             pen.ellipse(84, 38, 6, 5, -20, kSun);
             pen.ellipse(70, 18, 12, 6, -40, kLeaf);
             pen.stroke(68, 24, 76, 34, kBrown);
             pen.shine(44, 52, 20);
         }},
        {"red", [](const Pen& pen) { drawCrayon(pen, kBerry, 45, 3); }},
        {"blue", [](const Pen& pen) { drawCrayon(pen, kWater, 20, 4); }},
        {"green", [](const Pen& pen) { drawCrayon(pen, kLeaf, 70, 2); }},
        {"yellow", [](const Pen& pen) { drawCrayon(pen, kSun, 135, 5); }},
        {"circle",
         [](const Pen& pen) {
             pen.circle(50, 52, 40, kWater);
             pen.face(50, 54, 40);
             pen.shine(50, 52, 32);
         }},
        {"square",
         [](const Pen& pen) {
             pen.box(12, 14, 88, 90, 6, kLeaf);
             pen.face(50, 54, 40);
         }},
        {"triangle",
         [](const Pen& pen) {
             pen.poly({{50, 8}, {92, 90}, {8, 90}}, kPink);
             pen.face(50, 64, 30);
         }},
        {"star",
         [](const Pen& pen) {
             pen.star(50, 54, 46, kSun);
             pen.face(50, 58, 26);
         }},
        {"ball",
         [](const Pen& pen) {
             pen.circle(50, 52, 40, kBerry);
             // The stripes are as tall as the ball but narrower, so they meet at its top and
             // bottom like seams on a round surface.
             pen.ellipse(50, 52, 15, 40, 0, kSun);
             pen.ellipse(50, 52, 4, 40, 0, kWater);
             pen.shine(50, 52, 32);
         }},
        {"kite",
         [](const Pen& pen) {
             // Four triangles share the corner (50, 42), so moving the crossing means changing all
             // four.
             pen.poly({{50, 4}, {50, 42}, {22, 42}}, kBerry);
             pen.poly({{50, 4}, {78, 42}, {50, 42}}, kSun);
             pen.poly({{22, 42}, {50, 42}, {50, 78}}, kWater);
             pen.poly({{50, 42}, {78, 42}, {50, 78}}, kLeaf);
             // An end angle of 450 carries the arc past 360 to a quarter turn further: it draws
             // the right half, and the next arc the left half, of the tail.
             pen.arc(42, 88, 8, 10, 270, 450);
             pen.arc(58, 88, 8, 10, 90, 270);
             pen.poly({{38, 84}, {30, 80}, {30, 90}}, kPink);
             pen.poly({{62, 92}, {70, 88}, {70, 98}}, kPink);
         }},
        {"car",
         [](const Pen& pen) {
             pen.poly({{6, 72}, {6, 52}, {26, 48}, {38, 28}, {68, 28}, {80, 48}, {94, 52}, {94, 72}}, kCoral);
             pen.poly({{42, 34}, {52, 34}, {52, 47}, {34, 47}}, kSky);
             pen.poly({{57, 34}, {66, 34}, {74, 47}, {57, 47}}, kSky);
             pen.circle(90, 58, 4, kSun);
             pen.stroke(44, 56, 52, 56);
             // The wheels are last because they overlap the lower edge of the body.
             pen.wheel(28, 74, 12);
             pen.wheel(72, 74, 12);
         }},
        {"boat",
         [](const Pen& pen) {
             pen.poly({{52, 8}, {84, 56}, {52, 56}}, kSnow);
             pen.poly({{46, 18}, {46, 56}, {20, 56}}, kSun);
             pen.stroke(50, 6, 50, 62, kBrown, 1.2);
             pen.poly({{6, 62}, {94, 62}, {78, 84}, {22, 84}}, kBerry);
             pen.circle(36, 72, 4, kSky);
             pen.circle(64, 72, 4, kSky);
             // The centres are 24 apart and each arc reaches 12 to either side, so the four upper
             // halves join into one row of waves.
             for (int k = 0; k < 4; ++k) pen.arc(14 + k * 24, 92, 12, 5, 180, 360, kWater, 1.2);
         }},
        {"sun",
         [](const Pen& pen) {
             for (int k = 0; k < 12; ++k) {
                 // Twelve rays, 30 degrees apart. Each has its tip at radius 46 and its base
                 // corners 0.22 radians to either side at radius 30, the radius of the disc drawn
                 // next, which covers the bases.
                 const double a = k * CV_PI / 6, b = a + 0.22, c = a - 0.22;
                 pen.poly({{50 + 46 * std::cos(a), 50 + 46 * std::sin(a)},
                           {50 + 30 * std::cos(b), 50 + 30 * std::sin(b)},
                           {50 + 30 * std::cos(c), 50 + 30 * std::sin(c)}},
                          kOrange);
             }
             pen.circle(50, 50, 30, kSun);
             pen.face(50, 52, 34);
             pen.dot(32, 58, 4, kCoral);
             pen.dot(68, 58, 4, kCoral);
         }},
        {"moon",
         [](const Pen& pen) {
             // From 0.3 to 1.7 half turns the arcs pass through the left side, so the crescent
             // opens to the right. The inner arc's centre is moved right and up, which makes the
             // crescent thick on the left and thin at its horns.
             pen.between({48, 52, 38, 38, 0.3, 1.7}, {62, 46, 30, 30, 0.42, 1.58}, mix(kSun, kSnow, 0.35));
             pen.eye(30, 50, 3.5);
             pen.arc(34, 62, 6, 4, 20, 160);
             pen.star(78, 74, 9, kSun);
             pen.star(84, 20, 6, kSun);
         }},
        {"tree",
         [](const Pen& pen) {
             pen.poly({{42, 96}, {44, 56}, {56, 56}, {58, 96}}, kBrown);
             pen.blob({{30, 44, 20}, {50, 28, 24}, {70, 44, 20}, {50, 52, 20}}, kLeaf);
             pen.circle(34, 46, 5, kBerry);
             pen.circle(62, 30, 5, kBerry);
             pen.circle(66, 52, 5, kBerry);
         }},
        {"flower",
         [](const Pen& pen) {
             pen.stroke(50, 56, 50, 97, kDarkLeaf, 1.3);
             pen.ellipse(36, 80, 12, 6, -30, kLeaf);
             pen.ellipse(64, 74, 12, 6, 30, kLeaf);
             // Six petals, 60 degrees apart, overlap one another; the yellow centre has to follow
             // them to cover the overlaps in the middle.
             for (int k = 0; k < 6; ++k) {
                 const double a = k * CV_PI / 3;
                 pen.circle(50 + 20 * std::cos(a), 36 + 20 * std::sin(a), 13, kPink);
             }
             pen.circle(50, 36, 12, kSun);
             pen.face(50, 37, 16);
         }},
        {"house",
         [](const Pen& pen) {
             // The chimney is drawn before the roof, which hides its foot; the roof in turn covers
             // the top edge of the walls.
             pen.poly({{66, 30}, {66, 12}, {76, 12}, {76, 38}}, kBrown);
             pen.poly({{18, 48}, {82, 48}, {82, 94}, {18, 94}}, kSun);
             pen.poly({{8, 50}, {50, 10}, {92, 50}}, kBerry);
             pen.box(42, 64, 58, 94, 3, kBrown);
             pen.box(24, 58, 36, 70, 2, kSky);
             pen.box(64, 58, 76, 70, 2, kSky);
             pen.stroke(30, 58, 30, 70, kInk, 0.6);
             pen.stroke(70, 58, 70, 70, kInk, 0.6);
         }},
        {"door",
         [](const Pen& pen) {
             pen.box(22, 6, 78, 96, 6, kBrown);
             pen.box(32, 16, 68, 40, 4, kSky);
             pen.box(32, 50, 68, 86, 4, mix(kBrown, kSun, 0.3));
             pen.circle(70, 58, 4, kSun);
         }},
        {"bed",
         [](const Pen& pen) {
             pen.box(6, 30, 18, 92, 3, kBrown);
             pen.box(82, 46, 94, 92, 3, kBrown);
             pen.box(10, 56, 90, 76, 4, kSnow);
             pen.box(36, 52, 90, 76, 4, kWater);
             pen.ellipse(28, 50, 11, 7, 0, kSnow);
             for (int k = 0; k < 3; ++k) pen.star(48 + k * 16, 64, 4, kSun);
         }},
        {"lamp",
         [](const Pen& pen) {
             for (int k = 0; k < 3; ++k) pen.stroke(12 + k * 8, 52 + k * 10, 4 + k * 8, 56 + k * 10, kSun, 0.8);
             pen.stroke(50, 44, 50, 86, kBrown, 1.4);
             pen.poly({{32, 8}, {68, 8}, {84, 46}, {16, 46}}, kSun);
             pen.stroke(30, 30, 70, 30, kOrange, 0.8);
             pen.box(28, 84, 72, 94, 3, kGrape);
         }},
        {"cloud",
         [](const Pen& pen) {
             drawCloud(pen, 46);
             pen.face(50, 56, 26);
         }},
        {"rain",
         [](const Pen& pen) {
             drawCloud(pen, 34);
             for (int k = 0; k < 4; ++k) {
                 const double x = 26 + k * 16, y = 74 + (k % 2) * 10;
                 pen.poly({{x, y - 10}, {x + 5, y}, {x, y + 5}, {x - 5, y}}, kWater);
             }
         }},
        {"snow",
         [](const Pen& pen) {
             drawCloud(pen, 34);
             for (int k = 0; k < 3; ++k) {
                 const double x = 28 + k * 22, y = 78 + (k % 2) * 8;
                 // Three strokes through the centre, 60 degrees apart, make the six arms of a
                 // flake.
                 for (int r = 0; r < 3; ++r) {
                     const double a = r * CV_PI / 3;
                     pen.stroke(x - 8 * std::cos(a), y - 8 * std::sin(a), x + 8 * std::cos(a), y + 8 * std::sin(a),
                                kWater, 0.9);
                 }
             }
         }},
        {"rainbow",
         [](const Pen& pen) {
             const Bgr bands[] = {kBerry, kOrange, kSun, kLeaf, kWater, kGrape};
             for (int k = 0; k < 6; ++k) {
                 // Each band is a thick arc, 5.5 further in than the last and 5.6 wide, so no
                 // ground shows between two bands. It is drawn directly because Pen's arc would
                 // turn it to ink in line art, while fill() turns it white.
                 cv::ellipse(pen.img, pen.p(50, 76), {pen.s(44 - k * 5.5), pen.s(44 - k * 5.5)}, 0, 180, 360,
                             pen.fill(bands[k]), pen.s(5.6), cv::LINE_AA);
                 pen.arc(50, 76, 46.8 - k * 5.5, 46.8 - k * 5.5, 180, 360, kInk, 0.5);
             }
             // The inner edge of the last band: the six ink lines above mark outer edges at 46.8 -
             // k * 5.5, and a seventh step gives 13.8.
             pen.arc(50, 76, 13.8, 13.8, 180, 360, kInk, 0.5);
             pen.blob({{10, 78, 9}, {20, 80, 9}}, kSnow);
             pen.blob({{80, 80, 9}, {90, 78, 9}}, kSnow);
         }},
        {"one", [](const Pen& pen) { drawNumber(pen, 1); }},
        {"two", [](const Pen& pen) { drawNumber(pen, 2); }},
        {"three", [](const Pen& pen) { drawNumber(pen, 3); }},
        {"four", [](const Pen& pen) { drawNumber(pen, 4); }},
        {"bus",
         [](const Pen& pen) {
             pen.box(4, 22, 96, 78, 8, kSun);
             drawVehicleWindows(pen, 4, 30, 48, 10, 20);
             pen.stroke(8, 58, 92, 58, kOrange, 1.2);
             pen.circle(92, 66, 3, kSnow);
             pen.wheel(24, 78, 11);
             pen.wheel(76, 78, 11);
         }},
        {"train",
         [](const Pen& pen) {
             for (int k = 0; k < 3; ++k) pen.circle(82 - k * 8, 10 - k * 3 + 6, 5 + k, kSnow);
             pen.box(64, 14, 80, 34, 2, kGrey);
             pen.box(6, 24, 54, 76, 4, kWater);
             pen.box(50, 34, 96, 76, 4, kBerry);
             drawVehicleWindows(pen, 2, 32, 48, 12, 20);
             pen.wheel(22, 78, 10);
             pen.wheel(50, 78, 10);
             pen.wheel(78, 78, 10);
         }},
        {"plane",
         [](const Pen& pen) {
             // One wing before the body and the other after it: the first passes behind the plane
             // and the second in front.
             pen.poly({{44, 50}, {28, 12}, {40, 12}, {64, 50}}, kCoral);
             pen.poly({{8, 48}, {4, 26}, {14, 26}, {22, 46}}, kCoral);
             pen.ellipse(50, 52, 44, 12, 0, kSnow);
             pen.poly({{44, 56}, {28, 90}, {40, 90}, {64, 56}}, kCoral);
             for (int k = 0; k < 4; ++k) pen.circle(52 + k * 9, 49, 3, kSky);
         }},
        {"bike",
         [](const Pen& pen) {
             for (double x : {24.0, 76.0}) {
                 pen.circle(x, 66, 20, kSnow);
                 // Each stroke crosses the whole wheel, so four of them, 45 degrees apart, look
                 // like eight spokes.
                 for (int k = 0; k < 4; ++k) {
                     const double a = k * CV_PI / 4;
                     pen.stroke(x - 18 * std::cos(a), 66 - 18 * std::sin(a), x + 18 * std::cos(a),
                                66 + 18 * std::sin(a), kGrey, 0.4);
                 }
                 pen.circle(x, 66, 4, kGrey);
             }
             pen.stroke(24, 66, 44, 42, kCoral, 1.3);
             pen.stroke(44, 42, 76, 66, kCoral, 1.3);
             pen.stroke(44, 42, 70, 40, kCoral, 1.3);
             pen.stroke(70, 40, 76, 66, kCoral, 1.3);
             pen.stroke(44, 42, 40, 30, kCoral, 1.3);
             pen.ellipse(40, 28, 8, 3, 0, kInk);
             pen.stroke(70, 40, 66, 24, kGrey, 1.1);
             pen.stroke(62, 24, 74, 24, kInk, 1.3);
         }},
    };
    return table;
}

}  // namespace

void drawIcon(cv::Mat& img, const cv::Rect& area, const std::string& w, bool line, double weight) {
    // Draws on top of what the image already holds; the caller provides the ground. A word that is
    // not in the table gets a grey star instead of an error, so a misspelt key shows only in the
    // picture.
    const Pen pen{img, area, line, weight};
    const auto& table = icons();
    const auto it = table.find(w);
    if (it != table.end())
        it->second(pen);
    else
        pen.star(50, 50, 40, kGrey);
}

namespace {

// cv::RNG's sequences from nearby seeds start alike; spread the seeds first.
cv::RNG seeded(std::uint64_t seed) {
    // Shifts and multiplications let every bit of the seed affect the whole result, so seeds 2003
    // and 2004 start unrelated sequences. The unsigned arithmetic is meant to wrap round. Changing
    // a constant changes every seeded picture.
    seed += 0x9E3779B97F4A7C15ull;
    seed = (seed ^ (seed >> 30)) * 0xBF58476D1CE4E5B9ull;
    seed = (seed ^ (seed >> 27)) * 0x94D049BB133111EBull;
    return cv::RNG(seed ^ (seed >> 31));
}

const std::vector<std::string>& everyWord() {
    // A flat list made once from all themes, in their order. colouringPage picks from it by random
    // index, so adding or moving a word changes the doodles of existing pages.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        for (const auto& t : themes())
            for (const auto& x : t.words) w.push_back(x.text);
        return w;
    }();
    return words;
}

// The icon of a word, turned and scaled, pasted with its own edge (drawn on white and on black,
// the difference is how much of it covers).
void sticker(cv::Mat& img, cv::Point centre, int size, double degrees, const std::string& word, bool line,
             double weight) {
    // Half as large again as the icon, because a turned square needs up to 1.42 times its side: an
    // icon of 60 gets a sheet of 90, and its diagonal is 85.
    const int side = size * 3 / 2;
    cv::Mat onWhite(side, side, CV_8UC3, kWhite), onBlack(side, side, CV_8UC3, Bgr(0, 0, 0));
    const cv::Rect area((side - size) / 2, (side - size) / 2, size, size);
    drawIcon(onWhite, area, word, line, weight);
    drawIcon(onBlack, area, word, line, weight);
    const cv::Mat turn = cv::getRotationMatrix2D({side / 2.0f, side / 2.0f}, degrees, 1);
    // Both sheets must be turned by the same matrix, and each is filled up with its own ground, so
    // the corners that come in from outside count as uncovered.
    cv::warpAffine(onWhite, onWhite, turn, onWhite.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, kWhite);
    cv::warpAffine(onBlack, onBlack, turn, onBlack.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, Bgr(0, 0, 0));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int X = centre.x - side / 2 + x, Y = centre.y - side / 2 + y;
            if (X < 0 || Y < 0 || X >= img.cols || Y >= img.rows) continue;
            const cv::Vec3b w = onWhite.at<cv::Vec3b>(y, x), b = onBlack.at<cv::Vec3b>(y, x);
            // Where nothing is drawn the sheets differ by 255 in each channel, which gives 1 - 765
            // / 765 = 0. Where the icon covers fully they are equal, which gives 1. An edge pixel
            // half covered gives about 0.5.
            const double alpha = 1 - (w[0] + w[1] + w[2] - b[0] - b[1] - b[2]) / (3 * 255.0);
            if (alpha <= 0.02) continue;
            // Drawn on black, a pixel is its colour times its cover.
            cv::Vec3b& o = img.at<cv::Vec3b>(Y, X);
            for (int c = 0; c < 3; ++c) o[c] = cv::saturate_cast<uchar>(o[c] * (1 - alpha) + b[c]);
        }
}

// Confetti in the palette: dots and tiles with ink rims, paper triangles, sticks, rings and
// letters, overlapping at random. Every patch of it differs from every other, on this picture
// and the next, which is what the camera needs to tell pictures apart (the course's own
// pictures would repeat from card to card). `pale` fades it toward white.
void confetti(cv::Mat& img, cv::RNG& rng, const cv::Rect& area, int count, double pale = 0) {
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabdeghkmnqrty0123456789";
    const int letterCount = static_cast<int>(std::strlen(letters));
    const Bgr ink = mix(kInk, kWhite, pale);
    for (int i = 0; i < count; ++i) {
        const cv::Point c(area.x + rng.uniform(0, area.width), area.y + rng.uniform(0, area.height));
        // Light and deep shades of the palette: the camera sees grey, and needs every grey.
        const double shade = rng.uniform(-0.5, 0.4);
        // A negative shade darkens toward ink by up to half, a positive one lightens toward white
        // by up to 0.4; pale then fades the result once more.
        const Bgr col = mix(mix(kBright[rng.uniform(0, 8)], shade < 0 ? kInk : kWhite, std::fabs(shade)), kWhite, pale);
        const int r = rng.uniform(4, 22);
        // Six equally likely shapes: 0 to 4 have their cases and 5, the ring, falls to the
        // default.
        switch (rng.uniform(0, 6)) {
            case 0:
                cv::circle(img, c, r, col, cv::FILLED, cv::LINE_AA);
                cv::circle(img, c, r, ink, 2, cv::LINE_AA);
                break;
            case 1:
                cv::rectangle(img, c, c + cv::Point(r * 2, r), col, cv::FILLED);
                cv::rectangle(img, c, c + cv::Point(r * 2, r), ink, 2);
                break;
            case 2: {
                const std::vector<cv::Point> tri{c, c + cv::Point(r * 2, rng.uniform(-r, r)),
                                                 c + cv::Point(rng.uniform(-r, r), r * 2)};
                cv::fillConvexPoly(img, tri, col, cv::LINE_AA);
                break;
            }
            case 3:
                cv::line(img, c, c + cv::Point(rng.uniform(-40, 40), rng.uniform(-40, 40)), col, 3, cv::LINE_AA);
                break;
            case 4: {
                const int px = 2 * r + 8;
                // The box is centred on c and twice the font size in each direction. At the border
                // it may reach outside the image, where writeText leaves pixels out.
                writeText(img, std::string(1, letters[rng.uniform(0, letterCount)]),
                          {c.x - px, c.y - px, 2 * px, 2 * px}, px, col);
                break;
            }
            default: cv::circle(img, c, r, col, 3, cv::LINE_AA); break;
        }
    }
}

void roundedPanel(cv::Mat& img, const cv::Rect& r, int radius, Bgr fill, Bgr rim, int rimWidth, int shadow) {
    auto shape = [&](cv::Rect b, Bgr c, int grow) {
        // Box and radius grow by the same amount, so the rim is equally wide along the sides and
        // round the corners. Two crossing rectangles and a disc in each corner then make up the
        // shape.
        b.x -= grow, b.y -= grow, b.width += 2 * grow, b.height += 2 * grow;
        const int rr = radius + grow;
        cv::rectangle(img, {b.x + rr, b.y, b.width - 2 * rr, b.height}, c, cv::FILLED, cv::LINE_AA);
        cv::rectangle(img, {b.x, b.y + rr, b.width, b.height - 2 * rr}, c, cv::FILLED, cv::LINE_AA);
        for (cv::Point k :
             {cv::Point(b.x + rr, b.y + rr), cv::Point(b.x + b.width - rr - 1, b.y + rr),
              cv::Point(b.x + rr, b.y + b.height - rr - 1), cv::Point(b.x + b.width - rr - 1, b.y + b.height - rr - 1)})
            cv::circle(img, k, rr, c, cv::FILLED, cv::LINE_AA);
    };
    // From back to front: the shadow moved down and right, the rim as a larger shape, the fill
    // over it. Only the part of the rim that sticks out stays visible.
    if (shadow > 0) shape(r + cv::Point(shadow, shadow), mix(kInk, kWhite, 0.55), 0);
    shape(r, rim, rimWidth);
    shape(r, fill, 0);
}

// The white of the area turned into a pale confetti of its own.
void paleGround(cv::Mat& img, const cv::Rect& area, cv::RNG& rng, double pale) {
    cv::Mat ground(area.size(), CV_8UC3, kWhite), mask;
    // The number of pieces follows the area, at 700 for 480 by 360: an area of 384 by 270 gets
    // 420. A different area therefore also uses up a different number of random draws.
    confetti(ground, rng, {0, 0, area.width, area.height}, area.area() * 700 / (480 * 360), pale);
    // Only pixels that are still pure white are replaced, so whatever was drawn earlier keeps its
    // look. The area must lie inside the image, since img(area) is a view of its pixels.
    cv::inRange(img(area), kWhite, kWhite, mask);
    ground.copyTo(img(area), mask);
}

// Lines split at "\n".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, nl;
    while ((nl = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    // What follows the last line break, or the whole text if there is none. The list therefore
    // holds at least one line, and text ending in a break gives an empty last one.
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

cv::Mat wordPicture(const std::string& word, bool written) {
    cv::Mat img(256, 256, CV_8UC3, kWhite);
    if (written) {
        // With the word written below, the picture shrinks to 152 and is centred by margins of 52
        // on either side; without it, it fills all but 16 pixels round the edge.
        drawIcon(img, {52, 10, 152, 152}, word);
        writeText(img, word, {8, 168, 240, 80}, 64, kInk);
    } else {
        drawIcon(img, {16, 16, 224, 224}, word);
    }
    return img;
}

cv::Mat card(std::uint64_t seed, const std::string& title, const std::string& subtitle, const std::string& iconWord,
             Bgr tint) {
    cv::Mat img(320, 448, CV_8UC3);
    img.setTo(mix(tint, kWhite, 0.6));
    // One generator for the whole card: the same seed and arguments repeat the same sequence, and
    // each step below takes up where the one before stopped.
    cv::RNG rng = seeded(seed);
    confetti(img, rng, {0, 0, img.cols, img.rows}, 440);
    // The panel, and what is on it, sit a little differently on every card: a layout shared by
    // all would be a pattern the camera finds on each of them.
    const cv::Rect panel(16 + rng.uniform(0, 80), 26 + rng.uniform(0, 140), 316 + rng.uniform(0, 24),
                         114 + rng.uniform(0, 14));
    // Even at its largest offsets the panel stays on the card: the right edge reaches at most 434
    // of 448 and the bottom 292 of 320, which leaves room for the rim of 3 and the shadow of 5.
    roundedPanel(img, panel, 18 + rng.uniform(0, 8), kWhite, kInk, 3, 5);
    const cv::Point disc(panel.x + 54 + rng.uniform(0, 10), panel.y + panel.height / 2 + rng.uniform(-4, 5));
    cv::circle(img, disc, 46 + rng.uniform(0, 6), mix(tint, kWhite, 0.5), cv::FILLED, cv::LINE_AA);
    drawIcon(img, {disc.x - 44, disc.y - 44, 88, 88}, iconWord);
    // The disc's radius is at most 51, so the text starts at least 7 pixels clear of it.
    const int textX = disc.x + 58;
    // Under the words, a faint confetti of the card's own: titles sharing a letter then do not
    // share its look (a letter alone on white is the same shape on every card).
    const cv::Rect label(textX - 8, panel.y + 4, panel.x + panel.width - textX + 4, panel.height - 8);
    // Has to come before the titles, so that the letters lie on the pattern. Cutting the label to
    // the panel keeps the pattern off the confetti outside.
    paleGround(img, label & panel, rng, 0.78);
    bouncyText(img, title, {textX, panel.y + 6 + rng.uniform(0, 6), panel.x + panel.width - textX - 8, 62}, 46,
               mix(kInk, tint, 0.3), rng, 10, 3, true);
    // The subtitle is the same words on every card of a step: on the card's own ground too, never
    // on a plain patch of its own.
    bouncyText(img, subtitle,
               {textX + rng.uniform(0, 30), panel.y + panel.height - 44 + rng.uniform(0, 4),
                panel.x + panel.width - textX - 38, 36},
               28, mix(tint, kInk, 0.25), rng, 4, 2, false);
    return img;
}

cv::Mat readingPage(std::uint64_t seed, const std::string& sentence, const std::vector<std::string>& words) {
    cv::Mat img(360, 480, CV_8UC3, kCream);
    cv::RNG rng = seeded(seed);
    // A confetti frame round a clean middle.
    confetti(img, rng, {0, 0, img.cols, img.rows}, 520);
    // The clean middle moves from page to page, so its edges never line up between pages.
    const cv::Rect inner(22 + rng.uniform(0, 36), 22 + rng.uniform(0, 36), 384 + rng.uniform(0, 16),
                         270 + rng.uniform(0, 12));
    // A pale pattern of the page's own under the words: letters shared by two pages then sit on
    // different ground, so their features differ.
    roundedPanel(img, inner, 16, kWhite, kWhite, 0, 0);
    paleGround(img, inner, rng, 0.5);
    cv::Mat mask;
    const int n = static_cast<int>(words.size());
    // Word pictures let the pale pattern show through, for the same reason as the letters; they
    // and the lines shift a little on every page, so two pages with the same word differ.
    cv::Mat icons(img.size(), CV_8UC3, kWhite), blended;
    // Pictures are 120 wide and 140 apart, set about the middle: a single one starts 130 from the
    // left of the panel, two start at 60 and 200, each before its random shift.
    for (int i = 0; i < n; ++i)
        drawIcon(icons,
                 {inner.x + 200 - n * 70 + i * 140 + rng.uniform(-4, 25), inner.y + 4 + rng.uniform(0, 14), 120, 120},
                 words[i]);
    // The icons lie on a sheet of their own, so pure white there means nothing was drawn. The
    // inverted mask then copies the blend, 60 percent icon and 40 percent page, only where there
    // is a drawing.
    cv::inRange(icons, kWhite, kWhite, mask);
    cv::addWeighted(icons, 0.6, img, 0.4, 0, blended);
    blended.copyTo(img, ~mask);
    // Lines are 60 pixels apart, the first starting 130 below the top of the panel; a single line
    // is moved 26 lower to sit in the space of two.
    const auto lines = linesOf(sentence);
    for (size_t i = 0; i < lines.size(); ++i)
        // Letters a pixel or two off their places, differently on every page: a shared run of
        // words then is not one shape on two pages (a reader does not see it).
        bouncyText(
            img, lines[i],
            {inner.x + rng.uniform(0, 20),
             inner.y + 130 + rng.uniform(0, 8) + static_cast<int>(i) * 60 + (lines.size() == 1 ? 26 : 0), 380, 66},
            44, kInk, rng, 2, 2, true);
    return img;
}

cv::Mat colouringPage(std::uint64_t seed, const std::string& word, Bgr border, bool coloured) {
    cv::Mat img(360, 480, CV_8UC3, kWhite);
    // The strips the edge colour check compares: 5 % of each side, solid colours.
    const int bh = static_cast<int>(img.rows * 0.05f), bw = static_cast<int>(img.cols * 0.05f);
    // For this page the top and bottom strips are 18 pixels high and the side strips 24 wide. The
    // sides are drawn after them and so own the corners.
    cv::rectangle(img, {0, 0, img.cols, bh}, border, cv::FILLED);
    cv::rectangle(img, {0, img.rows - bh, img.cols, bh}, border * 0.6, cv::FILLED);
    // The same three channel values in another order give each side its own colour: a top of (77,
    // 188, 130) makes the left (130, 77, 188) and the right (188, 130, 77).
    cv::rectangle(img, {0, 0, bw, img.rows}, Bgr(border[2], border[0], border[1]), cv::FILLED);
    cv::rectangle(img, {img.cols - bw, 0, bw, img.rows}, Bgr(border[1], border[2], border[0]), cv::FILLED);
    cv::RNG rng = seeded(seed);
    // A doodle frame of the course's pictures round the big one: line art to colour in too, and
    // the page's features. The same seed draws both versions alike.
    const cv::Rect field(bw + 4, bh + 4, img.cols - 2 * bw - 8, img.rows - 2 * bh - 8);
    const cv::Rect middle(128, 58, 224, 250);
    const auto& words = everyWord();
    // A view, not a copy: stickers drawn on it appear on the page but are cut off at its edge,
    // which keeps the colour strips solid.
    cv::Mat page = img(field);
    for (int i = 0; i < 300; ++i) {
        cv::Point c(rng.uniform(0, field.width), rng.uniform(0, field.height));
        const int size = rng.uniform(30, 66);
        const std::string& w = words[static_cast<size_t>(rng.uniform(0, static_cast<int>(words.size())))];
        const double turn = rng.uniform(-180.0, 180.0);
        // The centre is relative to the field while the middle panel is in page coordinates, so
        // the field's offset is added before the two are compared.
        const cv::Rect at(c.x + field.x - size / 2, c.y + field.y - size / 2, size, size);
        // Skipping comes after all the random draws of this round, so a skipped sticker uses as
        // many as a drawn one. The flag for colour has no part in it, which keeps the two versions
        // of a page alike.
        if ((at & middle).area() > 0) continue;
        sticker(page, c, size, turn, w, !coloured, 1.5);
    }
    // Comes after the stickers because a turned one can reach past the square tested above; the
    // panel covers what strays into it.
    roundedPanel(img, middle, 18, kWhite, kInk, 3, 0);
    // Small stars and hearts round the big picture, behind it.
    cv::Mat inside = img(middle);
    for (int i = 0; i < 44; ++i) {
        // Centres stay above 186 within the panel, which is 244 on the page, where the box of the
        // word begins.
        const cv::Point c(rng.uniform(12, middle.width - 12), rng.uniform(12, 186));
        const Pen pen{inside, {c.x - 9, c.y - 9, 18 + rng.uniform(0, 8), 18 + rng.uniform(0, 8)}, !coloured};
        // An even choice between a star and a circle. The colour is picked for line art as well,
        // though it is not seen there, so that both versions use up the same random draws.
        if (rng.uniform(0, 2))
            pen.star(50, 50, 48, kBright[rng.uniform(0, 8)], rng.uniform(0.0, 1.2));
        else
            pen.circle(50, 50, 40, kBright[rng.uniform(0, 8)]);
    }
    // The same rectangle as in colouringModel, so the mask for the figure lines up with the
    // drawing on this page. It is drawn over the small shapes, which then appear behind it.
    drawIcon(img, kColouringDrawing, word, !coloured);
    // The plain version has white letters with an ink rim, which leaves the word to be coloured in
    // too.
    writeText(img, word, {middle.x + 8, 244, middle.width - 16, 62}, 48, coloured ? kCoral : kWhite, 2, kInk);
    return img;
}

cv::Mat characterFrame(int type, int animation, int frame) {
    cv::Mat img(192, 192, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    cv::Mat bgr(192, 192, CV_8UC3, kWhite);
    // The margin of 16 pixels is a tenth of the pen's area, so points from -10 to 110 on the grid
    // still fall on the picture; the hands need this, reaching about -4 and 104.
    const Pen pen{bgr, {16, 16, 160, 160}, false};
    const Bgr body = type == 0 ? kOrange : type == 1 ? kTan : kGrape;
    const Bgr belly = type == 2 ? kPink : kCream;
    if (type == 0) {
        pen.poly({{20, 32}, {26, 0}, {46, 20}}, body);
        pen.poly({{80, 32}, {74, 0}, {54, 20}}, body);
        pen.poly({{27, 22}, {28, 9}, {38, 18}}, kPink);
        pen.poly({{73, 22}, {72, 9}, {62, 18}}, kPink);
    } else if (type == 1) {
        pen.ellipse(16, 40, 10, 22, 15, kBrown);
        pen.ellipse(84, 40, 10, 22, -15, kBrown);
    } else {
        pen.circle(22, 16, 11, kSun);
        pen.circle(78, 16, 11, kWater);
    }
    // Feet before the body, so its circle covers their upper edges.
    pen.ellipse(34, 92, 11, 6, 0, body);
    pen.ellipse(66, 92, 11, 6, 0, body);
    pen.circle(50, 52, 36, body);
    pen.ellipse(50, 77, 18, 9, 0, belly);
    // Camera poses: arms up at different angles.
    if (animation >= 2 && animation <= 9) {
        // From level to nearly straight up, always out from the body.
        const double ang = (animation - 2) * CV_PI * 0.6 / 7 + frame * 0.12 - 0.2;
        // Each arm is drawn twice, a wide stroke in ink and a narrower one in the body colour over
        // it, which leaves an outline on both sides. The hands follow and cover the open ends.
        pen.stroke(18, 66, 14 - 18 * std::cos(ang), 66 - 24 * std::sin(ang), kInk, 2.4);
        pen.stroke(82, 66, 86 + 18 * std::cos(ang), 66 - 24 * std::sin(ang), kInk, 2.4);
        pen.stroke(18, 66, 14 - 18 * std::cos(ang), 66 - 24 * std::sin(ang), body, 1.4);
        pen.stroke(82, 66, 86 + 18 * std::cos(ang), 66 - 24 * std::sin(ang), body, 1.4);
        pen.circle(14 - 18 * std::cos(ang), 66 - 24 * std::sin(ang), 5, body);
        pen.circle(86 + 18 * std::cos(ang), 66 - 24 * std::sin(ang), 5, body);
    }
    const bool talking = animation == 0 || animation == 1;
    const bool blink = (animation == 10 || animation == 11) && frame == 2;
    if (blink) {
        pen.arc(39, 42, 6, 3, 0, 180);
        pen.arc(61, 42, 6, 3, 0, 180);
    } else {
        pen.eye(39, 42, 5.5);
        pen.eye(61, 42, 5.5);
    }
    pen.dot(27, 56, 5, kPink);
    pen.dot(73, 56, 5, kPink);
    // While talking, frames 0, 1 and 2 open the mouth by 3, 9 and 3; otherwise it stays at 2.
    // Animations 10 and 11 instead close the eyes in frame 2.
    const double open = talking ? (frame % 2 ? 9 : 3) : 2;
    cv::ellipse(bgr, pen.p(50, 60), {pen.s(animation == 11 ? 7 : 10), pen.s(open)}, 0, 0, 360, kBerry, cv::FILLED,
                cv::LINE_AA);
    cv::ellipse(bgr, pen.p(50, 60), {pen.s(animation == 11 ? 7 : 10), pen.s(open)}, 0, 0, 360, kInk, 2, cv::LINE_AA);
    // Transparent outside the drawing.
    cv::Mat mask;
    cv::inRange(bgr, kWhite, kWhite, mask);
    // The conversion makes every pixel opaque; the next line then clears the pure white ones.
    // Light details inside the figure must therefore use kSnow, as the glints in the eyes do.
    cv::cvtColor(bgr, img, cv::COLOR_BGR2BGRA);
    img.setTo(cv::Scalar(0, 0, 0, 0), mask);
    return img;
}

cv::Mat button(const std::string& label, Bgr colour) {
    cv::Mat img(96, 192, CV_8UC3, kWhite);
    // The panel leaves room for its shadow: it ends at 184 of 192 across and 82 of 96 down, and
    // the shadow adds 5.
    roundedPanel(img, {8, 8, 176, 74}, 24, colour, kInk, 3, 5);
    writeText(img, label, {14, 10, 164, 70}, 40, kWhite, 2, kInk);
    return img;
}

cv::Mat overlay(const std::string& word) {
    cv::Mat bgr(256, 256, CV_8UC3, kWhite);
    drawIcon(bgr, {8, 8, 240, 240}, word);
    cv::Mat mask, img;
    // The ground to clear is found before the alpha channel is added, since the test compares
    // three channels.
    cv::inRange(bgr, kWhite, kWhite, mask);
    cv::cvtColor(bgr, img, cv::COLOR_BGR2BGRA);
    img.setTo(cv::Scalar(0, 0, 0, 0), mask);
    return img;
}

cv::Mat introFrame(int f, const std::vector<Bgr>& stepColours) {
    cv::Mat img(240, 320, CV_8UC3);
    // Fades from the sky colour in the top row toward cream in the bottom row.
    for (int y = 0; y < img.rows; ++y) img.row(y).setTo(mix(kSky, kCream, y / 240.0));
    for (size_t s = 0; s < stepColours.size(); ++s) {
        // Each drops in a little after the one before and bounces to rest.
        const double t = std::max(0.0, f / 24.0 - 0.25 * static_cast<double>(s));
        // The height decays while the cosine's absolute value makes it bounce: at t = 0 it is 1,
        // which lifts the ball by 90 pixels, partly out of the frame. The second ball starts to
        // fall at frame 6 and the third at frame 12; by frame 71 all three are at rest.
        const double bounce = std::exp(-3 * t) * std::fabs(std::cos(5 * t));
        const Pen pen{img, {28 + static_cast<int>(s) * 96, 56 - static_cast<int>(90 * bounce), 72, 72}, false};
        pen.circle(50, 50, 46, stepColours[s]);
        pen.face(50, 54, 44);
        pen.shine(50, 50, 36);
    }
    writeText(img, "pagelens", {20, 160, 280, 70}, 56, kInk);
    return img;
}

void writePicture(const std::string& file, const cv::Mat& img) {
    // The length is tested first because substr with a start beyond the text would throw on a
    // short name. The comparison is case-sensitive, so ".JPG" would get the PNG settings.
    bool jpeg = file.size() > 4 && file.substr(file.size() - 4) == ".jpg";
    std::vector<int> params =
        jpeg ? std::vector<int>{cv::IMWRITE_JPEG_QUALITY, 92} : std::vector<int>{cv::IMWRITE_PNG_COMPRESSION, 3};
    // imwrite reports some failures only through its result, for instance a folder that does not
    // exist; the exception carries them to the caller.
    if (!cv::imwrite(file, img, params)) throw std::runtime_error("cannot write " + file);
}

}  // namespace demo
