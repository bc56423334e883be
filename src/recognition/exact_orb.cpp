#include "recognition/exact_orb.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "recognition/orb_sampling_pattern.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PL_ORB_X86 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define PL_ORB_WASM 1
#endif

// This file is compiled with -ffp-contract=off: every float below is rounded where the
// expression says, so the results do not change with the instruction set.

namespace pl {
namespace {

constexpr int kLevels = 8;
constexpr float kScaleFactor = 1.2f;
constexpr int kEdgeThreshold = 31;
constexpr int kPatchSize = 31;
constexpr int kHalfPatch = kPatchSize / 2;
constexpr int kFastThreshold = 20;
constexpr int kHarrisBlock = 7;
constexpr float kHarrisK = 0.04f;
constexpr int kDescriptorBytes = 32;
// Enough reflected border for the 7 x 7 blur; the blur reads three pixels beyond the picture.
constexpr int kBorder = 4;

// FAST's circle of 16 pixels around the centre, in order round the circle.
constexpr int kCircle[16][2] = {{0, 3},  {1, 3},   {2, 2},   {3, 1},   {3, 0},  {3, -1}, {2, -2}, {1, -3},
                                {0, -3}, {-1, -3}, {-2, -2}, {-3, -1}, {-3, 0}, {-3, 1}, {-2, 2}, {-1, 3}};

void circleOffsets(int step, int* off) {
    for (int i = 0; i < 16; ++i) off[i] = kCircle[i][0] + kCircle[i][1] * step;
}

// The FAST score as OpenCV's detector stores it: one less than the largest margin by which nine
// contiguous circle pixels are all brighter or all darker than the centre; 0 when that margin
// does not exceed the threshold (no corner).
inline int fastScore(const uchar* p, const int* off, int t) {
    const int v = p[0];
    int b[16], d[16];
    for (int i : {0, 4, 8, 12}) {
        b[i] = std::max(p[off[i]] - v, 0);
        d[i] = std::max(v - p[off[i]], 0);
    }
    // Nine contiguous pixels always hold two neighbouring ones of these four.
    bool maybe = false;
    for (int i = 0; i < 16; i += 4) {
        const int j = (i + 4) & 15;
        maybe |= std::min(b[i], b[j]) > t || std::min(d[i], d[j]) > t;
    }
    if (!maybe) return 0;
    for (int i = 0; i < 16; ++i) {
        b[i] = std::max(p[off[i]] - v, 0);
        d[i] = std::max(v - p[off[i]], 0);
    }
    int best = 0;
    for (int k = 0; k < 16; ++k) {
        int mb = 255, md = 255;
        for (int i = 0; i < 9; ++i) {
            mb = std::min(mb, b[(k + i) & 15]);
            md = std::min(md, d[(k + i) & 15]);
        }
        best = std::max(best, std::max(mb, md));
    }
    return best > t ? best - 1 : 0;
}

void fastScoresScalar(const cv::Mat& img, cv::Mat& scores, int y0, int y1, int x0, int x1, int t) {
    int off[16];
    circleOffsets(int(img.step), off);
    for (int y = y0; y < y1; ++y) {
        const uchar* row = img.ptr<uchar>(y);
        uchar* out = scores.ptr<uchar>(y);
        for (int x = x0; x < x1; ++x) out[x] = uchar(fastScore(row + x, off, t));
    }
}

#ifdef PL_ORB_X86
// Thirty-two centres at once; unsigned saturating differences are exact here because only
// margins above the (positive) threshold count.
__attribute__((target("avx2"))) void fastScoresAvx2(const cv::Mat& img, cv::Mat& scores, int y0, int y1, int x0, int x1,
                                                    int t) {
    int off[16];
    circleOffsets(int(img.step), off);
    const __m256i tv = _mm256_set1_epi8(char(t));
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i zero = _mm256_setzero_si256();
    for (int y = y0; y < y1; ++y) {
        const uchar* row = img.ptr<uchar>(y);
        uchar* out = scores.ptr<uchar>(y);
        for (int x = x0; x < x1; x += 32) {
            // The last block overlaps the one before; the scores are recomputed the same.
            if (x + 32 > x1) x = x1 - 32;
            const uchar* p = row + x;
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
#define PL_AT(i) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + off[i]))
            const __m256i p0 = PL_AT(0), p4 = PL_AT(4), p8 = PL_AT(8), p12 = PL_AT(12);
            const __m256i b0 = _mm256_subs_epu8(p0, v), b4 = _mm256_subs_epu8(p4, v), b8 = _mm256_subs_epu8(p8, v),
                          b12 = _mm256_subs_epu8(p12, v);
            const __m256i d0 = _mm256_subs_epu8(v, p0), d4 = _mm256_subs_epu8(v, p4), d8 = _mm256_subs_epu8(v, p8),
                          d12 = _mm256_subs_epu8(v, p12);
            const __m256i qb = _mm256_max_epu8(_mm256_max_epu8(_mm256_min_epu8(b0, b4), _mm256_min_epu8(b4, b8)),
                                               _mm256_max_epu8(_mm256_min_epu8(b8, b12), _mm256_min_epu8(b12, b0)));
            const __m256i qd = _mm256_max_epu8(_mm256_max_epu8(_mm256_min_epu8(d0, d4), _mm256_min_epu8(d4, d8)),
                                               _mm256_max_epu8(_mm256_min_epu8(d8, d12), _mm256_min_epu8(d12, d0)));
            const __m256i over = _mm256_subs_epu8(_mm256_max_epu8(qb, qd), tv);
            if (_mm256_testz_si256(over, over)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), zero);
                continue;
            }
            __m256i b[16], d[16];
            for (int i = 0; i < 16; ++i) {
                const __m256i pi = PL_AT(i);
                b[i] = _mm256_subs_epu8(pi, v);
                d[i] = _mm256_subs_epu8(v, pi);
            }
            // Minimum over every arc of nine by doubling: pairs, fours, eights, then one more.
            __m256i mb[16], md[16];
            for (int i = 0; i < 16; ++i) {
                mb[i] = _mm256_min_epu8(b[i], b[(i + 1) & 15]);
                md[i] = _mm256_min_epu8(d[i], d[(i + 1) & 15]);
            }
            __m256i m4b[16], m4d[16];
            for (int i = 0; i < 16; ++i) {
                m4b[i] = _mm256_min_epu8(mb[i], mb[(i + 2) & 15]);
                m4d[i] = _mm256_min_epu8(md[i], md[(i + 2) & 15]);
            }
            __m256i best = zero;
            for (int i = 0; i < 16; ++i) {
                const __m256i arcB = _mm256_min_epu8(_mm256_min_epu8(m4b[i], m4b[(i + 4) & 15]), b[(i + 8) & 15]);
                const __m256i arcD = _mm256_min_epu8(_mm256_min_epu8(m4d[i], m4d[(i + 4) & 15]), d[(i + 8) & 15]);
                best = _mm256_max_epu8(best, _mm256_max_epu8(arcB, arcD));
            }
            const __m256i corner = _mm256_cmpeq_epi8(_mm256_subs_epu8(best, tv), zero);  // all ones: no corner
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                _mm256_andnot_si256(corner, _mm256_sub_epi8(best, one)));
#undef PL_AT
        }
    }
}
#endif

#ifdef PL_ORB_WASM
// Sixteen centres at once, the same steps as the AVX2 code. Every value here is a byte: the
// saturating differences are exact because only margins above the threshold count.
void fastScoresWasm(const cv::Mat& img, cv::Mat& scores, int y0, int y1, int x0, int x1, int t) {
    int off[16];
    circleOffsets(int(img.step), off);
    const v128_t tv = wasm_i8x16_splat(int8_t(t));
    const v128_t one = wasm_i8x16_splat(1);
    const v128_t zero = wasm_i8x16_splat(0);
    for (int y = y0; y < y1; ++y) {
        const uchar* row = img.ptr<uchar>(y);
        uchar* out = scores.ptr<uchar>(y);
        for (int x = x0; x < x1; x += 16) {
            // The last block overlaps the one before; the scores are recomputed the same.
            if (x + 16 > x1) x = x1 - 16;
            const uchar* p = row + x;
            const v128_t v = wasm_v128_load(p);
            auto at = [&](int i) { return wasm_v128_load(p + off[i]); };
            const v128_t p0 = at(0), p4 = at(4), p8 = at(8), p12 = at(12);
            const v128_t b0 = wasm_u8x16_sub_sat(p0, v), b4 = wasm_u8x16_sub_sat(p4, v), b8 = wasm_u8x16_sub_sat(p8, v),
                         b12 = wasm_u8x16_sub_sat(p12, v);
            const v128_t d0 = wasm_u8x16_sub_sat(v, p0), d4 = wasm_u8x16_sub_sat(v, p4), d8 = wasm_u8x16_sub_sat(v, p8),
                         d12 = wasm_u8x16_sub_sat(v, p12);
            const v128_t qb = wasm_u8x16_max(wasm_u8x16_max(wasm_u8x16_min(b0, b4), wasm_u8x16_min(b4, b8)),
                                             wasm_u8x16_max(wasm_u8x16_min(b8, b12), wasm_u8x16_min(b12, b0)));
            const v128_t qd = wasm_u8x16_max(wasm_u8x16_max(wasm_u8x16_min(d0, d4), wasm_u8x16_min(d4, d8)),
                                             wasm_u8x16_max(wasm_u8x16_min(d8, d12), wasm_u8x16_min(d12, d0)));
            if (!wasm_v128_any_true(wasm_u8x16_sub_sat(wasm_u8x16_max(qb, qd), tv))) {
                wasm_v128_store(out + x, zero);
                continue;
            }
            v128_t b[16], d[16];
            for (int i = 0; i < 16; ++i) {
                const v128_t pi = at(i);
                b[i] = wasm_u8x16_sub_sat(pi, v);
                d[i] = wasm_u8x16_sub_sat(v, pi);
            }
            // Minimum over every arc of nine by doubling: pairs, fours, eights, then one more.
            v128_t mb[16], md[16];
            for (int i = 0; i < 16; ++i) {
                mb[i] = wasm_u8x16_min(b[i], b[(i + 1) & 15]);
                md[i] = wasm_u8x16_min(d[i], d[(i + 1) & 15]);
            }
            v128_t m4b[16], m4d[16];
            for (int i = 0; i < 16; ++i) {
                m4b[i] = wasm_u8x16_min(mb[i], mb[(i + 2) & 15]);
                m4d[i] = wasm_u8x16_min(md[i], md[(i + 2) & 15]);
            }
            v128_t best = zero;
            for (int i = 0; i < 16; ++i) {
                const v128_t arcB = wasm_u8x16_min(wasm_u8x16_min(m4b[i], m4b[(i + 4) & 15]), b[(i + 8) & 15]);
                const v128_t arcD = wasm_u8x16_min(wasm_u8x16_min(m4d[i], m4d[(i + 4) & 15]), d[(i + 8) & 15]);
                best = wasm_u8x16_max(best, wasm_u8x16_max(arcB, arcD));
            }
            const v128_t noCorner = wasm_i8x16_eq(wasm_u8x16_sub_sat(best, tv), zero);
            wasm_v128_store(out + x, wasm_v128_andnot(wasm_i8x16_sub(best, one), noCorner));
        }
    }
}
#endif

std::atomic<bool> vectorCode{true};

// The vector code of a build for WebAssembly's SIMD: every engine that runs the build has it.
bool wasmVectors() {
#ifdef PL_ORB_WASM
    return vectorCode.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

#ifdef PL_ORB_WASM
int laneSum(v128_t s) {
    return wasm_i32x4_extract_lane(s, 0) + wasm_i32x4_extract_lane(s, 1) + wasm_i32x4_extract_lane(s, 2) +
           wasm_i32x4_extract_lane(s, 3);
}
#endif

bool hasAvx2() {
#ifdef PL_ORB_X86
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has && vectorCode.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// Corners whose score is above all eight neighbours', row by row and left to right, as
// OpenCV's FAST lists them.
void localMaxima(const cv::Mat& scores, int y0, int y1, int x0, int x1, std::vector<cv::KeyPoint>& out) {
    out.clear();
    const size_t step = scores.step;
#ifdef PL_ORB_WASM
    const bool vector = wasmVectors();
#endif
    for (int y = y0; y < y1; ++y) {
        const uchar* s = scores.ptr<uchar>(y);
        int x = x0;
#ifdef PL_ORB_X86
        // Plain SSE2: every x86-64 processor has it.
        const __m128i zero = _mm_setzero_si128();
        for (; x + 16 <= x1; x += 16) {
            const uchar* c = s + x;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
            auto below = [&](const uchar* n) {
                return _mm_subs_epu8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(n)));
            };
            __m128i m = _mm_min_epu8(below(c - 1), below(c + 1));
            m = _mm_min_epu8(m, _mm_min_epu8(below(c - step - 1), below(c - step)));
            m = _mm_min_epu8(m, _mm_min_epu8(below(c - step + 1), below(c + step - 1)));
            m = _mm_min_epu8(m, _mm_min_epu8(below(c + step), below(c + step + 1)));
            unsigned bits = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(m, zero))) & 0xffffu;
            while (bits) {
                const int i = __builtin_ctz(bits);
                out.emplace_back(float(x + i), float(y), 7.f, -1.f, float(c[i]));
                bits &= bits - 1;
            }
        }
#elif defined(PL_ORB_WASM)
        const v128_t zero = wasm_i8x16_splat(0);
        for (; vector && x + 16 <= x1; x += 16) {
            const uchar* c = s + x;
            const v128_t v = wasm_v128_load(c);
            auto below = [&](const uchar* n) { return wasm_u8x16_sub_sat(v, wasm_v128_load(n)); };
            v128_t m = wasm_u8x16_min(below(c - 1), below(c + 1));
            m = wasm_u8x16_min(m, wasm_u8x16_min(below(c - step - 1), below(c - step)));
            m = wasm_u8x16_min(m, wasm_u8x16_min(below(c - step + 1), below(c + step - 1)));
            m = wasm_u8x16_min(m, wasm_u8x16_min(below(c + step), below(c + step + 1)));
            unsigned bits = ~unsigned(wasm_i8x16_bitmask(wasm_i8x16_eq(m, zero))) & 0xffffu;
            while (bits) {
                const int i = __builtin_ctz(bits);
                out.emplace_back(float(x + i), float(y), 7.f, -1.f, float(c[i]));
                bits &= bits - 1;
            }
        }
#endif
        for (; x < x1; ++x) {
            const uchar* c = s + x;
            const int v = c[0];
            if (v > c[-1] && v > c[1] && v > c[-step - 1] && v > c[-step] && v > c[-step + 1] && v > c[step - 1] &&
                v > c[step] && v > c[step + 1])
                out.emplace_back(float(x), float(y), 7.f, -1.f, float(v));
        }
    }
}

// The Harris measure from the window's sums of squared and crossed gradients.
float harrisFromSums(int a, int b, int c) {
    const float scale = 1.f / ((1 << 2) * kHarrisBlock * 255.f);
    const float scale4 = scale * scale * scale * scale;
    const float fa = float(a), fb = float(b), fc = float(c);
    const float sum = fa + fb;
    const float det = fa * fb - fc * fc;
    const float trace = kHarrisK * sum * sum;
    return (det - trace) * scale4;
}

float harrisResponse(const cv::Mat& img, int x0, int y0) {
    const int step = int(img.step);
    const int r = kHarrisBlock / 2;
    const uchar* origin = img.ptr<uchar>(y0 - r) + (x0 - r);
    int a = 0, b = 0, c = 0;
    for (int i = 0; i < kHarrisBlock; ++i)
        for (int j = 0; j < kHarrisBlock; ++j) {
            const uchar* p = origin + i * step + j;
            const int ix = (p[1] - p[-1]) * 2 + (p[-step + 1] - p[-step - 1]) + (p[step + 1] - p[step - 1]);
            const int iy = (p[step] - p[-step]) * 2 + (p[step - 1] - p[-step - 1]) + (p[step + 1] - p[-step + 1]);
            a += ix * ix;
            b += iy * iy;
            c += ix * iy;
        }
    return harrisFromSums(a, b, c);
}

#ifdef PL_ORB_WASM
// A window row at a time, its seven columns in eight lanes (the eighth masked off): the same
// integer sums in another order.
float harrisResponseWasm(const cv::Mat& img, int x0, int y0) {
    const int step = int(img.step);
    const int r = kHarrisBlock / 2;
    const uchar* origin = img.ptr<uchar>(y0 - r) + (x0 - r);
    const v128_t seven = wasm_i16x8_make(-1, -1, -1, -1, -1, -1, -1, 0);
    v128_t a = wasm_i32x4_splat(0), b = a, c = a;
    for (int i = 0; i < kHarrisBlock; ++i) {
        const uchar* p = origin + i * step;
        auto at = [p](int offset) { return wasm_u16x8_load8x8(p + offset); };
        const v128_t ix = wasm_i16x8_add(
            wasm_i16x8_shl(wasm_i16x8_sub(at(1), at(-1)), 1),
            wasm_i16x8_add(wasm_i16x8_sub(at(-step + 1), at(-step - 1)), wasm_i16x8_sub(at(step + 1), at(step - 1))));
        const v128_t iy = wasm_i16x8_add(
            wasm_i16x8_shl(wasm_i16x8_sub(at(step), at(-step)), 1),
            wasm_i16x8_add(wasm_i16x8_sub(at(step - 1), at(-step - 1)), wasm_i16x8_sub(at(step + 1), at(-step + 1))));
        const v128_t mx = wasm_v128_and(ix, seven), my = wasm_v128_and(iy, seven);
        a = wasm_i32x4_add(a, wasm_i32x4_dot_i16x8(mx, mx));
        b = wasm_i32x4_add(b, wasm_i32x4_dot_i16x8(my, my));
        c = wasm_i32x4_add(c, wasm_i32x4_dot_i16x8(mx, my));
    }
    return harrisFromSums(laneSum(a), laneSum(b), laneSum(c));
}
#endif

// The end of each row of the circular patch, symmetric about the diagonal.
std::vector<int> patchRowEnds() {
    std::vector<int> umax(kHalfPatch + 2);
    const int vmax = cvFloor(kHalfPatch * std::sqrt(2.f) / 2 + 1);
    const int vmin = cvCeil(kHalfPatch * std::sqrt(2.f) / 2);
    for (int v = 0; v <= vmax; ++v) umax[size_t(v)] = cvRound(std::sqrt(double(kHalfPatch) * kHalfPatch - v * v));
    for (int v = kHalfPatch, v0 = 0; v >= vmin; --v) {
        while (umax[size_t(v0)] == umax[size_t(v0) + 1]) ++v0;
        umax[size_t(v)] = v0;
        ++v0;
    }
    return umax;
}

float intensityAngle(const cv::Mat& img, int x, int y, const std::vector<int>& umax) {
    const int step = int(img.step);
    const uchar* centre = img.ptr<uchar>(y) + x;
    int m01 = 0, m10 = 0;
    for (int u = -kHalfPatch; u <= kHalfPatch; ++u) m10 += u * centre[u];
    for (int v = 1; v <= kHalfPatch; ++v) {
        int vsum = 0;
        const int d = umax[size_t(v)];
        for (int u = -d; u <= d; ++u) {
            const int plus = centre[u + v * step], minus = centre[u - v * step];
            vsum += plus - minus;
            m10 += u * (plus + minus);
        }
        m01 += v * vsum;
    }
    return cv::fastAtan2(float(m01), float(m10));
}

// The pattern's points as floats, first and second point of each of the 256 pairs apart.
struct PairPoints {
    alignas(32) float x1[256], y1[256], x2[256], y2[256];
    PairPoints() {
        for (int i = 0; i < 256; ++i) {
            x1[i] = float(orbdata::kBitPattern31[4 * i]);
            y1[i] = float(orbdata::kBitPattern31[4 * i + 1]);
            x2[i] = float(orbdata::kBitPattern31[4 * i + 2]);
            y2[i] = float(orbdata::kBitPattern31[4 * i + 3]);
        }
    }
};

const PairPoints& pairPoints() {
    static const PairPoints p;
    return p;
}

struct Rotation {
    const uchar* centre;
    int step;
    float a, b;
};

Rotation rotationOf(const cv::Mat& blurred, const cv::KeyPoint& kp, float levelScale) {
    const float inverse = 1.f / levelScale;
    const float angle = kp.angle * float(CV_PI / 180.f);
    return {blurred.ptr<uchar>(cvRound(kp.pt.y * inverse)) + cvRound(kp.pt.x * inverse), int(blurred.step),
            std::cos(angle), std::sin(angle)};
}

// Bit i of the descriptor: the first point of pair i darker than the second, both turned by the
// keypoint's angle and rounded to the nearest pixel.
void describeScalar(const Rotation& r, uchar* desc) {
    const PairPoints& p = pairPoints();
    auto sample = [&](float px, float py) {
        const float x = px * r.a - py * r.b;
        const float y = px * r.b + py * r.a;
        return r.centre[cvRound(y) * r.step + cvRound(x)];
    };
    for (int byte = 0; byte < kDescriptorBytes; ++byte) {
        int val = 0;
        for (int bit = 0; bit < 8; ++bit) {
            const int i = byte * 8 + bit;
            val |= (sample(p.x1[i], p.y1[i]) < sample(p.x2[i], p.y2[i])) << bit;
        }
        desc[byte] = uchar(val);
    }
}

#ifdef PL_ORB_X86
__attribute__((target("avx2"), always_inline)) inline __m256i sampleOffsets(const float* xs, const float* ys, __m256 a,
                                                                            __m256 b, __m256i step) {
    const __m256 px = _mm256_load_ps(xs), py = _mm256_load_ps(ys);
    const __m256 x = _mm256_sub_ps(_mm256_mul_ps(px, a), _mm256_mul_ps(py, b));
    const __m256 y = _mm256_add_ps(_mm256_mul_ps(px, b), _mm256_mul_ps(py, a));
    return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_cvtps_epi32(y), step), _mm256_cvtps_epi32(x));
}

// Eight pairs at once; the same single-precision products and differences, rounded to nearest
// even as cvRound does (no fused multiply-add: the target has none).
__attribute__((target("avx2"))) void describeAvx2(const Rotation& r, uchar* desc) {
    const PairPoints& p = pairPoints();
    const __m256 a = _mm256_set1_ps(r.a), b = _mm256_set1_ps(r.b);
    const __m256i step = _mm256_set1_epi32(r.step);
    const __m256i low = _mm256_set1_epi32(0xff);
    const int* base = reinterpret_cast<const int*>(r.centre);
    for (int byte = 0; byte < kDescriptorBytes; ++byte) {
        const int i = byte * 8;
        // Four bytes read at each sample; the patch lies well inside the level, so all are in it.
        const __m256i first =
            _mm256_and_si256(_mm256_i32gather_epi32(base, sampleOffsets(p.x1 + i, p.y1 + i, a, b, step), 1), low);
        const __m256i second =
            _mm256_and_si256(_mm256_i32gather_epi32(base, sampleOffsets(p.x2 + i, p.y2 + i, a, b, step), 1), low);
        desc[byte] = uchar(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(second, first))));
    }
}
#endif

const std::vector<int>& rowEnds() {
    static const std::vector<int> umax = patchRowEnds();
    return umax;
}

#ifdef PL_ORB_WASM
// Sixteen pairs at once: the same single-precision products and differences (no fused
// multiply-add in wasm SIMD), rounded to nearest even as cvRound does; the samples are read one
// by one, as wasm has no gather.
void describeWasm(const Rotation& r, uchar* desc) {
    const PairPoints& p = pairPoints();
    const v128_t a = wasm_f32x4_splat(r.a), b = wasm_f32x4_splat(r.b);
    const v128_t step = wasm_i32x4_splat(r.step);
    alignas(16) int first[16], second[16];
    auto offsets = [&](const float* xs, const float* ys, int* out) {
        for (int k = 0; k < 16; k += 4) {
            const v128_t px = wasm_v128_load(xs + k), py = wasm_v128_load(ys + k);
            const v128_t x = wasm_f32x4_sub(wasm_f32x4_mul(px, a), wasm_f32x4_mul(py, b));
            const v128_t y = wasm_f32x4_add(wasm_f32x4_mul(px, b), wasm_f32x4_mul(py, a));
            const v128_t xi = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_nearest(x));
            const v128_t yi = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_nearest(y));
            wasm_v128_store(out + k, wasm_i32x4_add(wasm_i32x4_mul(yi, step), xi));
        }
    };
    const uchar* c = r.centre;
    auto gather = [c](const int* o) {
        return wasm_u8x16_make(c[o[0]], c[o[1]], c[o[2]], c[o[3]], c[o[4]], c[o[5]], c[o[6]], c[o[7]], c[o[8]], c[o[9]],
                               c[o[10]], c[o[11]], c[o[12]], c[o[13]], c[o[14]], c[o[15]]);
    };
    for (int byte = 0; byte < kDescriptorBytes; byte += 2) {
        const int i = byte * 8;
        offsets(p.x1 + i, p.y1 + i, first);
        offsets(p.x2 + i, p.y2 + i, second);
        const unsigned bits = wasm_i8x16_bitmask(wasm_u8x16_lt(gather(first), gather(second)));
        desc[byte] = uchar(bits);
        desc[byte + 1] = uchar(bits >> 8);
    }
}

// The row ends of the patch as weights, sixteen columns (u = -15 .. 16) in two halves of eight:
// u where the column lies in row v's span, else 0, and v likewise, so that one multiply-add
// gives both moments of a row pair.
struct MomentWeights {
    alignas(16) int16_t u[kHalfPatch + 1][32];
    alignas(16) int16_t v[kHalfPatch + 1][32];
    MomentWeights() {
        const std::vector<int>& umax = rowEnds();
        for (int row = 0; row <= kHalfPatch; ++row)
            for (int k = 0; k < 32; ++k) {
                const int col = k - kHalfPatch;
                const bool inside = std::abs(col) <= umax[size_t(row)];
                u[row][k] = int16_t(inside ? col : 0);
                v[row][k] = int16_t(inside ? row : 0);
            }
    }
};

const MomentWeights& momentWeights() {
    static const MomentWeights w;
    return w;
}

// Integer sums in another order: the same moments, so the same angle.
float intensityAngleWasm(const cv::Mat& img, int x, int y) {
    const MomentWeights& w = momentWeights();
    const int step = int(img.step);
    const uchar* left = img.ptr<uchar>(y) + x - kHalfPatch;
    auto halves = [](const uchar* p, v128_t* out) {
        const v128_t lo = wasm_v128_load(p), hi = wasm_v128_load(p + 16);
        out[0] = wasm_u16x8_extend_low_u8x16(lo);
        out[1] = wasm_u16x8_extend_high_u8x16(lo);
        out[2] = wasm_u16x8_extend_low_u8x16(hi);
        out[3] = wasm_u16x8_extend_high_u8x16(hi);
    };
    v128_t m10 = wasm_i32x4_splat(0), m01 = wasm_i32x4_splat(0);
    v128_t centre[4];
    halves(left, centre);
    for (int k = 0; k < 4; ++k)
        m10 = wasm_i32x4_add(m10, wasm_i32x4_dot_i16x8(centre[k], wasm_v128_load(w.u[0] + 8 * k)));
    for (int v = 1; v <= kHalfPatch; ++v) {
        v128_t plus[4], minus[4];
        halves(left + v * step, plus);
        halves(left - v * step, minus);
        for (int k = 0; k < 4; ++k) {
            const v128_t sum = wasm_i16x8_add(plus[k], minus[k]), difference = wasm_i16x8_sub(plus[k], minus[k]);
            m10 = wasm_i32x4_add(m10, wasm_i32x4_dot_i16x8(sum, wasm_v128_load(w.u[v] + 8 * k)));
            m01 = wasm_i32x4_add(m01, wasm_i32x4_dot_i16x8(difference, wasm_v128_load(w.v[v] + 8 * k)));
        }
    }
    return cv::fastAtan2(float(laneSum(m01)), float(laneSum(m10)));
}
#endif

}  // namespace

bool ExactOrb::useVectorCode(bool on) { return vectorCode.exchange(on); }

ExactOrb::ExactOrb(int nfeatures) : orb_(cv::ORB::create(nfeatures)) {}

bool ExactOrb::computesItself() const {
    return orb_->getMaxFeatures() > 0 && orb_->getScaleFactor() == double(kScaleFactor) &&
           orb_->getNLevels() == kLevels && orb_->getEdgeThreshold() == kEdgeThreshold && orb_->getFirstLevel() == 0 &&
           orb_->getWTA_K() == 2 && orb_->getScoreType() == cv::ORB::HARRIS_SCORE &&
           orb_->getPatchSize() == kPatchSize && orb_->getFastThreshold() == kFastThreshold;
}

void ExactOrb::buildPyramid(const cv::Mat& image) {
    levels_.resize(kLevels);
    // The features each level keeps, in single precision as OpenCV reckons them.
    const float factor = float(1.0 / double(kScaleFactor));
    const int features = orb_->getMaxFeatures();
    float perScale = float(features) * (1 - factor) / (1 - float(std::pow(double(factor), double(kLevels))));
    int sum = 0;
    for (int l = 0; l < kLevels - 1; ++l) {
        levels_[size_t(l)].wanted = cvRound(perScale);
        sum += levels_[size_t(l)].wanted;
        perScale *= factor;
    }
    levels_[kLevels - 1].wanted = std::max(features - sum, 0);

    for (int l = 0; l < kLevels; ++l) {
        Level& level = levels_[size_t(l)];
        level.scale = float(std::pow(double(kScaleFactor), double(l)));
        const float inverse = 1.0f / level.scale;
        const cv::Size size(cvRound(image.cols * inverse), cvRound(image.rows * inverse));
        level.bordered.create(size.height + 2 * kBorder, size.width + 2 * kBorder, CV_8U);
        level.picture = level.bordered(cv::Rect(kBorder, kBorder, size.width, size.height));
        if (l == 0) {
            cv::copyMakeBorder(image, level.bordered, kBorder, kBorder, kBorder, kBorder, cv::BORDER_REFLECT_101);
        } else {
            // Each level from the one above, with OpenCV's bit-exact bilinear resize.
            const cv::Mat& above = l == 1 ? image : levels_[size_t(l) - 1].picture;
            if (wasmVectors())
                level.fromAbove.resize(above, level.picture);
            else
                cv::resize(above, level.picture, size, 0, 0, cv::INTER_LINEAR_EXACT);
            cv::copyMakeBorder(level.picture, level.bordered, kBorder, kBorder, kBorder, kBorder,
                               cv::BORDER_REFLECT_101 + cv::BORDER_ISOLATED);
        }
    }
}

void ExactOrb::processLevel(Level& level, int index, bool describeThem) const {
    std::vector<cv::KeyPoint>& kps = level.keypoints;
    kps.clear();
    const cv::Mat& img = level.picture;
    // Keypoints closer than the edge threshold to the border are never kept; their scores
    // matter only as neighbours of the ones just inside.
    if (img.rows > 2 * kEdgeThreshold && img.cols > 2 * kEdgeThreshold) {
        const int y0 = kEdgeThreshold - 1, y1 = img.rows - kEdgeThreshold + 1;
        const int x0 = kEdgeThreshold - 1, x1 = img.cols - kEdgeThreshold + 1;
        level.scores.create(img.size(), CV_8U);
#ifdef PL_ORB_X86
        if (hasAvx2() && x1 - x0 >= 32)
            fastScoresAvx2(img, level.scores, y0, y1, x0, x1, kFastThreshold);
        else
#elif defined(PL_ORB_WASM)
        if (wasmVectors() && x1 - x0 >= 16)
            fastScoresWasm(img, level.scores, y0, y1, x0, x1, kFastThreshold);
        else
#endif
            fastScoresScalar(img, level.scores, y0, y1, x0, x1, kFastThreshold);
        localMaxima(level.scores, y0 + 1, y1 - 1, x0 + 1, x1 - 1, kps);
    }
    // More than needed, by FAST's score, then the best by Harris's.
    cv::KeyPointsFilter::retainBest(kps, 2 * level.wanted);
    for (cv::KeyPoint& kp : kps) {
        kp.octave = index;
        kp.size = kPatchSize * level.scale;
#ifdef PL_ORB_WASM
        if (wasmVectors())
            kp.response = harrisResponseWasm(img, cvRound(kp.pt.x), cvRound(kp.pt.y));
        else
#endif
            kp.response = harrisResponse(img, cvRound(kp.pt.x), cvRound(kp.pt.y));
    }
    cv::KeyPointsFilter::retainBest(kps, level.wanted);
    for (cv::KeyPoint& kp : kps) {
#ifdef PL_ORB_WASM
        if (wasmVectors())
            kp.angle = intensityAngleWasm(img, cvRound(kp.pt.x), cvRound(kp.pt.y));
        else
#endif
            kp.angle = intensityAngle(img, cvRound(kp.pt.x), cvRound(kp.pt.y), rowEnds());
        kp.pt *= level.scale;
    }
    if (!describeThem || kps.empty()) return;
    // In place on the level inside its reflected border, as OpenCV blurs its pyramid.
    cv::Mat picture = level.picture;
    cv::GaussianBlur(picture, picture, cv::Size(7, 7), 2, 2, cv::BORDER_REFLECT_101);
    level.descriptors.create(int(kps.size()), kDescriptorBytes, CV_8U);
    const bool vector = hasAvx2() || wasmVectors();
    for (size_t i = 0; i < kps.size(); ++i) {
        const Rotation r = rotationOf(level.picture, kps[i], level.scale);
        uchar* desc = level.descriptors.ptr<uchar>(int(i));
#ifdef PL_ORB_X86
        if (vector) {
            describeAvx2(r, desc);
            continue;
        }
#elif defined(PL_ORB_WASM)
        if (vector) {
            describeWasm(r, desc);
            continue;
        }
#endif
        describeScalar(r, desc);
    }
}

void ExactOrb::detectAndCompute(cv::InputArray image, cv::InputArray mask, std::vector<cv::KeyPoint>& keypoints,
                                cv::OutputArray descriptors, bool useProvidedKeypoints) {
    if (useProvidedKeypoints || !mask.empty() || !computesItself() || !image.isMat() || image.type() != CV_8UC1 ||
        image.dims() > 2) {
        orb_->detectAndCompute(image, mask, keypoints, descriptors, useProvidedKeypoints);
        return;
    }
    if (image.empty()) return;  // as OpenCV: nothing is touched
    const bool describeThem = descriptors.needed();
    // A picture one pixel wide or high has empty upper levels, on which OpenCV's ORB throws;
    // it has no keypoints.
    if (image.cols() < 2 || image.rows() < 2) {
        keypoints.clear();
        if (describeThem) descriptors.release();
        return;
    }
    buildPyramid(image.getMat());
    cv::parallel_for_(
        cv::Range(0, kLevels),
        [&](const cv::Range& r) {
            for (int l = r.start; l < r.end; ++l) processLevel(levels_[size_t(l)], l, describeThem);
        },
        kLevels);
    keypoints.clear();
    size_t total = 0;
    for (const Level& level : levels_) total += level.keypoints.size();
    keypoints.reserve(total);
    for (const Level& level : levels_)
        keypoints.insert(keypoints.end(), level.keypoints.begin(), level.keypoints.end());
    if (!describeThem) return;
    if (total == 0) {
        descriptors.release();
        return;
    }
    descriptors.create(int(total), kDescriptorBytes, CV_8U);
    cv::Mat out = descriptors.getMat();
    int row = 0;
    for (const Level& level : levels_) {
        if (level.keypoints.empty()) continue;
        level.descriptors.copyTo(out.rowRange(row, row + level.descriptors.rows));
        row += level.descriptors.rows;
    }
}

}  // namespace pl
