#pragma once
// Finds trained reference pictures in camera frames: ORB features, brute-force Hamming
// matching with an optional ratio test, a RANSAC homography and an optional refining pass on
// the frame warped back into the pattern's geometry. One search at a time per detector.
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <string>
#include <vector>

#include "recognition/hamming_matcher.h"
#include "recognition/pattern.h"
#include "recognition/pattern_tracking_info.h"

namespace pl {

class PatternDetector {
public:
    bool enableRatioTest;
    bool enableHomographyRefinement;
    float homographyReprojectionThreshold;
    bool multiPattern = false;
    // Receives the line naming the page that a multi-pattern search found.
    std::function<void(const std::string&)> logSink;

    // Nothing given: ORB with 1000 features for both, and the brute-force Hamming matcher.
    explicit PatternDetector(cv::Ptr<cv::FeatureDetector> detector = nullptr,
                             cv::Ptr<cv::DescriptorExtractor> extractor = nullptr,
                             cv::Ptr<cv::DescriptorMatcher> matcher = nullptr, bool ratioTest = true,
                             bool homographyRefinement = false);

    static void getGray(const cv::Mat& image, cv::Mat& gray);
    bool extractFeatures(const cv::Mat& image, std::vector<cv::KeyPoint>& keypoints, cv::Mat& descriptors) const;
    // A 3-channel image is a prepared reference (blue, green, red); 4 channels are a camera
    // frame's red, green, blue, alpha. Either way the grey equals a camera frame's grey of the
    // same picture.
    void buildPatternFromImage(const cv::Mat& image, Pattern& pattern) const;

    void train(const Pattern& pattern);
    bool findPattern(const cv::Mat& image, PatternTrackingInfo& info, int minMatchCount);

    void multiPatternTrain(const std::vector<Pattern>& patterns);
    bool findMultiPattern(const cv::Mat& image, PatternTrackingInfo& info, int& index, int minMatchCount);

    void getMatches(const cv::Mat& queryDescriptors, std::vector<cv::DMatch>& matches);
    void getMatchesMultiPattern(const cv::Mat& queryDescriptors, std::vector<cv::DMatch>& matches, int matcherIndex);

    static bool refineMatchesWithHomography(const std::vector<cv::KeyPoint>& queryKeypoints,
                                            const std::vector<cv::KeyPoint>& trainKeypoints,
                                            float reprojectionThreshold, std::vector<cv::DMatch>& matches,
                                            cv::Mat& homography, int minNumberMatchesAllowed);

    // Nearest over second-nearest below two thirds, in single precision (exactly 2/3 fails).
    static bool passesRatioTest(float nearest, float second);

    const Pattern& pattern() const { return pattern_; }
    const std::vector<Pattern>& patterns() const { return patterns_; }
    const cv::Ptr<cv::DescriptorMatcher>& matcher() const { return matcher_; }
    const std::vector<cv::Ptr<cv::DescriptorMatcher>>& matchers() const { return matchers_; }
    const cv::Mat& roughHomography() const { return roughHomography_; }
    const cv::Mat& refinedHomography() const { return refinedHomography_; }

    // Figures of the last search's deciding pass: matches going in, inliers kept.
    int lastMatchCount() const { return lastMatches_; }
    int lastInlierCount() const { return lastInliers_; }
    // Pages a multi-pattern search matched against before it stopped.
    int patternsTried() const { return patternsTried_; }

private:
    enum class Refinement { TooFewMatches, NoHomography, NotMoreThanMinimum, Accepted };
    static Refinement refine(const std::vector<cv::KeyPoint>& queryKeypoints,
                             const std::vector<cv::KeyPoint>& trainKeypoints, float reprojectionThreshold,
                             std::vector<cv::DMatch>& matches, cv::Mat& homography, int minNumberMatchesAllowed);
    void matchWith(cv::DescriptorMatcher& matcher, const cv::Mat& queryDescriptors, std::vector<cv::DMatch>& matches);
    void noteRefinement(int matchesIn, const std::vector<cv::DMatch>& kept, Refinement r);

    std::vector<cv::KeyPoint> queryKeypoints_;
    cv::Mat queryDescriptors_;
    std::vector<cv::DMatch> matches_;
    std::vector<std::vector<cv::DMatch>> knnMatches_;
    std::vector<HammingMatcher::NearestTwo> nearestTwo_;
    cv::Mat grayImg_;
    cv::Mat warpedImg_;
    cv::Mat roughHomography_;
    cv::Mat refinedHomography_;
    std::vector<cv::KeyPoint> warpedKeypoints_;
    std::vector<cv::DMatch> warpedMatches_;
    Pattern pattern_;
    std::vector<Pattern> patterns_;
    cv::Ptr<cv::FeatureDetector> detector_;
    cv::Ptr<cv::DescriptorExtractor> extractor_;
    mutable cv::Mat oneCallDescriptors_;
    cv::Ptr<cv::DescriptorMatcher> matcher_;
    std::vector<cv::Ptr<cv::DescriptorMatcher>> matchers_;
    int lastMatches_ = 0;
    int lastInliers_ = 0;
    int patternsTried_ = 0;
};

}  // namespace pl
