#include "pictures.h"

#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace demo {

namespace {

const Bgr kBlack(20, 20, 20);
const Bgr kWhite(255, 255, 255);

struct Pen {
    cv::Mat& img;
    cv::Rect a;
    bool line;
    cv::Point p(double x, double y) const {
        return {a.x + static_cast<int>(x * a.width / 100.0), a.y + static_cast<int>(y * a.height / 100.0)};
    }
    int s(double v) const { return std::max(1, static_cast<int>(v * a.width / 100.0)); }
    int thick() const { return std::max(2, a.width / 40); }
    void circle(double x, double y, double r, Bgr c) const {
        if (!line) cv::circle(img, p(x, y), s(r), c, cv::FILLED, cv::LINE_AA);
        cv::circle(img, p(x, y), s(r), kBlack, thick(), cv::LINE_AA);
    }
    void ellipse(double x, double y, double rx, double ry, double angle, Bgr c) const {
        if (!line) cv::ellipse(img, p(x, y), {s(rx), s(ry)}, angle, 0, 360, c, cv::FILLED, cv::LINE_AA);
        cv::ellipse(img, p(x, y), {s(rx), s(ry)}, angle, 0, 360, kBlack, thick(), cv::LINE_AA);
    }
    void rect(double x0, double y0, double x1, double y1, Bgr c) const {
        if (!line) cv::rectangle(img, p(x0, y0), p(x1, y1), c, cv::FILLED);
        cv::rectangle(img, p(x0, y0), p(x1, y1), kBlack, thick(), cv::LINE_AA);
    }
    void poly(std::vector<std::pair<double, double>> pts, Bgr c) const {
        std::vector<cv::Point> q;
        for (auto& [x, y] : pts) q.push_back(p(x, y));
        if (!line) cv::fillPoly(img, std::vector<std::vector<cv::Point>>{q}, c, cv::LINE_AA);
        cv::polylines(img, std::vector<std::vector<cv::Point>>{q}, true, kBlack, thick(), cv::LINE_AA);
    }
    void stroke(double x0, double y0, double x1, double y1, Bgr c = kBlack) const {
        cv::line(img, p(x0, y0), p(x1, y1), c, thick(), cv::LINE_AA);
    }
    void dot(double x, double y, double r, Bgr c = kBlack) const {
        cv::circle(img, p(x, y), s(r), c, cv::FILLED, cv::LINE_AA);
    }
    void star(double cx, double cy, double r, Bgr c) const {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < 10; ++i) {
            double ang = -CV_PI / 2 + i * CV_PI / 5, rr = i % 2 ? r * 0.45 : r;
            pts.push_back({cx + rr * std::cos(ang), cy + rr * std::sin(ang)});
        }
        poly(pts, c);
    }
    void wheel(double x, double y, double r) const {
        circle(x, y, r, Bgr(60, 60, 60));
        dot(x, y, r * 0.35, Bgr(200, 200, 200));
    }
};

void number(const Pen& pen, int n, Bgr c) {
    for (int i = 0; i < n; ++i) pen.circle(20 + 60.0 * i / std::max(1, n - 1) * (n > 1), 30, 9, c);
    cv::putText(pen.img, std::to_string(n), pen.p(38, 88), cv::FONT_HERSHEY_DUPLEX, pen.a.width / 80.0, kBlack,
                pen.thick(), cv::LINE_AA);
}

}  // namespace

void drawIcon(cv::Mat& img, const cv::Rect& area, const std::string& w, bool line) {
    Pen pen{img, area, line};
    if (w == "cat" || w == "dog") {
        bool cat = w == "cat";
        Bgr fur = cat ? Bgr(80, 150, 240) : Bgr(60, 110, 160);
        if (cat) {
            pen.poly({{22, 40}, {30, 10}, {45, 32}}, fur);
            pen.poly({{78, 40}, {70, 10}, {55, 32}}, fur);
        } else {
            pen.ellipse(20, 50, 10, 24, 15, Bgr(40, 70, 110));
            pen.ellipse(80, 50, 10, 24, -15, Bgr(40, 70, 110));
        }
        pen.circle(50, 55, 32, fur);
        pen.dot(38, 48, 4);
        pen.dot(62, 48, 4);
        pen.dot(50, 62, cat ? 4 : 7, cat ? Bgr(150, 100, 255) : kBlack);
        if (cat)
            for (int k = -1; k <= 1; ++k) {
                pen.stroke(40, 64 + k * 5, 15, 62 + k * 9);
                pen.stroke(60, 64 + k * 5, 85, 62 + k * 9);
            }
        pen.stroke(42, 74, 50, 78);
        pen.stroke(50, 78, 58, 74);
    } else if (w == "fish") {
        pen.poly({{68, 50}, {95, 28}, {95, 72}}, Bgr(0, 140, 255));
        pen.ellipse(42, 50, 34, 22, 0, Bgr(0, 180, 255));
        pen.dot(24, 45, 4);
    } else if (w == "bird") {
        pen.circle(45, 58, 28, Bgr(230, 160, 60));
        pen.circle(70, 32, 16, Bgr(230, 160, 60));
        pen.poly({{84, 30}, {98, 36}, {84, 40}}, Bgr(0, 200, 255));
        pen.dot(72, 28, 3);
        pen.poly({{30, 55}, {50, 48}, {45, 75}}, Bgr(200, 120, 40));
    } else if (w == "apple" || w == "cherry") {
        bool apple = w == "apple";
        if (apple) {
            pen.circle(50, 58, 34, Bgr(40, 40, 220));
            pen.stroke(50, 26, 54, 10, Bgr(30, 60, 100));
            pen.ellipse(64, 16, 10, 5, -20, Bgr(50, 180, 50));
        } else {
            pen.stroke(32, 62, 50, 12, Bgr(40, 120, 40));
            pen.stroke(70, 66, 50, 12, Bgr(40, 120, 40));
            pen.circle(30, 70, 16, Bgr(40, 20, 190));
            pen.circle(70, 72, 16, Bgr(40, 20, 190));
        }
    } else if (w == "banana") {
        cv::ellipse(img, pen.p(50, 20), {pen.s(40), pen.s(55)}, 0, 30, 150, line ? kBlack : Bgr(40, 220, 250),
                    pen.s(14), cv::LINE_AA);
        pen.stroke(78, 66, 84, 60);
    } else if (w == "lemon") {
        pen.ellipse(50, 50, 38, 26, -20, Bgr(40, 230, 250));
        pen.dot(84, 36, 4, Bgr(40, 150, 40));
    } else if (w == "red" || w == "blue" || w == "green" || w == "yellow") {
        Bgr c = w == "red" ? Bgr(40, 40, 230) : w == "blue" ? Bgr(220, 90, 30) : w == "green" ? Bgr(60, 180, 40)
                                                                                               : Bgr(30, 220, 250);
        pen.ellipse(50, 55, 40, 30, 0, c);
        pen.rect(70, 8, 82, 45, Bgr(200, 200, 200));
        pen.poly({{70, 45}, {82, 45}, {76, 58}}, c);
    } else if (w == "circle") {
        pen.circle(50, 50, 38, Bgr(200, 120, 60));
    } else if (w == "square") {
        pen.rect(14, 14, 86, 86, Bgr(60, 200, 120));
    } else if (w == "triangle") {
        pen.poly({{50, 10}, {90, 88}, {10, 88}}, Bgr(200, 80, 200));
    } else if (w == "star") {
        pen.star(50, 52, 44, Bgr(30, 210, 255));
    } else if (w == "ball") {
        pen.circle(50, 50, 40, Bgr(50, 50, 230));
        pen.stroke(12, 50, 88, 50, kWhite);
        pen.stroke(50, 10, 50, 90, kWhite);
    } else if (w == "kite") {
        pen.poly({{50, 5}, {80, 40}, {50, 75}, {20, 40}}, Bgr(200, 60, 220));
        pen.stroke(50, 75, 40, 95);
        pen.stroke(20, 40, 80, 40);
    } else if (w == "car") {
        pen.poly({{10, 70}, {10, 50}, {30, 48}, {40, 30}, {70, 30}, {80, 48}, {92, 52}, {92, 70}}, Bgr(40, 40, 210));
        pen.rect(44, 35, 66, 47, Bgr(240, 220, 180));
        pen.wheel(28, 72, 11);
        pen.wheel(74, 72, 11);
    } else if (w == "boat") {
        pen.poly({{10, 65}, {90, 65}, {75, 88}, {25, 88}}, Bgr(40, 90, 160));
        pen.stroke(50, 65, 50, 10);
        pen.poly({{52, 12}, {85, 58}, {52, 58}}, Bgr(240, 240, 240));
    } else if (w == "sun") {
        for (int k = 0; k < 12; ++k) {
            double ang = k * CV_PI / 6;
            pen.stroke(50 + 30 * std::cos(ang), 50 + 30 * std::sin(ang), 50 + 46 * std::cos(ang),
                       50 + 46 * std::sin(ang), Bgr(0, 160, 255));
        }
        pen.circle(50, 50, 25, Bgr(40, 220, 255));
    } else if (w == "moon") {
        pen.circle(50, 50, 38, Bgr(120, 230, 250));
        if (!line) cv::circle(img, pen.p(68, 40), pen.s(34), kWhite, cv::FILLED, cv::LINE_AA);
        else cv::circle(img, pen.p(68, 40), pen.s(34), kBlack, pen.thick(), cv::LINE_AA);
    } else if (w == "tree") {
        pen.rect(42, 55, 58, 95, Bgr(40, 80, 130));
        pen.circle(50, 38, 32, Bgr(50, 170, 60));
    } else if (w == "flower") {
        pen.stroke(50, 55, 50, 95, Bgr(40, 150, 40));
        for (int k = 0; k < 6; ++k) {
            double ang = k * CV_PI / 3;
            pen.circle(50 + 18 * std::cos(ang), 38 + 18 * std::sin(ang), 13, Bgr(200, 100, 250));
        }
        pen.circle(50, 38, 11, Bgr(30, 210, 255));
    } else if (w == "house" || w == "door") {
        if (w == "house") {
            pen.rect(18, 45, 82, 92, Bgr(150, 200, 240));
            pen.poly({{10, 48}, {50, 10}, {90, 48}}, Bgr(40, 50, 190));
            pen.rect(42, 62, 58, 92, Bgr(40, 90, 150));
        } else {
            pen.rect(25, 8, 75, 95, Bgr(40, 90, 150));
            pen.rect(33, 18, 67, 45, Bgr(60, 120, 180));
            pen.dot(66, 55, 4, Bgr(30, 200, 250));
        }
    } else if (w == "bed") {
        pen.rect(8, 55, 92, 75, Bgr(200, 140, 80));
        pen.rect(8, 35, 16, 90, Bgr(40, 90, 150));
        pen.rect(84, 45, 92, 90, Bgr(40, 90, 150));
        pen.ellipse(28, 50, 10, 6, 0, kWhite);
    } else if (w == "lamp") {
        pen.poly({{30, 10}, {70, 10}, {85, 45}, {15, 45}}, Bgr(60, 200, 250));
        pen.stroke(50, 45, 50, 85);
        pen.rect(30, 85, 70, 94, Bgr(90, 90, 90));
    } else if (w == "cloud" || w == "rain" || w == "snow") {
        Bgr c(235, 225, 215);
        pen.circle(32, 45, 18, c);
        pen.circle(55, 35, 22, c);
        pen.circle(72, 48, 16, c);
        pen.rect(30, 45, 74, 62, c);
        if (w == "rain")
            for (int k = 0; k < 4; ++k) pen.stroke(30 + k * 14, 70, 26 + k * 14, 88, Bgr(220, 120, 30));
        if (w == "snow")
            for (int k = 0; k < 4; ++k) pen.star(28 + k * 15, 80, 6, kWhite);
    } else if (w == "rainbow") {
        const Bgr bands[] = {Bgr(40, 40, 230), Bgr(0, 150, 255), Bgr(30, 220, 250), Bgr(60, 180, 40),
                             Bgr(220, 90, 30)};
        for (int k = 0; k < 5; ++k)
            cv::ellipse(img, pen.p(50, 85), {pen.s(44 - k * 6), pen.s(44 - k * 6)}, 0, 180, 360,
                        line ? kBlack : bands[k], line ? pen.thick() : pen.s(6), cv::LINE_AA);
    } else if (w == "one" || w == "two" || w == "three" || w == "four") {
        int n = w == "one" ? 1 : w == "two" ? 2 : w == "three" ? 3 : 4;
        number(pen, n, Bgr(200, 100, 40));
    } else if (w == "bus" || w == "train") {
        bool bus = w == "bus";
        pen.rect(6, 25, 94, 75, bus ? Bgr(30, 200, 250) : Bgr(60, 60, 200));
        for (int k = 0; k < (bus ? 4 : 3); ++k) pen.rect(12 + k * 20, 33, 26 + k * 20, 50, Bgr(240, 220, 180));
        if (!bus) pen.rect(74, 10, 88, 25, Bgr(60, 60, 60));
        pen.wheel(24, 78, 10);
        pen.wheel(76, 78, 10);
        if (!bus) pen.wheel(50, 78, 10);
    } else if (w == "plane") {
        pen.ellipse(50, 50, 44, 10, 0, Bgr(220, 220, 220));
        pen.poly({{45, 50}, {30, 15}, {40, 15}, {62, 50}}, Bgr(200, 120, 60));
        pen.poly({{45, 50}, {30, 85}, {40, 85}, {62, 50}}, Bgr(200, 120, 60));
        pen.poly({{8, 48}, {4, 30}, {14, 30}, {20, 46}}, Bgr(200, 120, 60));
    } else if (w == "bike") {
        pen.wheel(24, 65, 20);
        pen.wheel(76, 65, 20);
        pen.stroke(24, 65, 45, 40, Bgr(40, 40, 200));
        pen.stroke(45, 40, 76, 65, Bgr(40, 40, 200));
        pen.stroke(45, 40, 70, 38, Bgr(40, 40, 200));
        pen.stroke(70, 38, 76, 65, Bgr(40, 40, 200));
    } else {
        pen.star(50, 50, 40, Bgr(120, 120, 120));
    }
}

namespace {

// cv::RNG's sequences from nearby seeds start alike; spread the seeds first.
cv::RNG seeded(std::uint64_t seed) {
    seed += 0x9E3779B97F4A7C15ull;
    seed = (seed ^ (seed >> 30)) * 0xBF58476D1CE4E5B9ull;
    seed = (seed ^ (seed >> 27)) * 0x94D049BB133111EBull;
    return cv::RNG(seed ^ (seed >> 31));
}

void centredText(cv::Mat& img, const std::string& text, cv::Point centre, double scale, Bgr colour, int thickness) {
    int base = 0;
    cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_DUPLEX, scale, thickness, &base);
    cv::putText(img, text, {centre.x - size.width / 2, centre.y + size.height / 2}, cv::FONT_HERSHEY_DUPLEX, scale,
                colour, thickness, cv::LINE_AA);
}

// Text fitted into a box width.
void fittedText(cv::Mat& img, const std::string& text, cv::Point centre, int maxWidth, double maxScale, Bgr colour) {
    double scale = maxScale;
    int thickness = std::max(2, static_cast<int>(scale * 2));
    while (scale > 0.4 && cv::getTextSize(text, cv::FONT_HERSHEY_DUPLEX, scale, thickness, nullptr).width > maxWidth) {
        scale *= 0.9;
        thickness = std::max(2, static_cast<int>(scale * 2));
    }
    centredText(img, text, centre, scale, colour, thickness);
}

// Dense, seeded texture of shapes, letters and stripes: many corners for ORB.
void texture(cv::Mat& img, cv::RNG& rng, const cv::Rect& area, int shapes, Bgr tint) {
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < shapes; ++i) {
        cv::Point c(area.x + rng.uniform(0, area.width), area.y + rng.uniform(0, area.height));
        Bgr col(rng.uniform(0, 256) * 0.6 + tint[0] * 0.4, rng.uniform(0, 256) * 0.6 + tint[1] * 0.4,
                rng.uniform(0, 256) * 0.6 + tint[2] * 0.4);
        int r = rng.uniform(4, 22);
        switch (rng.uniform(0, 6)) {
            case 0:
                cv::circle(img, c, r, col, cv::FILLED, cv::LINE_AA);
                cv::circle(img, c, r, kBlack, 2, cv::LINE_AA);
                break;
            case 1:
                cv::rectangle(img, c, c + cv::Point(r * 2, r), col, cv::FILLED);
                cv::rectangle(img, c, c + cv::Point(r * 2, r), kBlack, 2);
                break;
            case 2: {
                std::vector<cv::Point> tri{c, c + cv::Point(r * 2, rng.uniform(-r, r)), c + cv::Point(rng.uniform(-r, r), r * 2)};
                cv::fillConvexPoly(img, tri, col, cv::LINE_AA);
                break;
            }
            case 3: cv::line(img, c, c + cv::Point(rng.uniform(-40, 40), rng.uniform(-40, 40)), col, 3, cv::LINE_AA); break;
            case 4: {
                std::string s(1, letters[rng.uniform(0, 36)]);
                cv::putText(img, s, c, cv::FONT_HERSHEY_SIMPLEX, r / 12.0 + 0.5, col, 2, cv::LINE_AA);
                break;
            }
            default: cv::circle(img, c, r, col, 3, cv::LINE_AA); break;
        }
    }
}

}  // namespace

cv::Mat wordPicture(const std::string& word, bool written) {
    cv::Mat img(256, 256, CV_8UC3, kWhite);
    if (written) {
        drawIcon(img, {48, 12, 160, 160}, word);
        fittedText(img, word, {128, 212}, 236, 1.8, kBlack);
    } else {
        drawIcon(img, {16, 16, 224, 224}, word);
    }
    return img;
}

cv::Mat card(std::uint64_t seed, const std::string& title, const std::string& subtitle, const std::string& iconWord,
             Bgr tint) {
    cv::Mat img(320, 448, CV_8UC3);
    img.setTo(tint * 0.35 + Bgr(160, 160, 160));
    cv::RNG rng = seeded(seed);
    texture(img, rng, {0, 0, img.cols, img.rows}, 420, tint);
    cv::Rect panel(20 + rng.uniform(0, 80), 30 + rng.uniform(0, 140), 328, 120);
    // Soft panel and text: the title must not outweigh the texture that tells cards apart.
    cv::rectangle(img, panel, Bgr(235, 235, 235), cv::FILLED);
    drawIcon(img, {panel.x + 6, panel.y + 8, 104, 104}, iconWord);
    fittedText(img, title, {panel.x + 218, panel.y + 42}, 200, 1.6, Bgr(110, 110, 110));
    fittedText(img, subtitle, {panel.x + 218, panel.y + 92}, 200, 1.0, tint * 0.5 + Bgr(110, 110, 110));
    return img;
}

cv::Mat readingPage(std::uint64_t seed, const std::string& sentence, const std::vector<std::string>& words) {
    cv::Mat img(360, 480, CV_8UC3, kWhite);
    cv::RNG rng = seeded(seed);
    // A frame of texture around a clean middle.
    cv::Mat frame(img.size(), CV_8UC3, Bgr(230, 240, 250));
    texture(frame, rng, {0, 0, img.cols, img.rows}, 520, Bgr(rng.uniform(0, 256), rng.uniform(0, 256), 200));
    frame.copyTo(img);
    // The clean middle moves from page to page, so its edges never line up between pages.
    cv::Rect inner(22 + rng.uniform(0, 36), 22 + rng.uniform(0, 36), 384 + rng.uniform(0, 16), 270 + rng.uniform(0, 12));
    // A pale pattern of the page's own under the words: letters shared by two pages then sit on
    // different ground, so their features differ.
    cv::Mat pale(img.size(), CV_8UC3, kWhite);
    texture(pale, rng, {0, 0, img.cols, img.rows}, 700, Bgr(255, 255, 255));
    cv::addWeighted(pale, 0.55, cv::Mat(img.size(), CV_8UC3, kWhite), 0.45, 0, pale);
    pale(inner).copyTo(img(inner));
    int n = static_cast<int>(words.size());
    // Word pictures let the pale pattern show through, for the same reason as the letters.
    cv::Mat icons(img.size(), CV_8UC3, kWhite), mask, blended;
    for (int i = 0; i < n; ++i) drawIcon(icons, {inner.x + 200 - n * 70 + i * 140 + 10, inner.y + 10, 120, 120}, words[i]);
    cv::inRange(icons, kWhite, kWhite, mask);
    cv::addWeighted(icons, 0.6, img, 0.4, 0, blended);
    blended.copyTo(img, ~mask);
    // One line per "\n".
    std::vector<std::string> lines;
    size_t start = 0, nl;
    while ((nl = sentence.find('\n', start)) != std::string::npos) {
        lines.push_back(sentence.substr(start, nl - start));
        start = nl + 1;
    }
    lines.push_back(sentence.substr(start));
    for (size_t i = 0; i < lines.size(); ++i)
        fittedText(img, lines[i], {inner.x + 200, inner.y + 170 + static_cast<int>(i) * 50 + (lines.size() == 1 ? 20 : 0)},
                   380, 1.3, kBlack);
    return img;
}

cv::Mat colouringPage(std::uint64_t seed, const std::string& word, Bgr border, bool coloured) {
    cv::Mat img(360, 480, CV_8UC3, kWhite);
    // The strips the edge colour check compares: 5 % of each side, solid colours.
    int bh = static_cast<int>(img.rows * 0.05f), bw = static_cast<int>(img.cols * 0.05f);
    cv::rectangle(img, {0, 0, img.cols, bh}, border, cv::FILLED);
    cv::rectangle(img, {0, img.rows - bh, img.cols, bh}, border * 0.6, cv::FILLED);
    cv::rectangle(img, {0, 0, bw, img.rows}, Bgr(border[2], border[0], border[1]), cv::FILLED);
    cv::rectangle(img, {img.cols - bw, 0, bw, img.rows}, Bgr(border[1], border[2], border[0]), cv::FILLED);
    cv::RNG rng = seeded(seed);
    // Outline patterns around the picture give the page its features.
    cv::Rect field(bw + 8, bh + 8, img.cols - 2 * bw - 16, img.rows - 2 * bh - 16);
    for (int i = 0; i < 70; ++i) {
        cv::Point c(field.x + rng.uniform(0, field.width), field.y + rng.uniform(0, field.height));
        if (c.x > 130 && c.x < 350 && c.y > 60 && c.y < 300) continue;
        int r = rng.uniform(6, 18);
        Bgr fill(rng.uniform(60, 240), rng.uniform(60, 240), rng.uniform(60, 240));
        if (rng.uniform(0, 2)) {
            if (coloured) cv::circle(img, c, r, fill, cv::FILLED, cv::LINE_AA);
            cv::circle(img, c, r, kBlack, 2, cv::LINE_AA);
        } else {
            if (coloured) cv::rectangle(img, c, c + cv::Point(r * 2, r), fill, cv::FILLED);
            cv::rectangle(img, c, c + cv::Point(r * 2, r), kBlack, 2);
        }
    }
    drawIcon(img, {140, 70, 200, 200}, word, !coloured);
    centredText(img, word, {240, 300}, 1.0, kBlack, 2);
    return img;
}

cv::Mat characterFrame(int type, int animation, int frame) {
    cv::Mat img(192, 192, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    cv::Mat bgr(192, 192, CV_8UC3, kWhite);
    Pen pen{bgr, {16, 16, 160, 160}, false};
    const Bgr body = type == 0 ? Bgr(80, 150, 240) : type == 1 ? Bgr(60, 110, 160) : Bgr(200, 160, 90);
    if (type == 0) {
        pen.poly({{22, 30}, {30, 0}, {45, 22}}, body);
        pen.poly({{78, 30}, {70, 0}, {55, 22}}, body);
    } else if (type == 1) {
        pen.ellipse(18, 40, 10, 22, 15, Bgr(40, 70, 110));
        pen.ellipse(82, 40, 10, 22, -15, Bgr(40, 70, 110));
    } else {
        pen.circle(20, 20, 12, Bgr(120, 200, 250));
        pen.circle(80, 20, 12, Bgr(250, 150, 200));
    }
    pen.circle(50, 50, 36, body);
    bool talking = animation == 0 || animation == 1;
    bool blink = (animation == 10 || animation == 11) && frame == 2;
    if (blink) {
        pen.stroke(34, 42, 44, 42);
        pen.stroke(56, 42, 66, 42);
    } else {
        pen.dot(39, 42, 5);
        pen.dot(61, 42, 5);
    }
    double open = talking ? (frame % 2 ? 10 : 3) : 2;
    cv::ellipse(bgr, pen.p(50, 66), {pen.s(animation == 11 ? 8 : 12), pen.s(open)}, 0, 0, 360, Bgr(60, 40, 160),
                cv::FILLED, cv::LINE_AA);
    // Camera poses: arms up at different angles, and a badge with the pose number.
    if (animation >= 2 && animation <= 9) {
        double ang = (animation - 2) * CV_PI / 8 + frame * 0.2;
        pen.stroke(20, 70, 20 - 18 * std::cos(ang), 70 - 24 * std::sin(ang), body * 0.6);
        pen.stroke(80, 70, 80 + 18 * std::cos(ang), 70 - 24 * std::sin(ang), body * 0.6);
    }
    cv::putText(bgr, std::to_string(animation), {4, 188}, cv::FONT_HERSHEY_SIMPLEX, 0.6, kBlack, 2);
    // Transparent outside the drawing.
    cv::Mat mask;
    cv::inRange(bgr, kWhite, kWhite, mask);
    cv::cvtColor(bgr, img, cv::COLOR_BGR2BGRA);
    img.setTo(cv::Scalar(0, 0, 0, 0), mask);
    return img;
}

cv::Mat button(const std::string& label, Bgr colour) {
    cv::Mat img(96, 192, CV_8UC3, kWhite);
    cv::rectangle(img, {4, 4, 184, 88}, colour, cv::FILLED);
    cv::rectangle(img, {4, 4, 184, 88}, kBlack, 3);
    fittedText(img, label, {96, 48}, 170, 1.2, kWhite);
    return img;
}

cv::Mat overlay(const std::string& word) {
    cv::Mat bgr(256, 256, CV_8UC3, kWhite);
    drawIcon(bgr, {8, 8, 240, 240}, word);
    cv::Mat mask, img;
    cv::inRange(bgr, kWhite, kWhite, mask);
    cv::cvtColor(bgr, img, cv::COLOR_BGR2BGRA);
    img.setTo(cv::Scalar(0, 0, 0, 0), mask);
    return img;
}

void writePicture(const std::string& file, const cv::Mat& img) {
    bool jpeg = file.size() > 4 && file.substr(file.size() - 4) == ".jpg";
    std::vector<int> params = jpeg ? std::vector<int>{cv::IMWRITE_JPEG_QUALITY, 92}
                                   : std::vector<int>{cv::IMWRITE_PNG_COMPRESSION, 3};
    if (!cv::imwrite(file, img, params)) throw std::runtime_error("cannot write " + file);
}

}  // namespace demo
