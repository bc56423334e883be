#pragma once
// The caller's pattern (or pages) trained again as a far card shows it: ORB is not affine
// invariant, and a card tipped away by 45-60 degrees is squeezed along one axis so far that
// hardly a feature of the straight training matches it, while a training picture squeezed the
// same way matches it by the dozen; a far card is also small and soft, and a view trained small
// and blurred matches it better than the sharp picture does. One ORB pass of the searched
// picture is matched against every view in turn, each with the caller's rules (ratio test,
// minimum, reprojection threshold, refining pass). Hits come back in the caller's pattern pixels.
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "recognition/pattern_detector.h"

namespace pl {

class PatternViews {
public:
    struct View {
        double across = 1, down = 1;  // the picture's width and height made this share of themselves
        double turn = 0;              // degrees: the squeeze is along the picture's axes turned by this
        double blur = 0;              // sigma in view pixels: a far card's softness
    };
    // The views the realistic camera's far cards are found through (see the definition).
    PatternViews();
    // A view keeps its `featuresPerArea` strongest features per share of the picture's area (the
    // full picture's density and a little more; 0 keeps all): each costs matching time in every
    // lost frame, and the weakest only crowd the ratio test.
    explicit PatternViews(std::vector<View> views, double featuresPerArea = 1500);

    // Trains from `source`'s pattern or pages when they are not the ones last trained.
    void follow(const PatternDetector& source);
    size_t viewCount() const { return views_.size(); }
    // The deciding pass of the last find: of the view that found the card, else of the view and
    // page with the most matches (matches going in, inliers kept).
    int lastMatchCount() const { return lastMatches_; }
    int lastInlierCount() const { return lastInliers_; }

    // Searches `grey` at `minMatchCount`; on a hit `homography` maps the caller's pattern pixels
    // to picture pixels, `index` is the page (-1 for a single pattern), `view` the view's position.
    bool find(const cv::Mat& grey, int minMatchCount, cv::Mat& homography, int& index, int& view);

private:
    struct Trained {
        PatternDetector detector;
        std::vector<Pattern> pages;           // one for a single pattern
        std::vector<cv::Matx33d> fromSource;  // per page: caller's pattern pixels to this view's
    };
    bool sameTraining(const PatternDetector& source) const;
    bool findPage(Trained& t, int page, int minMatchCount, cv::Mat& homography);
    bool matchViews(int minMatchCount, cv::Mat& homography, int& index, int& view);

    std::vector<View> views_;
    double featuresPerArea_;
    std::vector<Trained> trained_;
    std::vector<const uchar*> trainedFrom_;  // each source pattern's grey and descriptors
    bool trainedMulti_ = false;
    std::function<void(const std::string&)> logSink_;
    float reprojection_ = 3;
    bool refine_ = false;
    int lastMatches_ = 0, lastInliers_ = 0;
    int passMatches_ = 0, passInliers_ = 0;  // the last findPage's deciding pass

    const cv::Mat* grey_ = nullptr;
    std::vector<cv::KeyPoint> keypoints_, warpedKeypoints_;
    cv::Mat descriptors_, warpedDescriptors_, warped_, rough_, refined_;
    std::vector<cv::DMatch> matches_;
};

}  // namespace pl
