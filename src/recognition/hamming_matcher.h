#pragma once
// A brute-force Hamming matcher that answers exactly as OpenCV's (same neighbours, distances,
// order and ties: earlier train rows win) but counts bits with the CPU's population count.
// Anything outside its fast path (masks, several train sets, non-byte descriptors) goes to
// OpenCV's own implementation.
#include <opencv2/features2d.hpp>

namespace pl {

class HammingMatcher : public cv::BFMatcher {
public:
    HammingMatcher() : cv::BFMatcher(cv::NORM_HAMMING, false) {}
    static cv::Ptr<HammingMatcher> create() { return cv::makePtr<HammingMatcher>(); }
    cv::Ptr<cv::DescriptorMatcher> clone(bool emptyTrainData = false) const override;
    // True when the CPU's population count instruction is in use.
    static bool usesHardwarePopcount();

protected:
    void knnMatchImpl(cv::InputArray queryDescriptors, std::vector<std::vector<cv::DMatch>>& matches, int k,
                      cv::InputArrayOfArrays masks = cv::noArray(), bool compactResult = false) override;

private:
    cv::Mat idx_;
    cv::Mat dist_;
};

}  // namespace pl
