#include "platform/render/rasterizer.h"

#include <algorithm>
#include <cmath>

namespace pl {

namespace {

int tintOf(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 256.0f)); }

// Plane a + b x + c y through three screen points with values v.
struct Plane {
    float a = 0, b = 0, c = 0;
    Plane(const float (*p)[5], int k, float invArea) {
        const float v0 = p[0][k], v1 = p[1][k], v2 = p[2][k];
        const float x0 = p[0][0], y0 = p[0][1];
        const float dx1 = p[1][0] - x0, dy1 = p[1][1] - y0, dx2 = p[2][0] - x0, dy2 = p[2][1] - y0;
        b = ((v1 - v0) * dy2 - (v2 - v0) * dy1) * invArea;
        c = ((v2 - v0) * dx1 - (v1 - v0) * dx2) * invArea;
        a = v0 - b * x0 - c * y0;
    }
    float at(float x, float y) const { return a + b * x + c * y; }
};

}  // namespace

void MeshRasterizer::draw(RasterTarget& target, const Mesh& mesh, const Mat4& objectToCamera, const Camera& camera,
                          const RasterMaterial& material) {
    if (target.width <= 0 || target.height <= 0 || mesh.positions.empty()) return;
    tint_[0] = tintOf(material.color.r);
    tint_[1] = tintOf(material.color.g);
    tint_[2] = tintOf(material.color.b);
    tint_[3] = tintOf(material.color.a);
    if (tint_[3] == 0) return;
    camSpace_.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) camSpace_[i] = objectToCamera.multiplyPoint(mesh.positions[i]);
    const size_t nIdx = mesh.indices.size() - mesh.indices.size() % 3;
    const int nVerts = static_cast<int>(mesh.positions.size());
    for (size_t t = 0; t < nIdx; t += 3) {
        Vert tri[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const int i = mesh.indices[t + k];
            if (i < 0 || i >= nVerts) {
                valid = false;
                break;
            }
            const Vec3 c = camSpace_[i];
            Vec2 uv = i < static_cast<int>(mesh.uvs.size()) ? mesh.uvs[i] : Vec2{};
            if (material.flipU) uv.x = 1 - uv.x;
            if (material.flipV) uv.y = 1 - uv.y;
            tri[k] = {c.x, c.y, c.z, uv.x, uv.y};
        }
        if (valid) drawClipped(target, tri, 3, camera, material);
    }
}

void MeshRasterizer::drawClipped(RasterTarget& target, const Vert* in, int n, const Camera& camera,
                                 const RasterMaterial& m) {
    // Clip at the near and far planes in camera space.
    Vert a[8], b[8];
    int na = n;
    std::copy(in, in + n, a);
    const float planes[2] = {camera.nearClipPlane, camera.farClipPlane};
    for (int pi = 0; pi < 2; ++pi) {
        const float zc = planes[pi];
        const float sign = pi == 0 ? 1.0f : -1.0f;  // keep z >= near, z <= far
        int nb = 0;
        for (int i = 0; i < na; ++i) {
            const Vert& p = a[i];
            const Vert& q = a[(i + 1) % na];
            const float dp = (p.z - zc) * sign, dq = (q.z - zc) * sign;
            if (dp >= 0) b[nb++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                const float t = dp / (dp - dq);
                b[nb++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, zc, p.u + (q.u - p.u) * t,
                           p.v + (q.v - p.v) * t};
            }
        }
        na = nb;
        if (na < 3) return;
        std::copy(b, b + nb, a);
    }
    // Project: screen x, y, depth key, and the attributes divided by depth when perspective.
    float s[8][5];
    const bool persp = !camera.orthographic;
    perspective_ = persp;
    for (int i = 0; i < na; ++i) {
        const Vec3 sc = camera.cameraToScreen({a[i].x, a[i].y, a[i].z}, target.width, target.height);
        const float iz = persp ? 1.0f / a[i].z : 1.0f;
        s[i][0] = sc.x;
        s[i][1] = sc.y;
        s[i][2] = persp ? -iz : a[i].z;
        s[i][3] = a[i].u * iz;
        s[i][4] = a[i].v * iz;
    }
    float tri[3][5];
    for (int i = 1; i + 1 < na; ++i) {
        std::copy(s[0], s[0] + 5, tri[0]);
        std::copy(s[i], s[i] + 5, tri[1]);
        std::copy(s[i + 1], s[i + 1] + 5, tri[2]);
        fillTriangle(target, tri, m);
    }
}

void MeshRasterizer::fillTriangle(RasterTarget& target, const float (*p)[5], const RasterMaterial& m) {
    const float area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
    if (!(std::fabs(area) > 1e-12f)) return;
    // Orient every triangle the same way so the edge tests share one sign (no culling).
    int o[3] = {0, 1, 2};
    if (area < 0) std::swap(o[1], o[2]);
    const float* v0 = p[o[0]];
    const float* v1 = p[o[1]];
    const float* v2 = p[o[2]];
    const float invArea = 1.0f / std::fabs(area);

    const float minX = std::min({v0[0], v1[0], v2[0]}), maxX = std::max({v0[0], v1[0], v2[0]});
    const float minY = std::min({v0[1], v1[1], v2[1]}), maxY = std::max({v0[1], v1[1], v2[1]});
    const int x0 = std::max(0, static_cast<int>(std::ceil(minX - 0.5f)));
    const int x1 = std::min(target.width - 1, static_cast<int>(std::ceil(maxX - 0.5f)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
    const int y1 = std::min(target.height - 1, static_cast<int>(std::ceil(maxY - 0.5f)) - 1);
    if (x0 > x1 || y0 > y1) return;

    // Edge functions, positive inside; pixels exactly on a top or left edge belong to this triangle.
    struct Edge {
        float a, b, c;
        bool inclusive;
    } e[3];
    const float* vs[3] = {v0, v1, v2};
    for (int k = 0; k < 3; ++k) {
        const float* pa = vs[(k + 1) % 3];
        const float* pb = vs[(k + 2) % 3];
        e[k].a = pa[1] - pb[1];
        e[k].b = pb[0] - pa[0];
        e[k].c = pa[0] * pb[1] - pa[1] * pb[0];
        e[k].inclusive = (e[k].a > 0) || (e[k].a == 0 && e[k].b < 0);
    }
    float ordered[3][5];
    for (int k = 0; k < 5; ++k) {
        ordered[0][k] = v0[k];
        ordered[1][k] = v1[k];
        ordered[2][k] = v2[k];
    }
    const Plane depth(ordered, 2, invArea), uw(ordered, 3, invArea), vw(ordered, 4, invArea);
    const Picture* tex = m.texture && !m.texture->empty() ? m.texture : nullptr;
    const int tw = tex ? tex->width() : 1, th = tex ? tex->height() : 1;
    const int ch = tex ? tex->channels() : 4;

    for (int y = y0; y <= y1; ++y) {
        const float py = y + 0.5f;
        std::uint8_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
        float* drow = target.depth + static_cast<size_t>(y) * target.width;
        float px = x0 + 0.5f;
        float w[3];
        for (int k = 0; k < 3; ++k) w[k] = e[k].a * px + e[k].b * py + e[k].c;
        float d = depth.at(px, py);
        for (int x = x0; x <= x1; ++x, px += 1.0f) {
            const bool inside = (w[0] > 0 || (w[0] == 0 && e[0].inclusive)) &&
                                (w[1] > 0 || (w[1] == 0 && e[1].inclusive)) &&
                                (w[2] > 0 || (w[2] == 0 && e[2].inclusive));
            if (inside && d < drow[x]) {
                int r = 255, g = 255, b = 255, al = 255;
                if (tex) {
                    float u = uw.at(px, py), v = vw.at(px, py);
                    if (perspective_) {
                        const float z = -1.0f / d;
                        u *= z;
                        v *= z;
                    }
                    int tx = static_cast<int>(std::floor(u * tw)) % tw;
                    int ty = static_cast<int>(std::floor(v * th)) % th;
                    if (tx < 0) tx += tw;
                    if (ty < 0) ty += th;
                    const std::uint8_t* t = tex->row(ty) + static_cast<size_t>(tx) * ch;
                    r = t[0];
                    g = t[1];
                    b = t[2];
                    al = ch == 4 ? t[3] : 255;
                }
                r = (r * tint_[0]) >> 8;
                g = (g * tint_[1]) >> 8;
                b = (b * tint_[2]) >> 8;
                al = (al * tint_[3]) >> 8;
                if (al > 0) {
                    std::uint8_t* o = row + 4 * x;
                    if (al >= 255) {
                        o[0] = static_cast<std::uint8_t>(r);
                        o[1] = static_cast<std::uint8_t>(g);
                        o[2] = static_cast<std::uint8_t>(b);
                        o[3] = 255;
                    } else {
                        const int inv = 255 - al;
                        o[0] = static_cast<std::uint8_t>((r * al + o[0] * inv) / 255);
                        o[1] = static_cast<std::uint8_t>((g * al + o[1] * inv) / 255);
                        o[2] = static_cast<std::uint8_t>((b * al + o[2] * inv) / 255);
                        o[3] = static_cast<std::uint8_t>(al + o[3] * inv / 255);
                    }
                    drow[x] = d;
                }
            }
            w[0] += e[0].a;
            w[1] += e[1].a;
            w[2] += e[2].a;
            d += depth.b;
        }
    }
}

}  // namespace pl
