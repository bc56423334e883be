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
    bool bMultiPattern = false;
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

    void MultiPatternTrain(const std::vector<Pattern>& patterns);
    bool findMultiPattern(const cv::Mat& image, PatternTrackingInfo& info, int& index, int minMatchCount);

    void getMatches(const cv::Mat& queryDescriptors, std::vector<cv::DMatch>& matches);
    void getMatchesMultiPattern(const cv::Mat& queryDescriptors, std::vector<cv::DMatch>& matches, int iMacherIndex);

    static bool refineMatchesWithHomography(const std::vector<cv::KeyPoint>& queryKeypoints,
                                            const std::vector<cv::KeyPoint>& trainKeypoints,
                                            float reprojectionThreshold, std::vector<cv::DMatch>& matches,
                                            cv::Mat& homography, int minNumberMatchesAllowed);

    // Nearest over second-nearest below two thirds, in single precision (exactly 2/3 fails).
    static bool passesRatioTest(float nearest, float second);

    const Pattern& pattern() const { return m_pattern; }
    const std::vector<Pattern>& patterns() const { return m_patterns; }
    const cv::Ptr<cv::DescriptorMatcher>& matcher() const { return m_matcher; }
    const std::vector<cv::Ptr<cv::DescriptorMatcher>>& matchers() const { return m_matchers; }
    const cv::Mat& roughHomography() const { return m_roughHomography; }
    const cv::Mat& refinedHomography() const { return m_refinedHomography; }

    // Figures of the last search's deciding pass: matches going in, inliers kept.
    int lastMatchCount() const { return m_lastMatches; }
    int lastInlierCount() const { return m_lastInliers; }
    // Pages a multi-pattern search matched against before it stopped.
    int patternsTried() const { return m_patternsTried; }

private:
    enum class Refinement { TooFewMatches, NoHomography, NotMoreThanMinimum, Accepted };
    static Refinement refine(const std::vector<cv::KeyPoint>& queryKeypoints,
                             const std::vector<cv::KeyPoint>& trainKeypoints, float reprojectionThreshold,
                             std::vector<cv::DMatch>& matches, cv::Mat& homography, int minNumberMatchesAllowed);
    void matchWith(cv::DescriptorMatcher& matcher, const cv::Mat& queryDescriptors, std::vector<cv::DMatch>& matches);
    void noteRefinement(int matchesIn, const std::vector<cv::DMatch>& kept, Refinement r);

    std::vector<cv::KeyPoint> m_queryKeypoints;
    cv::Mat m_queryDescriptors;
    std::vector<cv::DMatch> m_matches;
    std::vector<std::vector<cv::DMatch>> m_knnMatches;
    std::vector<HammingMatcher::NearestTwo> m_nearestTwo;
    cv::Mat m_grayImg;
    cv::Mat m_warpedImg;
    cv::Mat m_roughHomography;
    cv::Mat m_refinedHomography;
    std::vector<cv::KeyPoint> m_warpedKeypoints;
    std::vector<cv::DMatch> m_warpedMatches;
    Pattern m_pattern;
    std::vector<Pattern> m_patterns;
    cv::Ptr<cv::FeatureDetector> m_detector;
    cv::Ptr<cv::DescriptorExtractor> m_extractor;
    mutable cv::Mat m_oneCallDescriptors;
    cv::Ptr<cv::DescriptorMatcher> m_matcher;
    std::vector<cv::Ptr<cv::DescriptorMatcher>> m_matchers;
    int m_lastMatches = 0;
    int m_lastInliers = 0;
    int m_patternsTried = 0;
};

}  // namespace pl
