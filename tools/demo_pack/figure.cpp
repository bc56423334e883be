#include "figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace demo {

namespace {

// The largest outline of the mask, its holes filled: one solid, whatever loose strokes are about.
std::vector<cv::Point> outerOutline(const cv::Mat& mask, cv::Mat& solid) {
    cv::Mat closed;
    cv::morphologyEx(mask, closed, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, {9, 9}));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(closed, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    solid = cv::Mat::zeros(mask.size(), CV_8UC1);
    if (contours.empty()) return {};
    auto largest = std::max_element(contours.begin(), contours.end(), [](const auto& a, const auto& b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    cv::drawContours(solid, contours, static_cast<int>(largest - contours.begin()), 255, cv::FILLED);
    // The outline drawn on the solid's own pixels, so the outline points are inside it.
    std::vector<std::vector<cv::Point>> own;
    cv::findContours(solid.clone(), own, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    return own.empty() ? std::vector<cv::Point>{} : own.front();
}

}  // namespace

int writeFigureObj(const std::string& objFile, const std::string& materialFile, const cv::Mat& silhouette,
                   const FigureOptions& options) {
    cv::Mat solid;
    const std::vector<cv::Point> outline = outerOutline(silhouette, solid);
    if (outline.size() < 8) return 0;
    const int W = solid.cols, H = solid.rows;
    cv::Mat dist;
    cv::distanceTransform(solid, dist, cv::DIST_L2, 5);
    double widest = 0;
    cv::minMaxLoc(dist, nullptr, &widest);

    // Outline points a little closer than the inner ones, so no triangle bridges a notch.
    std::vector<cv::Point> points;
    std::vector<bool> rim;
    const double rimStep = options.spacing * 0.6;
    double run = rimStep;
    for (size_t i = 0; i < outline.size(); ++i) {
        const cv::Point p = outline[i], q = outline[(i + 1) % outline.size()];
        if (run >= rimStep) {
            points.push_back(p);
            rim.push_back(true);
            run = 0;
        }
        run += std::hypot(double(q.x - p.x), double(q.y - p.y));
    }
    for (int y = 0, row = 0; y < H; y += options.spacing, ++row)
        for (int x = (row % 2) * options.spacing / 2; x < W; x += options.spacing)
            if (dist.at<float>(y, x) > options.spacing * 0.5f) {
                points.push_back({x, y});
                rim.push_back(false);
            }

    cv::Subdiv2D subdiv(cv::Rect(-1, -1, W + 2, H + 2));
    std::map<std::pair<int, int>, int> indexOf;
    for (size_t i = 0; i < points.size(); ++i)
        if (indexOf.emplace(std::pair{points[i].x, points[i].y}, static_cast<int>(i)).second)
            subdiv.insert(cv::Point2f(float(points[i].x), float(points[i].y)));
    std::vector<cv::Vec6f> found;
    subdiv.getTriangleList(found);
    auto inside = [&](cv::Point2f p) {
        const int x = std::clamp(int(std::lround(p.x)), 0, W - 1), y = std::clamp(int(std::lround(p.y)), 0, H - 1);
        return solid.at<std::uint8_t>(y, x) != 0;
    };
    std::vector<std::array<int, 3>> triangles;
    for (const cv::Vec6f& t : found) {
        std::array<int, 3> tri{};
        bool known = true;
        cv::Point2f corner[3];
        for (int k = 0; k < 3 && known; ++k) {
            corner[k] = {t[2 * k], t[2 * k + 1]};
            auto it = indexOf.find({int(std::lround(corner[k].x)), int(std::lround(corner[k].y))});
            known = it != indexOf.end();
            if (known) tri[k] = it->second;
        }
        if (!known) continue;
        const cv::Point2f mid = (corner[0] + corner[1] + corner[2]) / 3.0f;
        if (!inside(mid) || !inside((corner[0] + corner[1]) * 0.5f) || !inside((corner[1] + corner[2]) * 0.5f) ||
            !inside((corner[2] + corner[0]) * 0.5f))
            continue;
        triangles.push_back(tri);
    }
    if (triangles.empty()) return 0;
    // A point on the edge of the triangulated surface is where front and back meet.
    std::map<std::pair<int, int>, int> edgeUse;
    for (const auto& t : triangles)
        for (int k = 0; k < 3; ++k) ++edgeUse[std::minmax(t[k], t[(k + 1) % 3])];
    for (const auto& [edge, uses] : edgeUse)
        if (uses == 1) rim[edge.first] = rim[edge.second] = true;

    // The foot: the drawing's lowest rows, in the middle of them.
    int foot = 0;
    for (int y = H - 1; y >= 0 && foot == 0; --y)
        if (cv::countNonZero(solid.row(y)) > 0) foot = y;
    double footSum = 0;
    int footCount = 0;
    for (int y = std::max(0, foot - 2); y <= foot; ++y)
        for (int x = 0; x < W; ++x)
            if (solid.at<std::uint8_t>(y, x)) {
                footSum += x;
                ++footCount;
            }
    const float footX = float(footSum / footCount);
    const float unit = 1.0f / float(W), pageDepth = float(H) / float(W);
    const float lean = options.leanDegrees * float(CV_PI) / 180.0f;
    const cv::Vec3f base{(footX + 0.5f) * unit - 0.5f, 0, (0.5f - (foot + 0.5f) / float(H)) * pageDepth};
    const cv::Vec3f across{1, 0, 0}, up{0, std::cos(lean), std::sin(lean)}, face{0, std::sin(lean), -std::cos(lean)};

    std::ofstream obj(objFile);
    const std::string material = std::filesystem::path(materialFile).filename().string();
    obj << "mtllib " << material << "\no " << std::filesystem::path(objFile).stem().string() << "\n";
    // Vertex numbers: the front of every point, then the back of every inner point.
    std::vector<int> front(points.size()), back(points.size());
    std::vector<cv::Vec2f> uvs;
    int next = 1;
    auto emit = [&](size_t i, float side) {
        const cv::Point p = points[i];
        const float d = dist.at<float>(p.y, p.x);
        const float half = rim[i] ? 0.0f : options.puff * std::sqrt(std::max(0.0f, d * (2.0f * float(widest) - d)));
        cv::Vec3f at =
            base + across * ((p.x - footX) * unit) + up * ((foot - p.y) * unit) + face * (side * half * unit);
        // Sunk a little and pressed flat where it meets the page: it sits on a foot, not a point.
        at[1] = std::max(at[1] - options.sink * unit, 0.0f);
        obj << "v " << at[0] << " " << at[1] << " " << at[2] << "\n";
        uvs.push_back({(p.x + 0.5f) / float(W), 1.0f - (p.y + 0.5f) / float(H)});
        return next++;
    };
    for (size_t i = 0; i < points.size(); ++i) front[i] = emit(i, 1);
    for (size_t i = 0; i < points.size(); ++i) back[i] = rim[i] ? front[i] : emit(i, -1);
    for (const cv::Vec2f& uv : uvs) obj << "vt " << uv[0] << " " << uv[1] << "\n";
    obj << "usemtl page\n";
    auto face3 = [&](int a, int b, int c) {
        obj << "f " << a << "/" << a << " " << b << "/" << b << " " << c << "/" << c << "\n";
    };
    for (const auto& t : triangles) {
        const cv::Point a = points[t[0]], b = points[t[1]], c = points[t[2]];
        // Outward faces run counter-clockwise seen from outside; the page's rows run down, so a
        // positive cross product there is counter-clockwise seen from the figure's front.
        const bool keep = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0;
        const int i = t[0], j = keep ? t[1] : t[2], k = keep ? t[2] : t[1];
        face3(front[i], front[j], front[k]);
        face3(back[i], back[k], back[j]);
    }
    return static_cast<int>(triangles.size() * 2);
}

}  // namespace demo
