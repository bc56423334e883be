#include "recognition/pattern_views.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace pl {

// Measured on the realistic camera's far views (15-35 % of the width): a far card is small and
// soft as well as tipped, and views trained small and blurred match it where the full-size
// sharp picture, squeezed or not, gives a handful of matches. First the picture squeezed to 0.7
// along an axis at full size (a near tipped card placed as finely as the picture allows), two
// strong squeezes for a card tipped far along an axis, then half-size soft views squeezed by
// 0.8 along the axes and the diagonals.
PatternViews::PatternViews()
    : PatternViews({{1, 0.7},
                    {0.7, 1},
                    {0.35, 0.7},
                    {0.7, 0.35},
                    {0.5, 0.5, 0, 1.5},
                    {0.36, 0.45, 135, 1},
                    {0.36, 0.45, 45, 1},
                    {0.48, 0.6, 112.5, 1}}) {}

PatternViews::PatternViews(std::vector<View> views, double featuresPerArea)
    : views_(std::move(views)), featuresPerArea_(featuresPerArea) {}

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

// The view's squeeze as a map of continuous picture coordinates (pixel corners at integers).
cv::Matx23d viewTransform(const PatternViews::View& v) {
    const double a = v.turn * CV_PI / 180, c = std::cos(a), s = std::sin(a);
    const cv::Matx22d turn(c, -s, s, c);
    const cv::Matx22d m = turn * cv::Matx22d(v.across, 0, 0, v.down) * turn.t();
    return {m(0, 0), m(0, 1), 0, m(1, 0), m(1, 1), 0};
}

// Draws `grey` as the view shows it into `out`; returns the map of picture pixels to view pixels.
cv::Matx33d render(const cv::Mat& grey, const PatternViews::View& v, cv::Matx23d m, cv::Mat& out) {
    const double w = grey.cols, h = grey.rows;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const cv::Point2d c : {cv::Point2d(0, 0), cv::Point2d(w, 0), cv::Point2d(w, h), cv::Point2d(0, h)}) {
        const double x = m(0, 0) * c.x + m(0, 1) * c.y, y = m(1, 0) * c.x + m(1, 1) * c.y;
        x0 = first ? x : std::min(x0, x), x1 = first ? x : std::max(x1, x);
        y0 = first ? y : std::min(y0, y), y1 = first ? y : std::max(y1, y);
        first = false;
    }
    m(0, 2) = -x0, m(1, 2) = -y0;
    const cv::Size size(std::max(1, int(std::lround(x1 - x0))), std::max(1, int(std::lround(y1 - y0))));
    // Pixel p of the picture is continuous p + 0.5; view pixel is continuous - 0.5.
    const cv::Matx33d toView(m(0, 0), m(0, 1), m(0, 2) + 0.5 * (m(0, 0) + m(0, 1)) - 0.5, m(1, 0), m(1, 1),
                             m(1, 2) + 0.5 * (m(1, 0) + m(1, 1)) - 0.5, 0, 0, 1);
    if (v.turn == 0) {
        if (size == grey.size())
            out = grey;
        else
            cv::resize(grey, out, size, 0, 0, cv::INTER_AREA);
    } else {
        // Drawn at twice the size and halved by area: a squeeze along a slant, without aliasing.
        cv::Mat twice;
        const cv::Matx23d m2(2 * m(0, 0), 2 * m(0, 1), 2 * m(0, 2) + m(0, 0) + m(0, 1) - 0.5, 2 * m(1, 0), 2 * m(1, 1),
                             2 * m(1, 2) + m(1, 0) + m(1, 1) - 0.5);
        cv::warpAffine(grey, twice, m2, size * 2, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        cv::resize(twice, out, size, 0, 0, cv::INTER_AREA);
    }
    if (v.blur > 0) {
        cv::Mat soft;
        cv::GaussianBlur(out, soft, cv::Size(0, 0), v.blur);
        out = soft;
    }
    return toView;
}

// A turned view's picture has corners of no card around it: features whose patch reaches past
// the card's edges describe what the camera will not see there. Of the rest the `most` strongest
// stay: every feature of a view costs matching time in every lost frame.
void keepFeatures(cv::Size picture, const cv::Matx33d& toView, bool turned, int most, Pattern& p) {
    std::vector<cv::Point2f> quad;
    for (const cv::Point2d c :
         {cv::Point2d(-0.5, -0.5), cv::Point2d(picture.width - 0.5, -0.5),
          cv::Point2d(picture.width - 0.5, picture.height - 0.5), cv::Point2d(-0.5, picture.height - 0.5)})
        quad.emplace_back(float(toView(0, 0) * c.x + toView(0, 1) * c.y + toView(0, 2)),
                          float(toView(1, 0) * c.x + toView(1, 1) * c.y + toView(1, 2)));
    std::vector<int> order;
    for (int i = 0; i < int(p.keypoints.size()); ++i)
        if (!turned || cv::pointPolygonTest(quad, p.keypoints[size_t(i)].pt, true) >= 0.5 * p.keypoints[size_t(i)].size)
            order.push_back(i);
    if (int(order.size()) > most) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return p.keypoints[size_t(a)].response > p.keypoints[size_t(b)].response;
        });
        order.resize(size_t(most));
        std::sort(order.begin(), order.end());
    }
    if (order.size() == p.keypoints.size()) return;
    std::vector<cv::KeyPoint> kept;
    cv::Mat keptDescriptors(int(order.size()), p.descriptors.cols, p.descriptors.type());
    for (size_t i = 0; i < order.size(); ++i) {
        kept.push_back(p.keypoints[size_t(order[i])]);
        p.descriptors.row(order[i]).copyTo(keptDescriptors.row(int(i)));
    }
    p.keypoints = std::move(kept);
    p.descriptors = keptDescriptors;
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
        const cv::Matx23d toView = viewTransform(v);
        for (const Pattern& full : sources) {
            Pattern p;
            t.fromSource.push_back(cv::Matx33d::eye());
            if (!full.grayImg.empty()) {
                cv::Mat picture;
                t.fromSource.back() = render(full.grayImg, v, toView, picture);
                source.buildPatternFromImage(picture, p);
                const int most = featuresPerArea_ > 0 ? int(std::lround(featuresPerArea_ * v.across * v.down))
                                                      : int(p.keypoints.size());
                keepFeatures(full.grayImg.size(), t.fromSource.back(), v.turn != 0, most, p);
            }
            p.index = full.index;
            t.pages.push_back(std::move(p));
        }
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
        homography = cv::Mat(cv::Matx33d(rough_) * t.fromSource[size_t(page)]);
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
    homography = cv::Mat(cv::Matx33d(rough_) * cv::Matx33d(refined_) * t.fromSource[size_t(page)]);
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
