/*
 * Makes a model look as if it stands on the page, in two independent ways. figureShadow paints the
 * triangles seen from above into a grey mask, blurs it into the alpha of a dark picture, and
 * returns that with a quad covering the same area. lightFromAbove sums face normals at each vertex
 * and turns them into shades, changing the model it is given.
 */
#include "arscenes/figure_shadow.h"

#include <algorithm>
#include <numeric>
#include <opencv2/imgproc.hpp>

#include "platform/media/matrix_bridge.h"

namespace pl {

FigureShadow figureShadow(const Mesh& model, int longSide) {
    if (model.positions.empty() || model.indices.size() < 3) return {};
    float x0 = model.positions[0].x, x1 = x0, z0 = model.positions[0].z, z1 = z0, top = 0;
    for (const Vec3& p : model.positions) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
        top = std::max(top, p.y);
    }
    // Written as negated comparisons so that NaN extents are turned away too, along with
    // footprints that have no width or depth.
    if (!(top > 0) || !(x1 > x0) || !(z1 > z0)) return {};
    // Room round the footprint for the blur to fade out in.
    const float margin = 0.25f * std::max(x1 - x0, z1 - z0);
    x0 -= margin, x1 += margin, z0 -= margin, z1 += margin;
    // A 2 x 1 footprint gets a margin of 0.5 and becomes 3 x 2; with longSide 128 the mask is 128
    // x 85.
    const float scale = float(longSide) / std::max(x1 - x0, z1 - z0);
    const int cols = std::max(8, int((x1 - x0) * scale)), rows = std::max(8, int((z1 - z0) * scale));
    // Row 0 is the far side (largest z): the picture's rows run the other way (v up).
    cv::Mat shade(rows, cols, CV_8UC1, cv::Scalar(0));
    std::vector<int> order(model.indices.size() / 3);
    std::iota(order.begin(), order.end(), 0);
    auto height = [&](int t) {
        float y = 0;
        for (int k = 0; k < 3; ++k) y += model.positions[size_t(model.indices[size_t(3 * t + k)])].y;
        return y / 3;
    };
    // Highest first, so what is nearest the page is drawn last and darkest.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return height(a) > height(b); });
    const int n = int(model.positions.size());
    for (int t : order) {
        cv::Point corner[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const int i = model.indices[size_t(3 * t + k)];
            valid = valid && i >= 0 && i < n;
            if (!valid) break;
            const Vec3& p = model.positions[size_t(i)];
            corner[k] = {int((p.x - x0) * scale), int((z1 - p.z) * scale)};
        }
        if (!valid) continue;
        // Squaring makes the shade fall off quickly with height: 255 at the page, about 131
        // halfway up and 90 at the top.
        const float near = 1 - std::min(1.0f, height(t) / top);
        cv::fillConvexPoly(shade, corner, 3, cv::Scalar(90 + 165 * near * near), cv::LINE_AA);
    }
    // The margin is nearly three sigmas wide, so the blur has almost faded out at the picture's
    // edge.
    cv::GaussianBlur(shade, shade, {0, 0}, margin * scale * 0.35);
    cv::Mat rgba(rows, cols, CV_8UC4);
    // Caps the alpha at about 140 of 255, so the page shows through even the darkest part.
    const cv::Mat alpha = shade * 0.55;
    cv::Mat channels[4] = {cv::Mat(rows, cols, CV_8UC1, cv::Scalar(30)), cv::Mat(rows, cols, CV_8UC1, cv::Scalar(22)),
                           cv::Mat(rows, cols, CV_8UC1, cv::Scalar(45)), alpha};
    cv::merge(channels, 4, rgba);
    FigureShadow shadow;
    shadow.picture = std::make_shared<Picture>();
    matToPicture(rgba, *shadow.picture);
    auto quad = std::make_shared<Mesh>();
    quad->name = "Shadow";
    // Lying exactly in the page's plane, the quad could flicker against it; the gap grows with the
    // model's height.
    const float y = top * 0.002f;
    quad->positions = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    quad->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Wound so that e1 x e2, as computed in lightFromAbove, points up for both triangles.
    quad->indices = {0, 2, 1, 0, 3, 2};
    shadow.quad = quad;
    return shadow;
}

void lightFromAbove(Mesh& model) {
    const size_t n = model.positions.size();
    std::vector<Vec3> normals(n, Vec3{0, 0, 0});
    double volume = 0;
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        const int i0 = model.indices[t], i1 = model.indices[t + 1], i2 = model.indices[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= n || size_t(i1) >= n || size_t(i2) >= n) return;
        const Vec3 a = model.positions[size_t(i0)], b = model.positions[size_t(i1)], c = model.positions[size_t(i2)];
        const Vec3 e1 = b - a, e2 = c - a;
        // Twice the area, pointing out of the front face of the triangle's winding.
        const Vec3 face{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        // Adds six times the signed volume of the tetrahedron from the origin to this triangle;
        // only the total's sign is used.
        volume += double(a.x) * face.x + double(a.y) * face.y + double(a.z) * face.z;
        // The face vector is not normalised, so larger triangles weigh more in a vertex's normal.
        for (int i : {i0, i1, i2}) normals[size_t(i)] = normals[size_t(i)] + face;
    }
    // The faces' winding says which side is out: the side that gives the enclosed volume.
    if (volume == 0) return;
    const float outward = volume > 0 ? 1.0f : -1.0f;
    const Vec3 toward{-0.3f, 0.75f, -0.6f};
    const Vec3 light = toward * (1.0f / toward.length());
    model.shades.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float length = normals[i].length();
        const float facing =
            length > 0 ? outward * (normals[i].x * light.x + normals[i].y * light.y + normals[i].z * light.z) / length
                       : 1;
        // Shades run from 0.6 facing away to 1.0 facing the light; a vertex with no summed normal
        // gets 1.0.
        model.shades[i] = 0.6f + 0.4f * std::max(0.0f, facing);
    }
}

}  // namespace pl
