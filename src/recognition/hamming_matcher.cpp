#include "recognition/hamming_matcher.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace pl {
namespace {

struct RowSearch {
    const cv::Mat* query;
    const cv::Mat* train;
    int k;
    cv::Mat* idx;   // query rows x k, CV_32S
    cv::Mat* dist;  // query rows x k, CV_32S
};

__attribute__((always_inline)) inline uint64_t load64(const uchar* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__attribute__((always_inline)) inline int hamming(const uchar* a, const uchar* b, int words, int tail) {
    int d = 0;
    int w = 0;
    for (; w + 4 <= words; w += 4) {
        const uchar* pa = a + w * 8;
        const uchar* pb = b + w * 8;
        d += __builtin_popcountll(load64(pa) ^ load64(pb)) + __builtin_popcountll(load64(pa + 8) ^ load64(pb + 8)) +
             __builtin_popcountll(load64(pa + 16) ^ load64(pb + 16)) +
             __builtin_popcountll(load64(pa + 24) ^ load64(pb + 24));
    }
    for (; w < words; ++w) d += __builtin_popcountll(load64(a + w * 8) ^ load64(b + w * 8));
    for (int t = words * 8; t < words * 8 + tail; ++t) d += __builtin_popcount(unsigned(a[t] ^ b[t]));
    return d;
}

// Keeps the k smallest distances in ascending order; a later train row never displaces an
// equal earlier one, which is OpenCV's tie rule.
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
        for (int n = 0; n < k; ++n) {
            bidx[n] = -1;
            bdist[n] = INT_MAX;
        }
        if (k == 2) {
            int d0 = INT_MAX, d1 = INT_MAX, i0 = -1, i1 = -1;
            for (int j = 0; j < rows; ++j) {
                int d = hamming(q, s.train->ptr<uchar>(j), words, tail);
                if (d < d1) {
                    if (d0 > d) {
                        d1 = d0;
                        i1 = i0;
                        d0 = d;
                        i0 = j;
                    } else {
                        d1 = d;
                        i1 = j;
                    }
                }
            }
            bidx[0] = i0, bidx[1] = i1, bdist[0] = d0, bdist[1] = d1;
            continue;
        }
        for (int j = 0; j < rows; ++j) {
            int d = hamming(q, s.train->ptr<uchar>(j), words, tail);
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

__attribute__((target("popcnt"))) void searchWithPopcnt(const RowSearch& s, const cv::Range& range) {
    searchRange(s, range);
}

void searchPortable(const RowSearch& s, const cv::Range& range) { searchRange(s, range); }

bool cpuHasPopcnt() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("popcnt") != 0;
    }();
    return has;
}

bool cpuHasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
    }();
    return has;
}

constexpr int kVectorCols = 32;  // ORB's descriptor: four 64-bit words
constexpr int kLanes = 4;        // train rows per 256-bit register

// Word w of train rows 4g..4g+3 side by side, so one XOR compares a query word with four rows
// and the byte sums of a row's four words land in one 64-bit lane. Rows past the end are zero
// and never reported.
void interleave(const cv::Mat& train, std::vector<uint64_t>& out) {
    const int groups = (train.rows + kLanes - 1) / kLanes;
    out.assign(size_t(groups) * 4 * kLanes, 0);
    for (int j = 0; j < train.rows; ++j) {
        const uchar* row = train.ptr<uchar>(j);
        uint64_t* group = out.data() + size_t(j / kLanes) * 4 * kLanes;
        for (int w = 0; w < 4; ++w) group[w * kLanes + j % kLanes] = load64(row + w * 8);
    }
}

// Same rule as the scalar search: strictly smaller only, so an equal later row never displaces
// an earlier one.
__attribute__((always_inline)) inline void offer(HammingMatcher::NearestTwo& b, int d, int j) {
    if (d < b.distance[1]) {
        if (b.distance[0] > d) {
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

__attribute__((target("avx2"), always_inline)) inline __m256i bytePopcount(__m256i table, __m256i low, __m256i x) {
    return _mm256_add_epi8(_mm256_shuffle_epi8(table, _mm256_and_si256(x, low)),
                           _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(x, 4), low)));
}

__attribute__((target("avx2,popcnt"))) void searchTwoVector(const cv::Mat& query, const uint64_t* interleaved,
                                                            int trainRows, HammingMatcher::NearestTwo* out,
                                                            const cv::Range& range) {
    const __m256i nibbleCount =
        _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i lowNibble = _mm256_set1_epi8(0x0f);
    const __m256i zero = _mm256_setzero_si256();
    const int groups = (trainRows + kLanes - 1) / kLanes;
    for (int i = range.start; i < range.end; ++i) {
        const uchar* q = query.ptr<uchar>(i);
        const __m256i q0 = _mm256_set1_epi64x(static_cast<long long>(load64(q)));
        const __m256i q1 = _mm256_set1_epi64x(static_cast<long long>(load64(q + 8)));
        const __m256i q2 = _mm256_set1_epi64x(static_cast<long long>(load64(q + 16)));
        const __m256i q3 = _mm256_set1_epi64x(static_cast<long long>(load64(q + 24)));
        HammingMatcher::NearestTwo best{{-1, -1}, {INT_MAX, INT_MAX}};
        __m256i bound = _mm256_set1_epi64x(INT_MAX);
        for (int g = 0; g < groups; ++g) {
            const __m256i* t = reinterpret_cast<const __m256i*>(interleaved + size_t(g) * 4 * kLanes);
            const __m256i c01 = _mm256_add_epi8(bytePopcount(nibbleCount, lowNibble, _mm256_xor_si256(_mm256_loadu_si256(t), q0)),
                                                bytePopcount(nibbleCount, lowNibble, _mm256_xor_si256(_mm256_loadu_si256(t + 1), q1)));
            const __m256i c23 = _mm256_add_epi8(bytePopcount(nibbleCount, lowNibble, _mm256_xor_si256(_mm256_loadu_si256(t + 2), q2)),
                                                bytePopcount(nibbleCount, lowNibble, _mm256_xor_si256(_mm256_loadu_si256(t + 3), q3)));
            const __m256i d = _mm256_sad_epu8(_mm256_add_epi8(c01, c23), zero);
            // Most groups hold no row closer than the second best so far.
            if (!_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(bound, d)))) continue;
            alignas(32) int64_t lane[kLanes];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lane), d);
            const int first = g * kLanes;
            const int count = std::min(kLanes, trainRows - first);
            for (int l = 0; l < count; ++l) offer(best, int(lane[l]), first + l);
            bound = _mm256_set1_epi64x(best.distance[1]);
        }
        out[i] = best;
    }
}

}  // namespace


bool HammingMatcher::usesHardwarePopcount() { return cpuHasPopcnt(); }

bool HammingMatcher::usesVectorKernel() { return cpuHasAvx2(); }

cv::Ptr<cv::DescriptorMatcher> HammingMatcher::clone(bool emptyTrainData) const {
    auto copy = cv::makePtr<HammingMatcher>();
    if (!emptyTrainData) {
        copy->trainDescCollection.resize(trainDescCollection.size());
        for (size_t i = 0; i < trainDescCollection.size(); ++i) copy->trainDescCollection[i] = trainDescCollection[i].clone();
        copy->utrainDescCollection.resize(utrainDescCollection.size());
        for (size_t i = 0; i < utrainDescCollection.size(); ++i) utrainDescCollection[i].copyTo(copy->utrainDescCollection[i]);
    }
    return copy;
}

bool HammingMatcher::fastPathFor(const cv::Mat& query, int k) const {
    return k >= 1 && utrainDescCollection.empty() && trainDescCollection.size() == 1 && query.type() == CV_8UC1 &&
           trainDescCollection[0].type() == CV_8UC1 && trainDescCollection[0].rows > 0 &&
           query.cols == trainDescCollection[0].cols && query.rows > 0;
}

// Scalar search of every query row into idx_ / dist_ (query rows x min(k, train rows)).
void HammingMatcher::search(const cv::Mat& query, int k) {
    const cv::Mat& train = trainDescCollection[0];
    const int kk = std::min(k, train.rows);
    // Per-thread scratch would be the same size every frame; keeping it avoids reallocating.
    idx_.create(query.rows, kk, CV_32S);
    dist_.create(query.rows, kk, CV_32S);
    RowSearch s{&query, &train, kk, &idx_, &dist_};
    const bool hw = cpuHasPopcnt();
    cv::parallel_for_(cv::Range(0, query.rows), [&](const cv::Range& r) {
        if (hw)
            searchWithPopcnt(s, r);
        else
            searchPortable(s, r);
    });
}

void HammingMatcher::searchTwo(const cv::Mat& query, NearestTwo* out) {
    const cv::Mat& train = trainDescCollection[0];
    if (train.rows >= 2 && train.cols == kVectorCols && cpuHasAvx2()) {
        // Rebuilt on every call: a few microseconds against a millisecond of search, and it can
        // never disagree with the train rows OpenCV would read.
        interleave(train, interleaved_);
        const uint64_t* groups = interleaved_.data();
        cv::parallel_for_(cv::Range(0, query.rows),
                          [&](const cv::Range& r) { searchTwoVector(query, groups, train.rows, out, r); });
        return;
    }
    search(query, 2);
    for (int q = 0; q < query.rows; ++q) {
        NearestTwo& b = out[q];
        b = NearestTwo{{-1, -1}, {INT_MAX, INT_MAX}};
        for (int n = 0; n < idx_.cols; ++n) {
            b.trainIdx[n] = idx_.at<int>(q, n);
            b.distance[n] = dist_.at<int>(q, n);
        }
    }
}

bool HammingMatcher::nearestTwo(const cv::Mat& queryDescriptors, std::vector<NearestTwo>& out) {
    if (!fastPathFor(queryDescriptors, 2)) return false;
    out.resize(size_t(queryDescriptors.rows));
    searchTwo(queryDescriptors, out.data());
    return true;
}

void HammingMatcher::knnMatchImpl(cv::InputArray queryDescriptors, std::vector<std::vector<cv::DMatch>>& matches, int k,
                                  cv::InputArrayOfArrays masks, bool compactResult) {
    if (!masks.empty() || !queryDescriptors.isMat() || !fastPathFor(queryDescriptors.getMat(), k)) {
        cv::BFMatcher::knnMatchImpl(queryDescriptors, matches, k, masks, compactResult);
        return;
    }
    const cv::Mat query = queryDescriptors.getMat();
    const int kk = std::min(k, trainDescCollection[0].rows);
    matches.reserve(matches.size() + size_t(query.rows));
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
    if (kk == 2) {
        two_.resize(size_t(query.rows));
        searchTwo(query, two_.data());
        for (int q = 0; q < query.rows; ++q) emit(q, two_[size_t(q)].trainIdx, two_[size_t(q)].distance);
        return;
    }
    search(query, kk);
    for (int q = 0; q < query.rows; ++q) emit(q, idx_.ptr<int>(q), dist_.ptr<int>(q));
}

}  // namespace pl
