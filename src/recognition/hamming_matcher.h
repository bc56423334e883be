#pragma once
// A brute-force Hamming matcher that answers exactly as OpenCV's (same neighbours, distances,
// order and ties: earlier train rows win) but counts bits with the CPU's population count, and
// for 32-byte descriptors with AVX2 four train rows at a time. Anything outside its fast path
// (masks, several train sets, non-byte descriptors) goes to OpenCV's own implementation.
#include <opencv2/features2d.hpp>
#include <vector>

namespace pl {

class HammingMatcher : public cv::BFMatcher {
public:
    // The two nearest train rows of one query row in ascending distance; index -1 where the
    // train set has fewer than two rows.
    struct NearestTwo {
        int trainIdx[2];
        int distance[2];
    };

    HammingMatcher() : cv::BFMatcher(cv::NORM_HAMMING, false) {}
    static cv::Ptr<HammingMatcher> create() { return cv::makePtr<HammingMatcher>(); }
    cv::Ptr<cv::DescriptorMatcher> clone(bool emptyTrainData = false) const override;
    // True when the CPU's population count instruction is in use.
    static bool usesHardwarePopcount();
    // True when 32-byte descriptors are compared with AVX2.
    static bool usesVectorKernel();

    // knnMatch with k = 2 without building a list per query row: one entry per query row in
    // `out` (its storage reused). False, `out` untouched, when the request is outside the fast
    // path or nothing was trained; the caller then asks knnMatch.
    bool nearestTwo(const cv::Mat& queryDescriptors, std::vector<NearestTwo>& out);

protected:
    void knnMatchImpl(cv::InputArray queryDescriptors, std::vector<std::vector<cv::DMatch>>& matches, int k,
                      cv::InputArrayOfArrays masks = cv::noArray(), bool compactResult = false) override;

private:
    bool fastPathFor(const cv::Mat& query, int k) const;
    void search(const cv::Mat& query, int k);
    void searchTwo(const cv::Mat& query, NearestTwo* out);

    cv::Mat idx_;
    cv::Mat dist_;
    std::vector<NearestTwo> two_;
    // Train rows regrouped four at a time, word by word, for the vector kernel.
    std::vector<uint64_t> interleaved_;
};

}  // namespace pl
