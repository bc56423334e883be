#include "recognition/pattern_detector.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "recognition/exact_orb.h"
#include "recognition/hamming_matcher.h"

namespace pl {
namespace {

// OpenCV's defaults with 1000 features; our own ORB computes exactly what OpenCV's would.
cv::Ptr<cv::Feature2D> makeOrb() {
    cv::Ptr<cv::ORB> orb = ExactOrb::create();
    orb->setMaxFeatures(1000);
    return orb;
}

}  // namespace

PatternDetector::PatternDetector(cv::Ptr<cv::FeatureDetector> detector, cv::Ptr<cv::DescriptorExtractor> extractor,
                                 cv::Ptr<cv::DescriptorMatcher> matcher, bool ratioTest, bool homographyRefinement)
    : enableRatioTest(ratioTest),
      enableHomographyRefinement(homographyRefinement),
      homographyReprojectionThreshold(3.0f),
      detector_(detector ? detector : makeOrb()),
      // Without a given extractor the detector's own ORB describes, so both steps share one
      // image pyramid.
      extractor_(extractor ? extractor : (detector ? makeOrb() : detector_)),
      matcher_(matcher ? matcher : cv::Ptr<cv::DescriptorMatcher>(HammingMatcher::create())) {
    // Created once: a tracking info that shares the rough homography keeps seeing every later
    // search's value because the buffer is never reallocated.
    roughHomography_ = cv::Mat::zeros(3, 3, CV_64F);
    refinedHomography_ = cv::Mat::zeros(3, 3, CV_64F);
}

void PatternDetector::getGray(const cv::Mat& image, cv::Mat& gray) {
    switch (image.channels()) {
        case 3: cv::cvtColor(image, gray, cv::COLOR_RGB2GRAY); break;
        case 4: cv::cvtColor(image, gray, cv::COLOR_RGBA2GRAY); break;
        case 1: image.copyTo(gray); break;
        default: break;
    }
}

// A picture too small for ORB's pyramid (a side of one pixel) makes OpenCV throw: it is a
// featureless picture.
bool PatternDetector::extractFeatures(const cv::Mat& image, std::vector<cv::KeyPoint>& keypoints,
                                      cv::Mat& descriptors) const try {
    if (image.empty() || image.channels() != 1) return false;
    if (detector_ != extractor_) {
        detector_->detect(image, keypoints);
        if (keypoints.empty()) return false;
        extractor_->compute(image, keypoints, descriptors);
        return !keypoints.empty();
    }
    // One call empties the descriptors of a featureless picture; the two steps leave them as
    // they were, so the result goes through a scratch matrix.
    detector_->detectAndCompute(image, cv::noArray(), keypoints, oneCallDescriptors_);
    if (keypoints.empty()) return false;
    oneCallDescriptors_.copyTo(descriptors);
    return true;
} catch (const cv::Exception&) {
    keypoints.clear();
    return false;
}

// No OpenCV exception leaves the recognition core: a picture it cannot use trains as featureless.
void PatternDetector::buildPatternFromImage(const cv::Mat& image, Pattern& pattern) const try {
    const float w = float(image.cols);
    const float h = float(image.rows);
    pattern.size = cv::Size2d(image.cols, image.rows);
    pattern.frame = image.clone();
    // A colour reference comes prepared in blue, green, red order; its grey must weigh each
    // true channel as a camera frame's grey does, or the card and the frame of the same pixels
    // differ and the ratio test throws away the true matches.
    if (image.channels() == 3)
        cv::cvtColor(image, pattern.grayImg, cv::COLOR_BGR2GRAY);
    else
        getGray(image, pattern.grayImg);
    pattern.points2d = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    pattern.points3d = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    extractFeatures(pattern.grayImg, pattern.keypoints, pattern.descriptors);
} catch (const cv::Exception&) {
    pattern.keypoints.clear();
    pattern.descriptors.release();
}

void PatternDetector::train(const Pattern& pattern) {
    pattern_ = pattern;
    matcher_->clear();
    // A featureless picture has no descriptor set; OpenCV's matcher would throw on it later.
    if (!pattern.descriptors.empty()) matcher_->add(std::vector<cv::Mat>{pattern.descriptors.clone()});
    matcher_->train();
}

bool PatternDetector::passesRatioTest(float nearest, float second) {
    const float ratio = nearest / second;  // 0/0 is NaN and fails
    return ratio < 0.6666667f;
}

void PatternDetector::matchWith(cv::DescriptorMatcher& matcher, const cv::Mat& queryDescriptors,
                                std::vector<cv::DMatch>& matches) {
    // OpenCV appends to, or leaves untouched, the result lists it is handed.
    knnMatches_.clear();
    matches.clear();
    if (matcher.empty() || queryDescriptors.empty()) return;
    if (!enableRatioTest) {
        matcher.match(queryDescriptors, matches);
        return;
    }
    // Our matcher answers without a list per query row; the outcome is the same.
    if (auto* own = dynamic_cast<HammingMatcher*>(&matcher); own && own->nearestTwo(queryDescriptors, nearestTwo_)) {
        for (int q = 0; q < int(nearestTwo_.size()); ++q) {
            const HammingMatcher::NearestTwo& n = nearestTwo_[size_t(q)];
            if (n.trainIdx[1] < 0) continue;
            const float nearest = float(n.distance[0]);
            if (passesRatioTest(nearest, float(n.distance[1]))) matches.emplace_back(q, n.trainIdx[0], 0, nearest);
        }
        return;
    }
    matcher.knnMatch(queryDescriptors, knnMatches_, 2);
    for (const auto& pair : knnMatches_) {
        if (pair.size() < 2) continue;  // a single neighbour has nothing to be compared with
        if (passesRatioTest(pair[0].distance, pair[1].distance)) matches.push_back(pair[0]);
    }
}

void PatternDetector::getMatches(const cv::Mat& queryDescriptors, std::vector<cv::DMatch>& matches) {
    matchWith(*matcher_, queryDescriptors, matches);
}

void PatternDetector::getMatchesMultiPattern(const cv::Mat& queryDescriptors, std::vector<cv::DMatch>& matches,
                                             int matcherIndex) {
    if (matcherIndex < 0 || matcherIndex >= int(matchers_.size())) {
        knnMatches_.clear();
        matches.clear();
        return;
    }
    matchWith(*matchers_[size_t(matcherIndex)], queryDescriptors, matches);
}

PatternDetector::Refinement PatternDetector::refine(const std::vector<cv::KeyPoint>& queryKeypoints,
                                                    const std::vector<cv::KeyPoint>& trainKeypoints,
                                                    float reprojectionThreshold, std::vector<cv::DMatch>& matches,
                                                    cv::Mat& homography, int minNumberMatchesAllowed) {
    const int n = int(matches.size());
    // Below four correspondences OpenCV's estimator throws instead of failing.
    if (n < minNumberMatchesAllowed || n < 4) return Refinement::TooFewMatches;
    std::vector<cv::Point2f> source(static_cast<size_t>(n)), destination(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        source[size_t(i)] = trainKeypoints[size_t(matches[size_t(i)].trainIdx)].pt;
        destination[size_t(i)] = queryKeypoints[size_t(matches[size_t(i)].queryIdx)].pt;
    }
    cv::Mat mask = cv::Mat::zeros(n, 1, CV_8U);
    cv::Mat found = cv::findHomography(source, destination, cv::RANSAC, reprojectionThreshold, mask, 2000, 0.955);
    if (found.rows != 3 || found.cols != 3) return Refinement::NoHomography;
    found.copyTo(homography);
    size_t kept = 0;
    for (int i = 0; i < n; ++i)
        if (mask.at<uchar>(i)) matches[kept++] = matches[size_t(i)];
    matches.resize(kept);
    return n > minNumberMatchesAllowed ? Refinement::Accepted : Refinement::NotMoreThanMinimum;
}

bool PatternDetector::refineMatchesWithHomography(const std::vector<cv::KeyPoint>& queryKeypoints,
                                                  const std::vector<cv::KeyPoint>& trainKeypoints,
                                                  float reprojectionThreshold, std::vector<cv::DMatch>& matches,
                                                  cv::Mat& homography, int minNumberMatchesAllowed) {
    return refine(queryKeypoints, trainKeypoints, reprojectionThreshold, matches, homography,
                  minNumberMatchesAllowed) == Refinement::Accepted;
}

void PatternDetector::noteRefinement(int matchesIn, const std::vector<cv::DMatch>& kept, Refinement r) {
    lastMatches_ = matchesIn;
    const bool estimated = r == Refinement::Accepted || r == Refinement::NotMoreThanMinimum;
    lastInliers_ = estimated ? int(kept.size()) : 0;
}

bool PatternDetector::findPattern(const cv::Mat& image, PatternTrackingInfo& info, int minMatchCount) try {
    lastMatches_ = lastInliers_ = 0;
    getGray(image, grayImg_);
    // No keypoint in the frame: the descriptors left from the last frame must not be matched.
    if (!extractFeatures(grayImg_, queryKeypoints_, queryDescriptors_)) return false;
    getMatches(queryDescriptors_, matches_);
    const int roughIn = int(matches_.size());
    const Refinement rough = refine(queryKeypoints_, pattern_.keypoints, homographyReprojectionThreshold, matches_,
                                    roughHomography_, minMatchCount);
    noteRefinement(roughIn, matches_, rough);
    if (rough != Refinement::Accepted) return false;

    if (!enableHomographyRefinement) {
        info.homography = roughHomography_;
        cv::perspectiveTransform(pattern_.points2d, info.points2d, roughHomography_);
        return true;
    }

    cv::warpPerspective(grayImg_, warpedImg_, roughHomography_, cv::Size(pattern_.size),
                        cv::INTER_CUBIC | cv::WARP_INVERSE_MAP);
    warpedKeypoints_.clear();
    warpedMatches_.clear();
    if (!extractFeatures(warpedImg_, warpedKeypoints_, queryDescriptors_)) return false;
    getMatches(queryDescriptors_, warpedMatches_);
    const int refinedIn = int(warpedMatches_.size());
    const Refinement refined = refine(warpedKeypoints_, pattern_.keypoints, homographyReprojectionThreshold,
                                      warpedMatches_, refinedHomography_, 10);
    noteRefinement(refinedIn, warpedMatches_, refined);
    // Composing with a homography this search did not estimate would use an earlier frame's.
    if (refined != Refinement::Accepted && refined != Refinement::NotMoreThanMinimum) return false;
    // The info may still share the rough buffer from an unrefined search; never write into it.
    if (info.homography.data == roughHomography_.data) info.homography.release();
    cv::gemm(roughHomography_, refinedHomography_, 1.0, cv::noArray(), 0.0, info.homography);
    cv::perspectiveTransform(pattern_.points2d, info.points2d, info.homography);
    return refined == Refinement::Accepted;
} catch (const cv::Exception&) {
    return false;
}

void PatternDetector::multiPatternTrain(const std::vector<Pattern>& patterns) {
    multiPattern = true;
    patterns_ = patterns;
    // A second training replaces the list, so matcher i stays the matcher of pattern i.
    matchers_.clear();
    for (const Pattern& pattern : patterns_) {
        matcher_->clear();
        matcher_ = matcher_->clone(true);
        if (!pattern.descriptors.empty()) matcher_->add(std::vector<cv::Mat>{pattern.descriptors.clone()});
        matchers_.push_back(matcher_->clone());
    }
    // matcher_ now holds the last page's descriptors; the single search must read that page's
    // keypoints with it, not an earlier pattern's.
    pattern_ = patterns_.empty() ? Pattern() : patterns_.back();
}

bool PatternDetector::findMultiPattern(const cv::Mat& image, PatternTrackingInfo& info, int& index,
                                       int minMatchCount) try {
    index = -1;
    patternsTried_ = 0;
    lastMatches_ = lastInliers_ = 0;
    getGray(image, grayImg_);
    if (!extractFeatures(grayImg_, queryKeypoints_, queryDescriptors_)) return false;
    for (int i = 0; i < int(patterns_.size()); ++i) {
        ++patternsTried_;
        getMatchesMultiPattern(queryDescriptors_, matches_, i);
        const int in = int(matches_.size());
        const Refinement r = refine(queryKeypoints_, patterns_[size_t(i)].keypoints, homographyReprojectionThreshold,
                                    matches_, roughHomography_, minMatchCount);
        if (r != Refinement::Accepted) {
            // A miss reports the page that came closest.
            if (in > lastMatches_) noteRefinement(in, matches_, r);
            continue;
        }
        noteRefinement(in, matches_, r);
        info.homography = roughHomography_;
        cv::perspectiveTransform(patterns_[size_t(i)].points2d, info.points2d, roughHomography_);
        index = i;
        if (logSink) logSink("found pattern " + std::to_string(i));
        return true;
    }
    return false;
} catch (const cv::Exception&) {
    index = -1;
    return false;
}

}  // namespace pl
