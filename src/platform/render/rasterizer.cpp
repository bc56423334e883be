/*
 * Draws textured, tinted and optionally shaded triangle meshes into an RGBA target with a depth
 * buffer. draw() moves the vertices into camera space and, when they all lie between the near and
 * far planes, projects each once and hands the triangles to fillTriangle(); otherwise
 * drawClipped() cuts each triangle first and passes on the pieces. fillTriangle() narrows every
 * row to a run of pixels with three edge tests and gives it to a span function chosen for the
 * material. The tint, texture, perspective and shading members are set by draw() and read by the
 * later steps, so those steps depend on it having run for the same mesh.
 */
#include "platform/render/rasterizer.h"

#include <algorithm>
#include <cmath>

namespace pl {

namespace {

// Maps 0..1 to 0..256 rather than 255, so that multiplying and shifting right by 8 leaves a full
// tint unchanged: 255 * 256 >> 8 is 255. A half gives 128.
int tintOf(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 256.0f)); }

// floor for values well inside the int range, without the library call.
inline int floorToInt(float f) {
    // The cast truncates towards zero, so -1.5 becomes -1 and needs one taken off, while 2.7 is
    // already 2.
    const int i = static_cast<int>(f);
    return f < static_cast<float>(i) ? i - 1 : i;
}

inline int wrap(int i, int n) {
    // As unsigned, a negative i is huge, so one comparison tests both ends. With n = 4, -1 wraps
    // to 3 and 9 to 1.
    if (static_cast<unsigned>(i) < static_cast<unsigned>(n)) return i;
    i %= n;
    return i < 0 ? i + n : i;
}

// Plane a + b x + c y through three screen points with values v.
struct Plane {
    float a = 0, b = 0, c = 0;
    // k picks the value to fit, and invArea must belong to the points in this same order. Points
    // (0, 0), (10, 0), (0, 10) with values 0, 1, 0 and invArea 0.01 give b = 0.1 and c = 0, so
    // at(5, 0) is 0.5.
    Plane(const float* const* p, int k, float invArea) {
        const float v0 = p[0][k], v1 = p[1][k], v2 = p[2][k];
        const float x0 = p[0][0], y0 = p[0][1];
        const float dx1 = p[1][0] - x0, dy1 = p[1][1] - y0, dx2 = p[2][0] - x0, dy2 = p[2][1] - y0;
        b = ((v1 - v0) * dy2 - (v2 - v0) * dy1) * invArea;
        c = ((v2 - v0) * dx1 - (v1 - v0) * dx2) * invArea;
        a = v0 - b * x0 - c * y0;
    }
    float at(float x, float y) const { return a + b * x + c * y; }
};

// An edge function, positive inside. A pixel centre exactly on a top or left edge belongs to
// the triangle. Evaluated afresh at each pixel (never accumulated), so the two triangles of a
// shared edge get exactly opposite values there and neither a gap nor an overlap opens.
struct Edge {
    float a, b, c;
    bool inclusive;
    bool inside(float px, float rowTerm) const {
        const float w = a * px + rowTerm + c;
        return w > 0 || (w == 0 && inclusive);
    }
};

inline int ceilToInt(float f) { return -floorToInt(-f); }

// Narrows [lo, hi] on a row to the pixels inside the edge; the inside pixels of one edge on a
// row are always one run because the edge function is monotonic in x.
void clipSpan(const Edge& e, float invA, float py, int& lo, int& hi) {
    const float rowTerm = e.b * py;
    // A horizontal edge has one value along the whole row: it keeps the run or empties it, hi = lo
    // - 1 being the empty run.
    if (e.a == 0) {
        if (!e.inside(lo + 0.5f, rowTerm)) hi = lo - 1;
        return;
    }
    // Estimate the crossing, then settle it with the exact test.
    float cross = -(rowTerm + e.c) * invA - 0.5f;
    // NaN is the one value unequal to itself. It is replaced, and the rest clamped, before the
    // conversion to int, which is undefined for NaN and out-of-range values; the loops below
    // correct a poor start.
    if (!(cross == cross)) cross = static_cast<float>(lo);
    cross = std::clamp(cross, lo - 1.0f, hi + 1.0f);
    if (e.a > 0) {
        // Inside lies to the right, so lo moves. An edge at x = 3.2 gives cross = 2.7 and x = 3:
        // centre 3.5 is inside and 2.5 is not, so lo becomes 3. With no pixel inside, lo ends at
        // hi + 1.
        int x = std::clamp(ceilToInt(cross), lo, hi + 1);
        while (x > lo && e.inside(x - 0.5f, rowTerm)) --x;
        while (x <= hi && !e.inside(x + 0.5f, rowTerm)) ++x;
        lo = x;
    } else {
        // The mirror case, where hi moves: an edge at x = 7.2 gives 6, whose centre 6.5 is inside
        // while 7.5 is not.
        int x = std::clamp(floorToInt(cross), lo - 1, hi);
        while (x < hi && e.inside(x + 1.5f, rowTerm)) ++x;
        while (x >= lo && !e.inside(x + 0.5f, rowTerm)) --x;
        hi = x;
    }
}

// What a span needs from the triangle and its material.
struct SpanSource {
    // Null when there is no texture; the spans with kChannels 0 read neither it nor the sizes.
    const std::uint8_t* tex;
    size_t stride;
    int tw, th;
    float ftw, fth;
    int tint[4];
};

inline void putPixel(std::uint8_t* out, int r, int g, int b, int al) {
    if (al >= 255) {
        out[0] = static_cast<std::uint8_t>(r);
        out[1] = static_cast<std::uint8_t>(g);
        out[2] = static_cast<std::uint8_t>(b);
        out[3] = 255;
    } else {
        // Mixes by alpha: 200 at alpha 128 over 100 gives (200 * 128 + 100 * 127) / 255 = 150. An
        // opaque pixel underneath stays opaque.
        const int inv = 255 - al;
        out[0] = static_cast<std::uint8_t>((r * al + out[0] * inv) / 255);
        out[1] = static_cast<std::uint8_t>((g * al + out[1] * inv) / 255);
        out[2] = static_cast<std::uint8_t>((b * al + out[2] * inv) / 255);
        out[3] = static_cast<std::uint8_t>(al + out[3] * inv / 255);
    }
}

// One row's run of pixels. kChannels 0: no texture. kShaded: the colour times the shade.
template <bool kPerspective, int kChannels, bool kTinted, bool kShaded>
void drawSpan(const SpanSource& src, std::uint8_t* row, float* drow, int lo, int hi, float d, float u, float v, float s,
              float dStep, float uStep, float vStep, float sStep) {
    // The steps sit in the loop header so that a pixel skipped by continue still advances depth,
    // texture position and shade.
    for (int x = lo; x <= hi; ++x, d += dStep, u += uStep, v += vStep, s += sStep) {
        // Smaller is nearer, and at equal depth the pixel drawn first stays. Written as a
        // negation, the test also skips a NaN depth.
        if (!(d < drow[x])) continue;
        int r = 255, g = 255, b = 255, al = 255;
        if constexpr (kChannels > 0) {
            float tu = u, tv = v;
            if constexpr (kPerspective) {
                // With perspective d holds -1/z and u, v hold u/z, v/z, which are linear on the
                // screen while z, u and v are not. For d = -0.5, z is 2 and a stored 0.15 becomes
                // u = 0.3.
                const float z = -1.0f / d;
                tu *= z;
                tv *= z;
            }
            // Nearest texel, with the texture repeating: at width 64, u = 1.25 gives 80 and wraps
            // to 16, and u = -0.25 gives -16 and wraps to 48.
            const int tx = wrap(floorToInt(tu * src.ftw), src.tw);
            const int ty = wrap(floorToInt(tv * src.fth), src.th);
            const std::uint8_t* t =
                src.tex + static_cast<size_t>(ty) * src.stride + static_cast<size_t>(tx) * kChannels;
            r = t[0];
            g = t[1];
            b = t[2];
            if constexpr (kChannels == 4) al = t[3];
        }
        if constexpr (kTinted) {
            r = (r * src.tint[0]) >> 8;
            g = (g * src.tint[1]) >> 8;
            b = (b * src.tint[2]) >> 8;
            al = (al * src.tint[3]) >> 8;
            // A fully transparent pixel leaves the depth alone too, so something farther away can
            // still be drawn there. A partly transparent one does write depth, which is why such
            // surfaces need drawing from far to near.
            if (al <= 0) continue;
        } else if constexpr (kChannels == 4) {
            if (al <= 0) continue;
        }
        if constexpr (kShaded) {
            // The shade is interpolated straight across the screen, without the division by depth,
            // and darkens the colour but not the alpha.
            const int light = static_cast<int>(std::clamp(s, 0.0f, 1.0f) * 256.0f);
            r = (r * light) >> 8;
            g = (g * light) >> 8;
            b = (b * light) >> 8;
        }
        putPixel(row + 4 * x, r, g, b, al);
        drow[x] = d;
    }
}

using SpanFn = void (*)(const SpanSource&, std::uint8_t*, float*, int, int, float, float, float, float, float, float,
                        float, float);

// Picks the compiled variant once per triangle, which keeps these choices out of the pixel loop.
// Channel counts other than 3 and 4 get the untextured one.
template <bool kPerspective, bool kShaded>
SpanFn spanFor(int channels, bool tinted) {
    if (channels == 4)
        return tinted ? drawSpan<kPerspective, 4, true, kShaded> : drawSpan<kPerspective, 4, false, kShaded>;
    if (channels == 3)
        return tinted ? drawSpan<kPerspective, 3, true, kShaded> : drawSpan<kPerspective, 3, false, kShaded>;
    return tinted ? drawSpan<kPerspective, 0, true, kShaded> : drawSpan<kPerspective, 0, false, kShaded>;
}

// Determinant of the upper left 3 x 3 part, without the translation; it is negative when the
// transform mirrors, as a scale of (-1, 1, 1) does.
float linearDeterminant(const Mat4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

}  // namespace

void MeshRasterizer::draw(RasterTarget& target, const Mesh& mesh, const Mat4& objectToCamera, const Camera& camera,
                          const RasterMaterial& material) {
    if (target.width <= 0 || target.height <= 0 || mesh.positions.empty()) return;
    tint_[0] = tintOf(material.color.r);
    tint_[1] = tintOf(material.color.g);
    tint_[2] = tintOf(material.color.b);
    tint_[3] = tintOf(material.color.a);
    // Alpha below about 0.002 rounds to 0 here, and the mesh is skipped before its vertices are
    // transformed.
    if (tint_[3] == 0) return;
    texture_ = material.texture && !material.texture->empty() ? material.texture : nullptr;
    perspective_ = !camera.orthographic;
    const size_t nPos = mesh.positions.size();
    // Shades count only when there is exactly one per position; otherwise the mesh is drawn unlit.
    shaded_ = mesh.shades.size() == nPos;
    auto shadeOf = [&](size_t i) { return shaded_ ? mesh.shades[i] : 1.0f; };
    camSpace_.resize(nPos);
    bool withinPlanes = true;
    for (size_t i = 0; i < nPos; ++i) {
        camSpace_[i] = objectToCamera.multiplyPoint(mesh.positions[i]);
        const float z = camSpace_[i].z;
        withinPlanes = withinPlanes && z >= camera.nearClipPlane && z <= camera.farClipPlane;
    }
    // Seen from outside (no vertex before the near plane, so the camera is not inside and no
    // hole is cut), the faces whose outer side looks away lie behind others: skipping them
    // changes nothing. A mirroring transform turns the on-screen winding.
    int cull = 0;
    // Only the near plane matters for culling, unlike withinPlanes: a mesh reaching past the far
    // plane may still be culled.
    bool nearOk = true;
    for (size_t i = 0; i < nPos && nearOk; ++i) nearOk = camSpace_[i].z >= camera.nearClipPlane;
    if (mesh.winding != SurfaceWinding::Open && !material.twoSided && nearOk) {
        // cull is the sign of screen area that fillTriangle drops: -1 for Outward, whose front
        // faces project to a positive area.
        cull = mesh.winding == SurfaceWinding::Outward ? -1 : 1;
        if (linearDeterminant(objectToCamera) < 0) cull = -cull;
    }
    // Drops an incomplete last triangle: 8 indices are read as 6.
    const size_t nIdx = mesh.indices.size() - mesh.indices.size() % 3;
    const int nVerts = static_cast<int>(nPos);
    auto uvOf = [&](int i) {
        Vec2 uv = i < static_cast<int>(mesh.uvs.size()) ? mesh.uvs[i] : Vec2{};
        if (material.flipU) uv.x = 1 - uv.x;
        if (material.flipV) uv.y = 1 - uv.y;
        return uv;
    };
    if (withinPlanes) {
        // Nothing to clip: each vertex is projected once.
        projected_.resize(nPos);
        for (size_t i = 0; i < nPos; ++i) {
            const Vec3 c = camSpace_[i];
            const Vec3 sc = camera.cameraToScreen(c, target.width, target.height);
            const float iz = perspective_ ? 1.0f / c.z : 1.0f;
            const Vec2 uv = uvOf(static_cast<int>(i));
            // The order is the one fillTriangle reads: x, y, depth key, u, v, shade. The key -1/z
            // grows with distance, -0.5 at z = 2 and -0.25 at z = 4, so both projections can use
            // the same depth test.
            projected_[i] = {sc.x, sc.y, perspective_ ? -iz : c.z, uv.x * iz, uv.y * iz, shadeOf(i)};
        }
        for (size_t t = 0; t < nIdx; t += 3) {
            // A bad index costs only its own triangle; the rest of the mesh is still drawn.
            const int i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
            if (i0 < 0 || i0 >= nVerts || i1 < 0 || i1 >= nVerts || i2 < 0 || i2 >= nVerts) continue;
            const float* tri[3] = {projected_[i0].data(), projected_[i1].data(), projected_[i2].data()};
            fillTriangle(target, tri, cull);
        }
        return;
    }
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
            const Vec2 uv = uvOf(i);
            tri[k] = {c.x, c.y, c.z, uv.x, uv.y, shadeOf(static_cast<size_t>(i))};
        }
        if (valid) drawClipped(target, tri, 3, camera, cull);
    }
}

void MeshRasterizer::drawClipped(RasterTarget& target, const Vert* in, int n, const Camera& camera, int cull) {
    // Clip at the near and far planes in camera space.
    Vert a[8], b[8];
    // Cutting a convex polygon with a plane adds at most one corner, so a triangle ends with 5 or
    // fewer, within the 8 held here.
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
                // The ends lie on different sides, so the divisor is not zero. With near = 0.3, z
                // going from 0.1 to 0.7 gives dp = -0.2, dq = 0.4 and t = 1/3. This must precede
                // projection, as values are linear in camera space.
                const float t = dp / (dp - dq);
                b[nb++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, zc,
                           p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t, p.s + (q.s - p.s) * t};
            }
        }
        na = nb;
        if (na < 3) return;
        std::copy(b, b + nb, a);
    }
    // Project: screen x, y, depth key, and the attributes divided by depth when perspective.
    float s[8][kValues];
    for (int i = 0; i < na; ++i) {
        const Vec3 sc = camera.cameraToScreen({a[i].x, a[i].y, a[i].z}, target.width, target.height);
        const float iz = perspective_ ? 1.0f / a[i].z : 1.0f;
        s[i][0] = sc.x;
        s[i][1] = sc.y;
        s[i][2] = perspective_ ? -iz : a[i].z;
        s[i][3] = a[i].u * iz;
        s[i][4] = a[i].v * iz;
        s[i][5] = a[i].s;
    }
    // The clipped polygon is convex, so a fan from its first corner covers it, and each piece
    // keeps the turning direction that culling tests.
    for (int i = 1; i + 1 < na; ++i) {
        const float* tri[3] = {s[0], s[i], s[i + 1]};
        fillTriangle(target, tri, cull);
    }
}

void MeshRasterizer::fillTriangle(RasterTarget& target, const float* const* p, int cull) {
    const float area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
    // The area is twice the triangle's, signed. The negated comparison rejects NaN along with
    // triangles too thin to divide by.
    if (!(std::fabs(area) > 1e-12f)) return;
    if ((cull > 0 && area > 0) || (cull < 0 && area < 0)) return;
    // Orient every triangle the same way so the edge tests share one sign.
    int o[3] = {0, 1, 2};
    // Comes after culling, which needs the original sign.
    if (area < 0) std::swap(o[1], o[2]);
    const float* vs[3] = {p[o[0]], p[o[1]], p[o[2]]};
    const float invArea = 1.0f / std::fabs(area);

    const float minX = std::min({vs[0][0], vs[1][0], vs[2][0]}), maxX = std::max({vs[0][0], vs[1][0], vs[2][0]});
    const float minY = std::min({vs[0][1], vs[1][1], vs[2][1]}), maxY = std::max({vs[0][1], vs[1][1], vs[2][1]});
    // Columns whose centre x + 0.5 lies from minX up to but not including maxX: 2.2 to 5.5 gives
    // columns 2 to 4.
    const int x0 = std::max(0, static_cast<int>(std::ceil(minX - 0.5f)));
    const int x1 = std::min(target.width - 1, static_cast<int>(std::ceil(maxX - 0.5f)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
    const int y1 = std::min(target.height - 1, static_cast<int>(std::ceil(maxY - 0.5f)) - 1);
    if (x0 > x1 || y0 > y1) return;

    Edge e[3];
    for (int k = 0; k < 3; ++k) {
        // Edge k is the one opposite corner k.
        const float* pa = vs[(k + 1) % 3];
        const float* pb = vs[(k + 2) % 3];
        e[k].a = pa[1] - pb[1];
        e[k].b = pb[0] - pa[0];
        e[k].c = pa[0] * pb[1] - pa[1] * pb[0];
        e[k].inclusive = (e[k].a > 0) || (e[k].a == 0 && e[k].b < 0);
    }
    float invA[3];
    for (int k = 0; k < 3; ++k) invA[k] = e[k].a != 0 ? 1.0f / e[k].a : 0.0f;
    const Plane depth(vs, 2, invArea), uw(vs, 3, invArea), vw(vs, 4, invArea), light(vs, 5, invArea);
    const Picture* tex = texture_;
    SpanSource src{};
    if (tex) {
        src.tex = tex->data();
        src.stride = tex->stride();
        src.tw = tex->width();
        src.th = tex->height();
        src.ftw = static_cast<float>(src.tw);
        src.fth = static_cast<float>(src.th);
    }
    std::copy(tint_, tint_ + 4, src.tint);
    // 256 in all four leaves colours as they are, so the multiplications can be left out.
    const bool tinted = tint_[0] != 256 || tint_[1] != 256 || tint_[2] != 256 || tint_[3] != 256;
    const int channels = tex ? tex->channels() : 0;
    const SpanFn span =
        perspective_ ? (shaded_ ? spanFor<true, true>(channels, tinted) : spanFor<true, false>(channels, tinted))
                     : (shaded_ ? spanFor<false, true>(channels, tinted) : spanFor<false, false>(channels, tinted));
    bool wrote = false;

    for (int y = y0; y <= y1; ++y) {
        const float py = y + 0.5f;
        int lo = x0, hi = x1;
        for (int k = 0; k < 3 && lo <= hi; ++k) clipSpan(e[k], invA[k], py, lo, hi);
        if (lo > hi) continue;
        wrote = true;
        // Values are computed afresh at the first pixel centre of each row and then stepped by
        // their x slopes, so rounding does not build up from row to row.
        const float px = lo + 0.5f;
        span(src, target.pixels + static_cast<size_t>(y) * target.pitch,
             target.depth + static_cast<size_t>(y) * target.width, lo, hi, depth.at(px, py), uw.at(px, py),
             vw.at(px, py), light.at(px, py), depth.b, uw.b, vw.b, light.b);
    }
    // dirtyX0 > dirtyX1 marks an empty area. It grows by the triangle's whole clamped box, even if
    // the depth test refused some pixels, so it covers every depth value written here.
    if (wrote) {
        if (target.dirtyX0 > target.dirtyX1) {
            target.dirtyX0 = x0;
            target.dirtyX1 = x1;
            target.dirtyY0 = y0;
            target.dirtyY1 = y1;
        } else {
            target.dirtyX0 = std::min(target.dirtyX0, x0);
            target.dirtyX1 = std::max(target.dirtyX1, x1);
            target.dirtyY0 = std::min(target.dirtyY0, y0);
            target.dirtyY1 = std::max(target.dirtyY1, y1);
        }
    }
}

}  // namespace pl
