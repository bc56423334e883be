/*
 * Finds the nearest train rows for each query descriptor by counting differing bits, and falls
 * back to OpenCV's brute-force matcher for requests it does not handle. Both entry points,
 * knnMatchImpl and nearestTwo, ask fastPathFor first, since the searches below rely on the
 * conditions it checks. searchTwo then picks a kernel for 32-byte rows from one process-wide path
 * setting, while other widths and larger k go through the general search. Work is split over query
 * rows, so threads read shared train data and write separate results. The result and regrouping
 * buffers are members reused by each call, so one matcher serves one call at a time.
 */
#include "recognition/hamming_matcher.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PL_MATCHER_X86 1
// Lets single functions use the instruction while the rest is built for a baseline processor. Such
// a function may be entered only after runs() has confirmed the support.
#define PL_POPCNT_TARGET __attribute__((target("popcnt")))
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define PL_MATCHER_WASM 1
#define PL_POPCNT_TARGET
#endif

namespace pl {
namespace {

using NearestTwo = HammingMatcher::NearestTwo;
using Path = HammingMatcher::Path;

constexpr int kWords = 4;  // ORB's 32-byte descriptor in 64-bit words
constexpr int kRowBytes = kWords * 8;
constexpr int kQueryBlock = 4;  // query rows compared with a train row while it is loaded

// The copy through memcpy allows any alignment, which byte rows need. Byte order does not matter,
// because both sides of each XOR are loaded the same way and only set bits are counted.
__attribute__((always_inline)) inline uint64_t load64(const uchar* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Keeps the two smallest distances; strictly smaller only, so an equal later train row never
// displaces an earlier one, which is OpenCV's tie rule.
__attribute__((always_inline)) inline void offer(NearestTwo& b, int d, int j) {
    // With distances {10, 20}, a new 7 gives {7, 10}, a new 15 gives {10, 15}, a new 10 gives {10,
    // 10} with the older row still first, and a new 20 is ignored.
    if (d < b.distance[1]) {
        if (b.distance[0] > d) {
            // The old best has to move to second place before it is overwritten.
            b.distance[1] = b.distance[0];
            b.trainIdx[1] = b.trainIdx[0];
            b.distance[0] = d;
            b.trainIdx[0] = j;
        } else {
            b.distance[1] = d;
            b.trainIdx[1] = j;
        }
    }
}

// INT_MAX lets any real distance in, and the index stays -1 in a place that no train row has
// filled.
constexpr NearestTwo kNone{{-1, -1}, {INT_MAX, INT_MAX}};

// Any width, any k: the general search, k smallest in ascending order.
struct RowSearch {
    const cv::Mat* query;
    const cv::Mat* train;
    // At most the number of train rows, and at least 1; searchRange reads entry k - 1 without
    // checking.
    int k;
    cv::Mat* idx;   // query rows x k, CV_32S
    cv::Mat* dist;  // query rows x k, CV_32S
};

// Whole 64-bit words first, then the bytes left over. Rows of 20 bytes give words = 2 and tail =
// 4, so bytes 16 to 19 are counted one at a time.
__attribute__((always_inline)) inline int hamming(const uchar* a, const uchar* b, int words, int tail) {
    int d = 0;
    for (int w = 0; w < words; ++w) d += __builtin_popcountll(load64(a + w * 8) ^ load64(b + w * 8));
    for (int t = words * 8; t < words * 8 + tail; ++t) d += __builtin_popcount(unsigned(a[t] ^ b[t]));
    return d;
}

// Keeps each query row's k results sorted by insertion while it walks the train rows. It is forced
// inline so that searchPopcnt gets its own copy, in which the count builtins become the
// instruction.
__attribute__((always_inline)) inline void searchRange(const RowSearch& s, const cv::Range& range) {
    const int cols = s.train->cols;
    const int words = cols / 8;
    const int tail = cols % 8;
    const int rows = s.train->rows;
    const int k = s.k;
    for (int i = range.start; i < range.end; ++i) {
        const uchar* q = s.query->ptr<uchar>(i);
        int* bidx = s.idx->ptr<int>(i);
        int* bdist = s.dist->ptr<int>(i);
        // The result matrices are reused between calls, so the previous call's values must be
        // cleared.
        for (int n = 0; n < k; ++n) {
            bidx[n] = -1;
            bdist[n] = INT_MAX;
        }
        for (int j = 0; j < rows; ++j) {
            int d = hamming(q, s.train->ptr<uchar>(j), words, tail);
            // Entry k - 1 is the worst kept, so most of the work is skipped unless the row beats
            // it. With {5, 9, 12} and a new 9, the 12 drops out and the new row lands behind the
            // older 9: the shift stops at equal distances, which keeps earlier train rows first.
            // For k = 1 the shift loop does not run and entry 0 is replaced.
            if (d < bdist[k - 1]) {
                int n = k - 2;
                for (; n >= 0 && bdist[n] > d; --n) {
                    bidx[n + 1] = bidx[n];
                    bdist[n + 1] = bdist[n];
                }
                bidx[n + 1] = j;
                bdist[n + 1] = d;
            }
        }
    }
}

// Without the instruction the compiler calls a library routine per word; this is faster.
__attribute__((always_inline)) inline int bitCount(uint64_t x) {
    // Sums bits in pairs, then in fours, then in bytes. A byte 0xff becomes 0xaa (2 in each pair),
    // 0x44 (4 in each half) and finally 0x08.
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
    // The multiplication adds all eight byte counts into the top byte. Their sum is at most 64, so
    // it cannot overflow there.
    return int((x * 0x0101010101010101ull) >> 56);
}

// The choice is made at compile time, so the inner loop carries no test for it.
template <bool kHardware>
__attribute__((always_inline)) inline int count(uint64_t x) {
    if constexpr (kHardware) return __builtin_popcountll(x);
    return bitCount(x);
}

// 32-byte rows, two nearest, scalar: a block of query rows against each train row in turn.
template <bool kHardware>
__attribute__((always_inline)) inline void twoScalarRange(const cv::Mat& query, const cv::Mat& train, NearestTwo* out,
                                                          const cv::Range& range) {
    const int rows = train.rows;
    for (int i = range.start; i < range.end; i += kQueryBlock) {
        // With query rows 0 to 5 the second block starts at 4 and has n = 2: its slots hold rows
        // 4, 5, 5, 5, and only out[4] and out[5] are written. Keeping the block full lets the
        // inner loop have a fixed count.
        const int n = std::min(kQueryBlock, range.end - i);
        uint64_t q[kQueryBlock][kWords];
        NearestTwo best[kQueryBlock];
        for (int b = 0; b < kQueryBlock; ++b) {
            // A short block repeats its last row; the copies are never written out.
            const uchar* row = query.ptr<uchar>(i + std::min(b, n - 1));
            for (int w = 0; w < kWords; ++w) q[b][w] = load64(row + w * 8);
            best[b] = kNone;
        }
        for (int j = 0; j < rows; ++j) {
            const uchar* t = train.ptr<uchar>(j);
            const uint64_t t0 = load64(t), t1 = load64(t + 8), t2 = load64(t + 16), t3 = load64(t + 24);
#pragma GCC unroll 4
            for (int b = 0; b < kQueryBlock; ++b) {
                const int d = count<kHardware>(q[b][0] ^ t0) + count<kHardware>(q[b][1] ^ t1) +
                              count<kHardware>(q[b][2] ^ t2) + count<kHardware>(q[b][3] ^ t3);
                if (d < best[b].distance[1]) offer(best[b], d, j);
            }
        }
        // The index is the query row in the whole matrix, not within the range, so stripes running
        // in parallel fill separate parts of one array.
        for (int b = 0; b < n; ++b) out[i + b] = best[b];
    }
}

// The shared inline bodies are compiled once here for any processor and once below with the
// population count instruction; the caller picks the version.
void searchPortable(const RowSearch& s, const cv::Range& r) { searchRange(s, r); }
void twoPortable(const cv::Mat& q, const cv::Mat& t, NearestTwo* out, const cv::Range& r) {
    twoScalarRange<false>(q, t, out, r);
}

// WebAssembly has the population count instruction in its core set.
#if defined(PL_MATCHER_X86) || defined(PL_MATCHER_WASM)
#define PL_MATCHER_POPCNT 1
PL_POPCNT_TARGET void searchPopcnt(const RowSearch& s, const cv::Range& r) { searchRange(s, r); }
PL_POPCNT_TARGET void twoPopcnt(const cv::Mat& q, const cv::Mat& t, NearestTwo* out, const cv::Range& r) {
    twoScalarRange<true>(q, t, out, r);
}
#endif

#if defined(PL_MATCHER_X86) || defined(PL_MATCHER_WASM)
// Word w of train rows lanes*g .. lanes*g + lanes - 1 side by side, so one XOR compares a query
// word with a vector's width of rows and the counts of a row's four words add up in its lane.
// Rows past the end are zero and masked off.
void interleave(const cv::Mat& train, int lanes, std::vector<uint64_t>& out) {
    // Rounded up: 10 rows in 4 lanes make 3 groups, the last with two rows of padding.
    const int groups = (train.rows + lanes - 1) / lanes;
    // Assigning zeros also clears what a larger earlier train set left in the reused storage.
    out.assign(size_t(groups) * kWords * size_t(lanes), 0);
    for (int j = 0; j < train.rows; ++j) {
        const uchar* row = train.ptr<uchar>(j);
        uint64_t* group = out.data() + size_t(j / lanes) * kWords * size_t(lanes);
        // With 4 lanes, row 6 is lane 2 of group 1, which starts at element 16, so its word 1 goes
        // to 16 + 4 + 2 = 22.
        for (int w = 0; w < kWords; ++w) group[w * lanes + j % lanes] = load64(row + w * 8);
    }
}

// The lanes of `mask` (rows of one group, ascending) offered in train order.
template <typename Lane>
__attribute__((always_inline)) inline void offerLanes(NearestTwo& best, const Lane* lane, unsigned mask, int first) {
    // The mask was made against the bound from before this group, so offer() has to test each lane
    // again: an earlier lane may have lowered the second best since.
    while (mask) {
        // Lowest set bit first, so mask 0b1010 offers lane 1 and then lane 3. This ascending order
        // is what keeps the tie rule within a group.
        const int l = __builtin_ctz(mask);
        offer(best, int(lane[l]), first + l);
        mask &= mask - 1;
    }
}
#endif

#ifdef PL_MATCHER_WASM
constexpr int kWasmLanes = 4;  // train rows compared at once: four 32-bit distances in a vector
constexpr int kWasmBlock = 2;

// The byte counts of two rows (the two halves of each vector) summed to one 32-bit distance per
// row: pairwise widening adds, then the halves of two vectors side by side.
__attribute__((always_inline)) inline v128_t rowDistances(v128_t countsAB, v128_t countsCD) {
    // After the two widenings ab holds two partial sums for row A and then two for row B. The
    // shuffles gather the first halves of A, B, C, D in one vector and the second halves in
    // another, so one addition finishes all four rows.
    const v128_t ab = wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(countsAB));
    const v128_t cd = wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(countsCD));
    return wasm_i32x4_add(wasm_i32x4_shuffle(ab, cd, 0, 2, 4, 6), wasm_i32x4_shuffle(ab, cd, 1, 3, 5, 7));
}

// Steps through t by two because the vectors for rows A B and C D alternate; passing t + 1 selects
// C D. A byte of the result is at most 4 x 8 = 32, so the byte additions cannot overflow.
__attribute__((always_inline)) inline v128_t countXor(const v128_t* t, const v128_t* q) {
    return wasm_i8x16_add(
        wasm_i8x16_add(wasm_i8x16_popcnt(wasm_v128_xor(t[0], q[0])), wasm_i8x16_popcnt(wasm_v128_xor(t[2], q[1]))),
        wasm_i8x16_add(wasm_i8x16_popcnt(wasm_v128_xor(t[4], q[2])), wasm_i8x16_popcnt(wasm_v128_xor(t[6], q[3]))));
}

void twoWasm(const cv::Mat& query, const uint64_t* groups, int trainRows, NearestTwo* out, const cv::Range& range) {
    const int ngroups = (trainRows + kWasmLanes - 1) / kWasmLanes;
    // One bit for each real row of the last group: 10 rows leave 10 - 8 = 2 and give 0b11, while 8
    // rows fill the group and give 0b1111. It needs at least one train row, which fastPathFor
    // ensures.
    const unsigned lastValid = (1u << (trainRows - (ngroups - 1) * kWasmLanes)) - 1;
    for (int i = range.start; i < range.end; i += kWasmBlock) {
        const int n = std::min(kWasmBlock, range.end - i);
        v128_t q[kWasmBlock][kWords];
        v128_t bound[kWasmBlock];
        NearestTwo best[kWasmBlock];
        for (int b = 0; b < kWasmBlock; ++b) {
            const uchar* row = query.ptr<uchar>(i + std::min(b, n - 1));
            for (int w = 0; w < kWords; ++w) q[b][w] = wasm_i64x2_splat(int64_t(load64(row + w * 8)));
            bound[b] = wasm_i32x4_splat(INT_MAX);
            best[b] = kNone;
        }
        for (int g = 0; g < ngroups; ++g) {
            // Word w of rows A B, then of rows C D, for w = 0 .. 3.
            const uint64_t* group = groups + size_t(g) * kWords * kWasmLanes;
            v128_t t[2 * kWords];
            for (int k = 0; k < 2 * kWords; ++k) t[k] = wasm_v128_load(group + 2 * k);
            const unsigned valid = g + 1 < ngroups ? 0xfu : lastValid;
            for (int b = 0; b < kWasmBlock; ++b) {
                const v128_t d = rowDistances(countXor(t, q[b]), countXor(t + 1, q[b]));
                // Strictly greater, so a row that only equals the second best is left out, as
                // offer() would do. The valid mask removes padding, whose zero words would
                // otherwise count as real descriptors.
                const unsigned m = wasm_i32x4_bitmask(wasm_i32x4_gt(bound[b], d)) & valid;
                if (!m) continue;
                alignas(16) int32_t lane[kWasmLanes];
                wasm_v128_store(lane, d);
                offerLanes(best[b], lane, m, g * kWasmLanes);
                // The bound follows the second best, not the best, and so stays at INT_MAX until
                // two rows have been kept.
                bound[b] = wasm_i32x4_splat(best[b].distance[1]);
            }
        }
        for (int b = 0; b < n; ++b) out[i + b] = best[b];
    }
}
#endif

#ifdef PL_MATCHER_X86

constexpr int kAvx2Lanes = 4;
constexpr int kAvx2Block = 2;  // sixteen vector registers: two query rows stay in them

// Looks up each byte's low and high four bits separately and adds the two counts; 0xb7 uses
// entries 7 and 11. The shift works on 16-bit units and drags in bits from the neighbouring byte,
// so the mask must come after it.
__attribute__((target("avx2"), always_inline)) inline __m256i bytePopcount(__m256i table, __m256i low, __m256i x) {
    return _mm256_add_epi8(_mm256_shuffle_epi8(table, _mm256_and_si256(x, low)),
                           _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(x, 4), low)));
}

__attribute__((target("avx2,popcnt"))) void twoAvx2(const cv::Mat& query, const uint64_t* groups, int trainRows,
                                                    NearestTwo* out, const cv::Range& range) {
    // The sixteen entries appear twice because the byte shuffle looks up within each 128-bit half
    // on its own.
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1, 2,
                                           2, 3, 2, 3, 3, 4);
    const __m256i low = _mm256_set1_epi8(0x0f);
    const __m256i zero = _mm256_setzero_si256();
    // Same scheme as the other group kernels, with 64-bit lanes: each lane holds one word of one
    // train row. `groups` must have been interleaved with kAvx2Lanes, or words of different rows
    // would be mixed.
    const int ngroups = (trainRows + kAvx2Lanes - 1) / kAvx2Lanes;
    const unsigned lastValid = (1u << (trainRows - (ngroups - 1) * kAvx2Lanes)) - 1;
    for (int i = range.start; i < range.end; i += kAvx2Block) {
        const int n = std::min(kAvx2Block, range.end - i);
        __m256i q[kAvx2Block][kWords];
        __m256i bound[kAvx2Block];
        NearestTwo best[kAvx2Block];
        for (int b = 0; b < kAvx2Block; ++b) {
            const uchar* row = query.ptr<uchar>(i + std::min(b, n - 1));
            for (int w = 0; w < kWords; ++w) q[b][w] = _mm256_set1_epi64x(static_cast<long long>(load64(row + w * 8)));
            bound[b] = _mm256_set1_epi64x(INT_MAX);
            best[b] = kNone;
        }
        for (int g = 0; g < ngroups; ++g) {
            const __m256i* t = reinterpret_cast<const __m256i*>(groups + size_t(g) * kWords * kAvx2Lanes);
            // Unaligned loads, because the vector that holds the groups does not promise 32-byte
            // alignment.
            const __m256i t0 = _mm256_loadu_si256(t), t1 = _mm256_loadu_si256(t + 1), t2 = _mm256_loadu_si256(t + 2),
                          t3 = _mm256_loadu_si256(t + 3);
            const unsigned valid = g + 1 < ngroups ? 0xfu : lastValid;
#pragma GCC unroll 2
            for (int b = 0; b < kAvx2Block; ++b) {
                const __m256i c01 = _mm256_add_epi8(bytePopcount(table, low, _mm256_xor_si256(t0, q[b][0])),
                                                    bytePopcount(table, low, _mm256_xor_si256(t1, q[b][1])));
                const __m256i c23 = _mm256_add_epi8(bytePopcount(table, low, _mm256_xor_si256(t2, q[b][2])),
                                                    bytePopcount(table, low, _mm256_xor_si256(t3, q[b][3])));
                // The sum of absolute differences from zero adds the eight byte counts of each
                // 64-bit lane, giving the row's distance. The bytes reach at most 32 beforehand,
                // so none has wrapped.
                const __m256i d = _mm256_sad_epu8(_mm256_add_epi8(c01, c23), zero);
                // Most groups hold no row closer than the second best so far.
                const unsigned m =
                    unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(bound[b], d)))) & valid;
                if (!m) continue;
                alignas(32) int64_t lane[kAvx2Lanes];
                _mm256_store_si256(reinterpret_cast<__m256i*>(lane), d);
                offerLanes(best[b], lane, m, g * kAvx2Lanes);
                bound[b] = _mm256_set1_epi64x(best[b].distance[1]);
            }
        }
        for (int b = 0; b < n; ++b) out[i + b] = best[b];
    }
}

constexpr int kAvx512Lanes = 8;

// Counts whole 64-bit lanes directly, so it needs neither a lookup table nor byte sums. It expects
// groups interleaved with kAvx512Lanes and must run only where runs(Path::Avx512) holds.
__attribute__((target("avx512f,avx512vpopcntdq,popcnt"))) void twoAvx512(const cv::Mat& query, const uint64_t* groups,
                                                                         int trainRows, NearestTwo* out,
                                                                         const cv::Range& range) {
    const int ngroups = (trainRows + kAvx512Lanes - 1) / kAvx512Lanes;
    // 17 train rows make 3 groups with one real row in the last, so the mask is 1.
    const unsigned lastValid = (1u << (trainRows - (ngroups - 1) * kAvx512Lanes)) - 1;
    for (int i = range.start; i < range.end; i += kQueryBlock) {
        const int n = std::min(kQueryBlock, range.end - i);
        __m512i q[kQueryBlock][kWords];
        __m512i bound[kQueryBlock];
        NearestTwo best[kQueryBlock];
        for (int b = 0; b < kQueryBlock; ++b) {
            const uchar* row = query.ptr<uchar>(i + std::min(b, n - 1));
            for (int w = 0; w < kWords; ++w) q[b][w] = _mm512_set1_epi64(static_cast<long long>(load64(row + w * 8)));
            bound[b] = _mm512_set1_epi64(INT_MAX);
            best[b] = kNone;
        }
        for (int g = 0; g < ngroups; ++g) {
            const uint64_t* t = groups + size_t(g) * kWords * kAvx512Lanes;
            const __m512i t0 = _mm512_loadu_si512(t), t1 = _mm512_loadu_si512(t + 8), t2 = _mm512_loadu_si512(t + 16),
                          t3 = _mm512_loadu_si512(t + 24);
            const unsigned valid = g + 1 < ngroups ? 0xffu : lastValid;
#pragma GCC unroll 4
            for (int b = 0; b < kQueryBlock; ++b) {
                const __m512i d =
                    _mm512_add_epi64(_mm512_add_epi64(_mm512_popcnt_epi64(_mm512_xor_si512(t0, q[b][0])),
                                                      _mm512_popcnt_epi64(_mm512_xor_si512(t1, q[b][1]))),
                                     _mm512_add_epi64(_mm512_popcnt_epi64(_mm512_xor_si512(t2, q[b][2])),
                                                      _mm512_popcnt_epi64(_mm512_xor_si512(t3, q[b][3]))));
                // The comparison already yields one bit per lane, so unlike the AVX2 kernel no
                // sign bits have to be gathered.
                const unsigned m = unsigned(_mm512_cmplt_epi64_mask(d, bound[b])) & valid;
                if (!m) continue;
                alignas(64) int64_t lane[kAvx512Lanes];
                _mm512_store_si512(lane, d);
                offerLanes(best[b], lane, m, g * kAvx512Lanes);
                bound[b] = _mm512_set1_epi64(best[b].distance[1]);
            }
        }
        for (int b = 0; b < n; ++b) out[i + b] = best[b];
    }
}
#endif

// Says whether both the build and the processor support a path. Each x86 path above Portable also
// requires popcnt, because search() uses searchPopcnt for all of them.
bool runs(Path path) {
#if defined(PL_MATCHER_WASM)
    return path == Path::Portable || path == Path::Popcnt || path == Path::WasmSimd;
#elif defined(PL_MATCHER_X86)
    // Fills the data that __builtin_cpu_supports reads; a call from a static initialiser could
    // come before the runtime has done so.
    __builtin_cpu_init();
    switch (path) {
        case Path::Portable: return true;
        case Path::Popcnt: return __builtin_cpu_supports("popcnt");
        case Path::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
        case Path::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq") &&
                   __builtin_cpu_supports("popcnt");
        case Path::WasmSimd: return false;
    }
    return false;
#else
    return path == Path::Portable;
#endif
}

// Shared by all matchers of the process and set on first use to the last available path. The list
// is never empty, because Portable runs in every build.
std::atomic<Path>& currentPath() {
    static std::atomic<Path> path{HammingMatcher::availablePaths().back()};
    return path;
}

// Rows of a parallel stripe start on a block boundary so no block is split across threads.
template <typename Body>
void forQueryBlocks(int rows, int block, Body body) {
    // 10 rows in blocks of 4 make 3 blocks; a stripe of blocks 1 and 2 covers rows 4 to 9, its end
    // cut from 12 to 10. The body runs on several threads, and the call returns only when all are
    // done, so it may capture the caller's locals by reference.
    const int blocks = (rows + block - 1) / block;
    cv::parallel_for_(cv::Range(0, blocks),
                      [&](const cv::Range& r) { body(cv::Range(r.start * block, std::min(rows, r.end * block))); });
}

}  // namespace

const char* HammingMatcher::pathName(Path path) {
    switch (path) {
        case Path::Portable: return "portable";
        case Path::Popcnt: return "popcnt";
        case Path::Avx2: return "avx2";
        case Path::Avx512: return "avx512";
        case Path::WasmSimd: return "wasm-simd";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// The order of this list matters: currentPath takes the last entry as the default.
std::vector<HammingMatcher::Path> HammingMatcher::availablePaths() {
    std::vector<Path> paths;
    for (Path p : {Path::Portable, Path::Popcnt, Path::Avx2, Path::Avx512, Path::WasmSimd})
        if (runs(p)) paths.push_back(p);
    return paths;
}

// The earlier path is returned whether or not the change was accepted, so passing it back later
// restores the setting. A search reads the setting once at its start and keeps that kernel to its
// end.
HammingMatcher::Path HammingMatcher::usePath(Path path) {
    const Path before = currentPath().load();
    if (runs(path)) currentPath().store(path);
    return before;
}

HammingMatcher::Path HammingMatcher::pathInUse() { return currentPath().load(); }

// Train data is copied deeply, so the clone shares no descriptors with the original. The working
// buffers are left empty and grow on the clone's first search.
cv::Ptr<cv::DescriptorMatcher> HammingMatcher::clone(bool emptyTrainData) const {
    auto copy = cv::makePtr<HammingMatcher>();
    if (!emptyTrainData) {
        copy->trainDescCollection.resize(trainDescCollection.size());
        for (size_t i = 0; i < trainDescCollection.size(); ++i)
            copy->trainDescCollection[i] = trainDescCollection[i].clone();
        copy->utrainDescCollection.resize(utrainDescCollection.size());
        for (size_t i = 0; i < utrainDescCollection.size(); ++i)
            utrainDescCollection[i].copyTo(copy->utrainDescCollection[i]);
    }
    return copy;
}

// The order of the tests matters: the size check has to pass before element 0 is read. Train data
// held as UMat is refused, as are empty query or train sets, so the kernels can assume at least
// one row of each and equal widths.
bool HammingMatcher::fastPathFor(const cv::Mat& query, int k) const {
    return k >= 1 && utrainDescCollection.empty() && trainDescCollection.size() == 1 && query.type() == CV_8UC1 &&
           trainDescCollection[0].type() == CV_8UC1 && trainDescCollection[0].rows > 0 &&
           query.cols == trainDescCollection[0].cols && query.rows > 0;
}

// General search of every query row into idx_ / dist_ (query rows x min(k, train rows)).
void HammingMatcher::search(const cv::Mat& query, int k) {
    const cv::Mat& train = trainDescCollection[0];
    // Asking for 2 neighbours from a single train row gives one result column, not an unfilled
    // second one.
    const int kk = std::min(k, train.rows);
    // Kept between calls: the same size every frame.
    idx_.create(query.rows, kk, CV_32S);
    dist_.create(query.rows, kk, CV_32S);
    RowSearch s{&query, &train, kk, &idx_, &dist_};
#ifdef PL_MATCHER_POPCNT
    // Every path except Portable implies the instruction, so the vector paths also use the faster
    // version here.
    const bool hw = pathInUse() != Path::Portable;
#else
    const bool hw = false;
#endif
    cv::parallel_for_(cv::Range(0, query.rows), [&](const cv::Range& r) {
#ifdef PL_MATCHER_POPCNT
        if (hw) return searchPopcnt(s, r);
#endif
        searchPortable(s, r);
    });
}

// Fills one entry of `out` per query row, so the caller must have sized it. The block passed to
// forQueryBlocks has to match the kernel's own, or stripes would end inside a block and more
// padded slots would be computed.
void HammingMatcher::searchTwo(const cv::Mat& query, NearestTwo* out) {
    const cv::Mat& train = trainDescCollection[0];
    const Path path = pathInUse();
    // The kernels read exactly four words per row; any other width would be read past its end or
    // only in part.
    if (train.cols == kRowBytes) {
        switch (path) {
#ifdef PL_MATCHER_X86
            case Path::Avx512: {
                // Rebuilt on every call: microseconds against the search, and it can never disagree
                // with the train rows OpenCV would read.
                interleave(train, kAvx512Lanes, interleaved_);
                const uint64_t* groups = interleaved_.data();
                forQueryBlocks(query.rows, kQueryBlock,
                               [&](const cv::Range& r) { twoAvx512(query, groups, train.rows, out, r); });
                return;
            }
            // The groups are built before the threads start and only read by them, so they need no
            // lock.
            case Path::Avx2: {
                interleave(train, kAvx2Lanes, interleaved_);
                const uint64_t* groups = interleaved_.data();
                forQueryBlocks(query.rows, kAvx2Block,
                               [&](const cv::Range& r) { twoAvx2(query, groups, train.rows, out, r); });
                return;
            }
#endif
#ifdef PL_MATCHER_WASM
            case Path::WasmSimd: {
                interleave(train, kWasmLanes, interleaved_);
                const uint64_t* groups = interleaved_.data();
                forQueryBlocks(query.rows, kWasmBlock,
                               [&](const cv::Range& r) { twoWasm(query, groups, train.rows, out, r); });
                return;
            }
#endif
#ifdef PL_MATCHER_POPCNT
            case Path::Popcnt:
                forQueryBlocks(query.rows, kQueryBlock, [&](const cv::Range& r) { twoPopcnt(query, train, out, r); });
                return;
#endif
            // Takes Portable, and also keeps the switch complete for paths whose kernel is not in
            // this build.
            default:
                forQueryBlocks(query.rows, kQueryBlock, [&](const cv::Range& r) { twoPortable(query, train, out, r); });
                return;
        }
    }
    // Other widths use the general search, whose matrices are then copied into the two-nearest
    // form.
    search(query, 2);
    for (int q = 0; q < query.rows; ++q) {
        NearestTwo& b = out[q];
        b = kNone;
        // There is only one column when one row was trained; the second place then keeps -1 and
        // INT_MAX from kNone.
        for (int n = 0; n < idx_.cols; ++n) {
            b.trainIdx[n] = idx_.at<int>(q, n);
            b.distance[n] = dist_.at<int>(q, n);
        }
    }
}

bool HammingMatcher::nearestTwo(const cv::Mat& queryDescriptors, std::vector<NearestTwo>& out) {
    if (!fastPathFor(queryDescriptors, 2)) return false;
    // Sized first because searchTwo writes by index from several threads and cannot grow it.
    out.resize(size_t(queryDescriptors.rows));
    searchTwo(queryDescriptors, out.data());
    return true;
}

void HammingMatcher::knnMatchImpl(cv::InputArray queryDescriptors, std::vector<std::vector<cv::DMatch>>& matches, int k,
                                  cv::InputArrayOfArrays masks, bool compactResult) {
    // isMat() is tested before getMat(), so other kinds of input go to OpenCV as they came.
    if (!masks.empty() || !queryDescriptors.isMat() || !fastPathFor(queryDescriptors.getMat(), k)) {
        cv::BFMatcher::knnMatchImpl(queryDescriptors, matches, k, masks, compactResult);
        return;
    }
    const cv::Mat query = queryDescriptors.getMat();
    const int kk = std::min(k, trainDescCollection[0].rows);
    matches.reserve(matches.size() + size_t(query.rows));
    // Appends one list per query row, in query order. The image index is 0 because the fast path
    // accepts exactly one train set.
    auto emit = [&](int q, const int* bidx, const int* bdist) {
        matches.emplace_back();
        std::vector<cv::DMatch>& mq = matches.back();
        mq.reserve(size_t(k));
        for (int n = 0; n < kk; ++n) {
            if (bidx[n] < 0) break;
            mq.emplace_back(q, bidx[n], 0, static_cast<float>(bdist[n]));
        }
        if (mq.empty() && compactResult) matches.pop_back();
    };
    // One or two neighbours: the nearest of the two-nearest search is the nearest.
    if (kk <= 2) {
        two_.resize(size_t(query.rows));
        searchTwo(query, two_.data());
        // emit reads only the first kk places, so k = 1 takes just the nearest, and a single train
        // row never exposes the empty second place.
        for (int q = 0; q < query.rows; ++q) emit(q, two_[size_t(q)].trainIdx, two_[size_t(q)].distance);
        return;
    }
    search(query, kk);
    // Here kk is at least 3 and each matrix row is already in ascending order, so it is copied out
    // as it stands.
    for (int q = 0; q < query.rows; ++q) emit(q, idx_.ptr<int>(q), dist_.ptr<int>(q));
}

}  // namespace pl
