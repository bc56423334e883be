// Draws the application icon (a printed page under a magnifying lens that shows a star) at the
// sizes of the hicolor icon theme, or at the sizes given after the folder (the web app's):
// <dir>/<N>x<N>/apps/pagelens.png.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace {

// Drawing happens on a 1024 px canvas in 256-unit coordinates; shift bits give sub-pixel edges.
constexpr int kCanvas = 1024;
constexpr int kShift = 4;
constexpr double kUnit = kCanvas / 256.0 * (1 << kShift);

cv::Point at(double x, double y) { return {int(std::lround(x * kUnit)), int(std::lround(y * kUnit))}; }
int len(double v) { return int(std::lround(v * kCanvas / 256.0)); }

std::vector<cv::Point> roundedRect(double x0, double y0, double x1, double y1, double r) {
    std::vector<cv::Point> pts;
    const double cx[4] = {x1 - r, x0 + r, x0 + r, x1 - r};
    const double cy[4] = {y1 - r, y1 - r, y0 + r, y0 + r};
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= 8; ++step) {
            const double a = (corner * 90 + step * 90.0 / 8) * CV_PI / 180;
            pts.push_back(at(cx[corner] + r * std::cos(a), cy[corner] + r * std::sin(a)));
        }
    return pts;
}

// A rectangle of the page, turned with the page about its centre.
std::vector<cv::Point> onPage(double x0, double y0, double x1, double y1) {
    constexpr double cx = 108, cy = 124, turn = -10 * CV_PI / 180;
    auto p = [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        return at(cx + dx * std::cos(turn) - dy * std::sin(turn), cy + dx * std::sin(turn) + dy * std::cos(turn));
    };
    return {p(x0, y0), p(x1, y0), p(x1, y1), p(x0, y1)};
}

void fill(cv::Mat& m, const std::vector<cv::Point>& poly, cv::Scalar colour) {
    cv::fillPoly(m, std::vector<std::vector<cv::Point>>{poly}, colour, cv::LINE_AA, kShift);
}

std::vector<cv::Point> star(double cx, double cy, double outer, double inner) {
    std::vector<cv::Point> pts;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer, a = (-90 + i * 36) * CV_PI / 180;
        pts.push_back(at(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return pts;
}

cv::Mat drawIcon() {
    // Transparent, but of the tile's colour, so shrinking leaves no dark fringe at its edge.
    cv::Mat m(kCanvas, kCanvas, CV_8UC4, cv::Scalar(60, 190, 255, 0));
    // Colours are blue, green, red, alpha.
    fill(m, roundedRect(12, 12, 244, 244, 44), {60, 190, 255, 255});
    fill(m, onPage(54, 44, 166, 204), {60, 120, 200, 255});  // the page's shadow, offset below
    fill(m, onPage(48, 38, 160, 198), {255, 255, 255, 255});
    fill(m, onPage(62, 52, 146, 112), {120, 200, 90, 255});  // the page's picture
    for (int line = 0; line < 3; ++line) {
        const double y = 128 + line * 20;
        fill(m, onPage(62, y, line == 2 ? 118 : 146, y + 9), {150, 150, 150, 255});
    }

    // The lens: a clear glass that shows the star standing on the page, a ring and a handle.
    const cv::Point centre = at(156, 148);
    cv::line(m, at(192, 184), at(222, 214), {150, 70, 30, 255}, len(26), cv::LINE_AA, kShift);
    cv::Mat glass(m.size(), CV_8UC4, cv::Scalar(255, 235, 200, 255));
    cv::Mat mask(m.size(), CV_8U, cv::Scalar(0));
    cv::circle(mask, centre, len(50) << kShift, 255, cv::FILLED, cv::LINE_AA, kShift);
    cv::Mat blended;
    cv::addWeighted(m, 0.45, glass, 0.55, 0, blended);
    blended.copyTo(m, mask);
    fill(m, star(156, 150, 34, 14), {40, 60, 235, 255});
    cv::circle(m, centre, len(50) << kShift, {200, 90, 40, 255}, len(14), cv::LINE_AA, kShift);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (argc < 2 || std::find_if(sizes.begin(), sizes.end(), [](int s) { return s < 16 || s > 1024; }) != sizes.end()) {
        std::fprintf(stderr, "usage: icon_generator DIR [SIZE...] (sizes 16 to 1024)\n");
        return 2;
    }
    if (sizes.empty()) sizes = {48, 128, 256};
    const cv::Mat icon = drawIcon();
    for (int size : sizes) {
        const std::string n = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (n + "x" + n) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        cv::Mat small;
        cv::resize(icon, small, cv::Size(size, size), 0, 0, cv::INTER_AREA);
        if (!cv::imwrite((dir / "pagelens.png").string(), small)) {
            std::fprintf(stderr, "icon_generator: cannot write %s\n", (dir / "pagelens.png").string().c_str());
            return 1;
        }
    }
    return 0;
}
