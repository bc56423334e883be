#include "recognition/hamming_matcher.h"

#include <climits>
#include <cstdint>
#include <cstring>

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

}  // namespace

bool HammingMatcher::usesHardwarePopcount() { return cpuHasPopcnt(); }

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

void HammingMatcher::knnMatchImpl(cv::InputArray queryDescriptors, std::vector<std::vector<cv::DMatch>>& matches, int k,
                                  cv::InputArrayOfArrays masks, bool compactResult) {
    const bool fastPath = k >= 1 && masks.empty() && utrainDescCollection.empty() && trainDescCollection.size() == 1 &&
                          queryDescriptors.isMat() && queryDescriptors.type() == CV_8UC1 &&
                          trainDescCollection[0].type() == CV_8UC1 && trainDescCollection[0].rows > 0 &&
                          queryDescriptors.cols() == trainDescCollection[0].cols && queryDescriptors.rows() > 0;
    if (!fastPath) {
        cv::BFMatcher::knnMatchImpl(queryDescriptors, matches, k, masks, compactResult);
        return;
    }
    const cv::Mat query = queryDescriptors.getMat();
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
    matches.reserve(query.rows);
    for (int q = 0; q < query.rows; ++q) {
        const int* bidx = idx_.ptr<int>(q);
        const int* bdist = dist_.ptr<int>(q);
        matches.emplace_back();
        std::vector<cv::DMatch>& mq = matches.back();
        mq.reserve(k);
        for (int n = 0; n < kk; ++n) {
            if (bidx[n] < 0) break;
            mq.emplace_back(q, bidx[n], 0, static_cast<float>(bdist[n]));
        }
        if (mq.empty() && compactResult) matches.pop_back();
    }
}

}  // namespace pl
