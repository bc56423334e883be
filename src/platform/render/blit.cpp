#include "platform/render/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pl {

namespace {

inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;  // a * b / 255, rounded
}

// Both 16-bit lanes of t (each at most 255 * 255) divided by 255, rounded.
inline std::uint32_t lanesDiv255(std::uint32_t t) {
    t += 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Source-over of pixel s (RGBA bytes in memory order) with alpha a onto *o: colour
// s * a + d * (1 - a), alpha a + da * (1 - a). Two channels a lane pair at a time.
inline void blendPixel(std::uint8_t* o, std::uint32_t s, std::uint32_t a) {
    if (a >= 255) {
        s |= 0xFF000000u;
        std::memcpy(o, &s, 4);
        return;
    }
    if (a == 0) return;
    std::uint32_t d;
    std::memcpy(&d, o, 4);
    const std::uint32_t inv = 255 - a;
    const std::uint32_t rb = lanesDiv255((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * inv);
    const std::uint32_t ga = lanesDiv255((((s >> 8) & 0xFFu) | 0x00FF0000u) * a + ((d >> 8) & 0x00FF00FFu) * inv);
    const std::uint32_t out = rb | (ga << 8);
    std::memcpy(o, &out, 4);
}

inline std::uint8_t byteOf(float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

// Pixels [i0, i1] whose centres lie in [a, b); clipped to [0, n).
bool coveredRange(float a, float b, int n, int& i0, int& i1) {
    if (!(b > a)) return false;
    const float lo = std::max(std::ceil(a - 0.5f), 0.0f), hi = std::min(std::ceil(b - 0.5f) - 1, n - 1.0f);
    if (!(lo <= hi)) return false;
    i0 = static_cast<int>(lo);
    i1 = static_cast<int>(hi);
    return true;
}

// The source index (0..count-1) of target pixel i of a run [a, b) mapped onto count texels.
inline int texelOf(int i, float a, float b, int count, bool flip) {
    const float f = (i + 0.5f - a) / (b - a);
    int k = std::clamp(static_cast<int>(f * count), 0, count - 1);
    return flip ? count - 1 - k : k;
}

// True when every pixel drawn was opaque (so the row now holds the source alone).
template <int kChannels, bool kColourTinted>
bool copyRow(std::uint8_t* out, const std::uint8_t* srcRow, const int* columns, int n, const std::uint32_t* tint) {
    std::uint32_t alphaAnd = 255;
    const std::uint32_t ka = tint[3];
    for (int i = 0; i < n; ++i, out += 4) {
        const std::uint8_t* p = srcRow + columns[i];
        std::uint32_t s, a;
        if constexpr (kChannels == 4) {
            std::memcpy(&s, p, 4);
            a = s >> 24;
        } else {
            s = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
            a = 255;
        }
        if constexpr (kColourTinted)
            s = mul255(s & 0xFF, tint[0]) | (mul255((s >> 8) & 0xFF, tint[1]) << 8) |
                (mul255((s >> 16) & 0xFF, tint[2]) << 16);
        else
            s &= 0x00FFFFFFu;
        if (ka != 255) a = mul255(a, ka);
        alphaAnd &= a;
        blendPixel(out, s, a);
    }
    return alphaAnd == 255;
}

}  // namespace

BlitSource BlitSource::of(const Picture& p) {
    BlitSource s;
    s.channels = p.channels();
    s.width = p.width();
    s.height = p.height();
    if (p.empty()) return s;
    s.pixels = p.row(p.height() - 1);
    s.rowStep = -static_cast<std::ptrdiff_t>(p.stride());
    return s;
}

void Blitter::fill(BlitTarget& t, ScreenRect r, Color c) {
    int x0, x1, y0, y1;
    if (!coveredRange(r.x0, r.x1, t.width, x0, x1) || !coveredRange(r.y0, r.y1, t.height, y0, y1)) return;
    const std::uint32_t ca = byteOf(c.a);
    if (ca == 0) return;
    const std::uint32_t s = byteOf(c.r) | (std::uint32_t(byteOf(c.g)) << 8) | (std::uint32_t(byteOf(c.b)) << 16);
    for (int y = y0; y <= y1; ++y) {
        std::uint8_t* o = t.pixels + static_cast<size_t>(y) * t.pitch + 4 * x0;
        for (int x = x0; x <= x1; ++x, o += 4) blendPixel(o, s, ca);
    }
}

void Blitter::copy(BlitTarget& t, const BlitSource& src, int sx, int sy, int sw, int sh, ScreenRect r, bool flipH,
                   bool flipV, Color tint) {
    if (!src.pixels || sw <= 0 || sh <= 0) return;
    sx = std::clamp(sx, 0, src.width - 1);
    sy = std::clamp(sy, 0, src.height - 1);
    sw = std::min(sw, src.width - sx);
    sh = std::min(sh, src.height - sy);
    int x0, x1, y0, y1;
    if (!coveredRange(r.x0, r.x1, t.width, x0, x1) || !coveredRange(r.y0, r.y1, t.height, y0, y1)) return;
    const std::uint32_t k[4] = {byteOf(tint.r), byteOf(tint.g), byteOf(tint.b), byteOf(tint.a)};
    if (k[3] == 0) return;
    const bool tinted = k[0] != 255 || k[1] != 255 || k[2] != 255;
    const int n = x1 - x0 + 1;
    columns_.resize(n);
    for (int i = 0; i < n; ++i) columns_[i] = (sx + texelOf(x0 + i, r.x0, r.x1, sw, flipH)) * src.channels;
    auto rowFn = src.channels == 4 ? (tinted ? copyRow<4, true> : copyRow<4, false>)
                                   : (tinted ? copyRow<3, true> : copyRow<3, false>);
    // A row drawn wholly opaque replaced what was there: the next row from the same source
    // row is a copy of it.
    int lastSrcRow = -1;
    bool lastOpaque = false;
    const std::uint8_t* lastOut = nullptr;
    for (int y = y0; y <= y1; ++y) {
        const int row = sy + texelOf(y, r.y0, r.y1, sh, flipV);
        std::uint8_t* out = t.pixels + static_cast<size_t>(y) * t.pitch + 4 * x0;
        if (lastOpaque && row == lastSrcRow) {
            std::memcpy(out, lastOut, static_cast<size_t>(n) * 4);
            continue;
        }
        lastOpaque = rowFn(out, src.pixels + row * src.rowStep, columns_.data(), n, k);
        lastSrcRow = row;
        lastOut = out;
    }
}

}  // namespace pl
