#include "recognition/bilinear_resize.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define PL_RESIZE_WASM 1
#endif

namespace pl {
namespace {

constexpr int kOne = 1 << 8;  // 1 in the horizontal pass's fixed point

// Where output `i` of `dstSize` samples `srcSize` and its two weights, in double precision as
// OpenCV reckons them (its software doubles round as the hardware's do). Returns -1 left of the
// picture, 1 at or past its last pixel, 0 inside.
int coefficients(int i, double scale, int srcSize, int& offset, uint16_t* weight) {
    const double f = scale * (double(i) + 0.5) - 0.5;
    const int whole = int(std::floor(f));
    if (whole < 0 || srcSize <= 1) return -1;
    if (whole >= srcSize - 1) {
        offset = srcSize - 1;
        return 1;
    }
    offset = whole;
    // Round half to even, as OpenCV's fixed-point conversion does.
    const int far = int(std::nearbyint((f - double(whole)) * kOne));
    weight[1] = uint16_t(far);
    weight[0] = uint16_t(std::max(kOne - far, 0));
    return 0;
}

// Offsets and weights of every output; [min, max) the outputs between two source pixels.
void axis(int srcSize, int dstSize, std::vector<int>& offset, std::vector<uint16_t>& weight, int& min, int& max) {
    const double scale = 1.0 / (double(dstSize) / double(srcSize));
    offset.assign(size_t(dstSize), 0);
    weight.assign(size_t(dstSize) * 2, 0);
    min = 0;
    max = dstSize;
    for (int i = 0; i < dstSize; ++i) {
        const int side = coefficients(i, scale, srcSize, offset[size_t(i)], &weight[size_t(i) * 2]);
        if (side < 0) min = std::max(min, i + 1);
        if (side > 0) max = std::min(max, i);
    }
}

inline uchar rounded8(uint16_t v) { return uchar((v + (kOne >> 1)) >> 8); }

inline uchar rounded16(uint32_t v) { return uchar(std::min<uint32_t>((v + (1u << 15)) >> 16, 255)); }

}  // namespace

void BilinearResize::prepare(cv::Size from, cv::Size to) {
    from_ = from;
    to_ = to;
    axis(from.width, to.width, xOffset_, xWeight_, minX_, maxX_);
    axis(from.height, to.height, yOffset_, yWeight_, minY_, maxY_);
    groups_.clear();
    for (int i = minX_; i + 8 <= maxX_; i += 8) {
        const int base = xOffset_[size_t(i)];
        // One sixteen-byte load must hold the group's bytes and stay inside the source row.
        if (xOffset_[size_t(i) + 7] + 1 - base > 15 || base + 16 > from.width) break;
        Group g{};
        g.base = base;
        for (int k = 0; k < 8; ++k) {
            const int d = xOffset_[size_t(i + k)] - base;
            g.nearIndex[2 * k] = uint8_t(d);
            g.farIndex[2 * k] = uint8_t(d + 1);
            g.nearIndex[2 * k + 1] = g.farIndex[2 * k + 1] = 0x80;
            g.nearWeight[k] = xWeight_[size_t(i + k) * 2];
            g.farWeight[k] = xWeight_[size_t(i + k) * 2 + 1];
        }
        groups_.push_back(g);
    }
    lines_.assign(size_t(to.width) * 2, 0);
    lineRow_[0] = lineRow_[1] = -1;
}

// One source row through the horizontal pass, eight fraction bits.
void BilinearResize::horizontal(const uchar* row, uint16_t* out) const {
    int i = 0;
    for (; i < minX_; ++i) out[i] = uint16_t(row[0] << 8);
#ifdef PL_RESIZE_WASM
    for (const Group& g : groups_) {
        const v128_t bytes = wasm_v128_load(row + g.base);
        const v128_t nearPixels = wasm_i8x16_swizzle(bytes, wasm_v128_load(g.nearIndex));
        const v128_t farPixels = wasm_i8x16_swizzle(bytes, wasm_v128_load(g.farIndex));
        // At most 256 x 255 in all: the 16-bit products and their sum are exact.
        wasm_v128_store(out + i, wasm_i16x8_add(wasm_i16x8_mul(nearPixels, wasm_v128_load(g.nearWeight)),
                                                wasm_i16x8_mul(farPixels, wasm_v128_load(g.farWeight))));
        i += 8;
    }
#endif
    for (; i < maxX_; ++i) {
        const uchar* p = row + xOffset_[size_t(i)];
        out[i] = uint16_t(xWeight_[size_t(i) * 2] * p[0] + xWeight_[size_t(i) * 2 + 1] * p[1]);
    }
    for (; i < to_.width; ++i) out[i] = uint16_t(row[from_.width - 1] << 8);
}

// The horizontal pass of source row y, from the two kept rows when it is one of them; the
// row `keep` is never the one replaced.
const uint16_t* BilinearResize::line(const cv::Mat& src, int y, int keep) {
    for (int k = 0; k < 2; ++k)
        if (lineRow_[k] == y) return lines_.data() + size_t(k) * size_t(to_.width);
    const int k = lineRow_[0] == keep ? 1 : lineRow_[1] == keep ? 0 : nextLine_;
    nextLine_ = k ^ 1;
    lineRow_[k] = y;
    uint16_t* out = lines_.data() + size_t(k) * size_t(to_.width);
    horizontal(src.ptr<uchar>(y), out);
    return out;
}

void BilinearResize::resize(const cv::Mat& src, cv::Mat& dst) {
    if (src.type() != CV_8UC1 || dst.type() != CV_8UC1 || src.cols <= 2 || src.rows <= 2 || dst.empty()) {
        cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_LINEAR_EXACT);
        return;
    }
    if (src.size() != from_ || dst.size() != to_) prepare(src.size(), dst.size());
    lineRow_[0] = lineRow_[1] = -1;  // the source changes every frame
    const int w = to_.width;
    for (int y = 0; y < to_.height; ++y) {
        uchar* out = dst.ptr<uchar>(y);
        int x = 0;
        if (y < minY_ || y >= maxY_) {
            // Above the first source row or past the last: that row's pass, rounded.
            const uint16_t* h = line(src, y < minY_ ? 0 : from_.height - 1, -1);
#ifdef PL_RESIZE_WASM
            const v128_t half = wasm_i16x8_splat(kOne >> 1);
            for (; x + 16 <= w; x += 16) {
                const v128_t a = wasm_u16x8_shr(wasm_i16x8_add(wasm_v128_load(h + x), half), 8);
                const v128_t b = wasm_u16x8_shr(wasm_i16x8_add(wasm_v128_load(h + x + 8), half), 8);
                wasm_v128_store(out + x, wasm_u8x16_narrow_i16x8(a, b));
            }
#endif
            for (; x < w; ++x) out[x] = rounded8(h[x]);
            continue;
        }
        const int sy = yOffset_[size_t(y)];
        const uint16_t* h0 = line(src, sy, -1);
        const uint16_t* h1 = line(src, sy + 1, sy);
        const uint16_t w0 = yWeight_[size_t(y) * 2], w1 = yWeight_[size_t(y) * 2 + 1];
#ifdef PL_RESIZE_WASM
        const v128_t c0 = wasm_i16x8_splat(int16_t(w0)), c1 = wasm_i16x8_splat(int16_t(w1));
        const v128_t half = wasm_i32x4_splat(1 << 15);
        auto eight = [&](int at) {
            const v128_t a = wasm_v128_load(h0 + at), b = wasm_v128_load(h1 + at);
            const v128_t lo = wasm_i32x4_add(wasm_u32x4_extmul_low_u16x8(a, c0), wasm_u32x4_extmul_low_u16x8(b, c1));
            const v128_t hi = wasm_i32x4_add(wasm_u32x4_extmul_high_u16x8(a, c0), wasm_u32x4_extmul_high_u16x8(b, c1));
            return wasm_u16x8_narrow_i32x4(wasm_u32x4_shr(wasm_i32x4_add(lo, half), 16),
                                           wasm_u32x4_shr(wasm_i32x4_add(hi, half), 16));
        };
        for (; x + 16 <= w; x += 16) wasm_v128_store(out + x, wasm_u8x16_narrow_i16x8(eight(x), eight(x + 8)));
#endif
        for (; x < w; ++x) out[x] = rounded16(uint32_t(h0[x]) * w0 + uint32_t(h1[x]) * w1);
    }
}

}  // namespace pl
