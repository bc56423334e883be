#include "recognition/pattern_views.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

namespace pl {

PatternViews::PatternViews() : PatternViews({{1, 1}, {0.7, 1}, {1, 0.7}, {0.5, 1}, {1, 0.5}}) {}

PatternViews::PatternViews(std::vector<View> views) : views_(std::move(views)) {}

namespace {
// Each source pattern's grey picture and descriptors, in order: what the views were trained from.
template <class Visit>
void forEachKey(const PatternDetector& source, Visit visit) {
    if (!source.multiPattern) {
        visit(source.pattern().grayImg.data);
        visit(source.pattern().descriptors.data);
        return;
    }
    for (const Pattern& p : source.patterns()) {
        visit(p.grayImg.data);
        visit(p.descriptors.data);
    }
}
}  // namespace

// Asked on every slanted search, so it compares in place instead of listing the keys anew.
bool PatternViews::sameTraining(const PatternDetector& source) const {
    if (trained_.empty() || trainedMulti_ != source.multiPattern) return false;
    size_t at = 0;
    bool same = true;
    forEachKey(source, [&](const uchar* key) {
        same = same && at < trainedFrom_.size() && trainedFrom_[at] == key;
        ++at;
    });
    return same && at == trainedFrom_.size();
}

void PatternViews::follow(const PatternDetector& source) {
    if (sameTraining(source)) return;
    trainedFrom_.clear();
    forEachKey(source, [this](const uchar* key) { trainedFrom_.push_back(key); });
    trainedMulti_ = source.multiPattern;
    logSink_ = source.logSink;
    reprojection_ = source.homographyReprojectionThreshold;
    refine_ = source.enableHomographyRefinement && !source.multiPattern;
    const std::vector<Pattern> single{source.pattern()};
    const std::vector<Pattern>& sources = source.multiPattern ? source.patterns() : single;
    trained_.clear();
    trained_.reserve(views_.size());
    for (const View& v : views_) {
        trained_.emplace_back();
        Trained& t = trained_.back();
        t.detector.enableRatioTest = source.enableRatioTest;
        t.detector.enableHomographyRefinement = refine_;
        t.detector.homographyReprojectionThreshold = reprojection_;
        for (const Pattern& full : sources) {
            Pattern p;
            if (!full.grayImg.empty()) {
                const cv::Size size(std::max(1, int(std::lround(full.grayImg.cols * v.across))),
                                    std::max(1, int(std::lround(full.grayImg.rows * v.down))));
                cv::Mat picture;
                if (size == full.grayImg.size())
                    picture = full.grayImg;
                else
                    cv::resize(full.grayImg, picture, size, 0, 0, cv::INTER_AREA);
                source.buildPatternFromImage(picture, p);
            }
            p.index = full.index;
            t.pages.push_back(std::move(p));
        }
        // Full pattern pixel p is view pixel (p + 0.5) * share - 0.5.
        t.fromSource = cv::Matx33d(v.across, 0, 0.5 * v.across - 0.5, 0, v.down, 0.5 * v.down - 0.5, 0, 0, 1);
        // One matcher per page, as the caller's multi-pattern search keeps them.
        t.detector.multiPatternTrain(t.pages);
    }
}

bool PatternViews::findPage(Trained& t, int page, int minMatchCount, cv::Mat& homography) {
    const Pattern& p = t.pages[size_t(page)];
    t.detector.getMatchesMultiPattern(descriptors_, matches_, page);
    passMatches_ = int(matches_.size());
    const bool rough = PatternDetector::refineMatchesWithHomography(keypoints_, p.keypoints, reprojection_, matches_,
                                                                    rough_, minMatchCount);
    // An estimate that failed only the minimum leaves its inliers; fewer than the minimum, none.
    passInliers_ = rough || int(matches_.size()) < passMatches_ ? int(matches_.size()) : 0;
    if (!rough) return false;
    if (!refine_) {
        homography = cv::Mat(cv::Matx33d(rough_) * t.fromSource);
        return true;
    }
    // The caller's refining pass: the picture warped into the view's geometry, searched again.
    cv::warpPerspective(*grey_, warped_, rough_, cv::Size(p.size), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP);
    if (!t.detector.extractFeatures(warped_, warpedKeypoints_, warpedDescriptors_)) return false;
    t.detector.getMatchesMultiPattern(warpedDescriptors_, matches_, page);
    passMatches_ = int(matches_.size());
    const bool refined = PatternDetector::refineMatchesWithHomography(warpedKeypoints_, p.keypoints, reprojection_,
                                                                      matches_, refined_, 10);
    passInliers_ = int(matches_.size()) < passMatches_ || refined ? int(matches_.size()) : 0;
    if (!refined) return false;
    homography = cv::Mat(cv::Matx33d(rough_) * cv::Matx33d(refined_) * t.fromSource);
    return true;
}

bool PatternViews::find(const cv::Mat& grey, int minMatchCount, cv::Mat& homography, int& index, int& view) try {
    index = view = -1;
    lastMatches_ = lastInliers_ = 0;
    if (trained_.empty() || grey.empty() || grey.channels() != 1) return false;
    grey_ = &grey;
    if (!trained_[0].detector.extractFeatures(grey, keypoints_, descriptors_)) return false;
    return matchViews(minMatchCount, homography, index, view);
} catch (const cv::Exception&) {
    return false;
}

bool PatternViews::find(const cv::Mat& grey, const std::vector<cv::KeyPoint>& keypoints, const cv::Mat& descriptors,
                        int minMatchCount, cv::Mat& homography, int& index, int& view) try {
    index = view = -1;
    lastMatches_ = lastInliers_ = 0;
    if (trained_.empty() || grey.empty() || grey.channels() != 1 || keypoints.empty()) return false;
    grey_ = &grey;
    keypoints_.assign(keypoints.begin(), keypoints.end());
    descriptors.copyTo(descriptors_);
    return matchViews(minMatchCount, homography, index, view);
} catch (const cv::Exception&) {
    return false;
}

bool PatternViews::matchViews(int minMatchCount, cv::Mat& homography, int& index, int& view) {
    for (size_t v = 0; v < trained_.size(); ++v)
        for (int page = 0; page < int(trained_[v].pages.size()); ++page) {
            const bool hit = findPage(trained_[v], page, minMatchCount, homography);
            if (hit || passMatches_ > lastMatches_) lastMatches_ = passMatches_, lastInliers_ = passInliers_;
            if (!hit) continue;
            view = int(v);
            index = trainedMulti_ ? page : -1;
            if (trainedMulti_ && logSink_) logSink_("found pattern " + std::to_string(page));
            return true;
        }
    return false;
}

}  // namespace pl
