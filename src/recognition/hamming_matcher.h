#pragma once
// A brute-force Hamming matcher that answers exactly as OpenCV's (same neighbours, distances,
// order and ties: earlier train rows win) at the processor's population count speed: a block of
// query rows is compared with each train row while that row is in registers, with a kernel
// chosen at run time (AVX-512 with its vector population count, AVX2, the POPCNT instruction,
// or plain C++ for any other processor; WebAssembly's SIMD population count in a build for it). Anything outside its fast path (masks, several train
// sets, non-byte descriptors) goes to OpenCV's own implementation.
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

    // The kernels, slowest first. Every one gives the same answers.
    enum class Path { Portable, Popcnt, Avx2, Avx512, WasmSimd };
    static const char* pathName(Path path);
    // The paths this processor can run, slowest first; the last is the one in use.
    static std::vector<Path> availablePaths();
    // Makes every matcher of the process use `path` (tests and benchmarks compare the paths);
    // a path the processor cannot run is refused. Returns the path in use before.
    static Path usePath(Path path);
    static Path pathInUse();

    HammingMatcher() : cv::BFMatcher(cv::NORM_HAMMING, false) {}
    static cv::Ptr<HammingMatcher> create() { return cv::makePtr<HammingMatcher>(); }
    cv::Ptr<cv::DescriptorMatcher> clone(bool emptyTrainData = false) const override;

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
    // Train rows regrouped a vector's width at a time, word by word, for the vector kernels.
    std::vector<uint64_t> interleaved_;
};

}  // namespace pl
