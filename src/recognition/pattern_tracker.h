#pragma once
// Recognition across a film of camera frames, around the detector's own search: a lost card is
// searched in the whole frame and in one zoomed window per frame (where it was last seen first,
// then a cycle over the frame), a found card is followed by optical flow and checked by a search
// every few frames or as soon as the flow weakens, and its corners are smoothed and its pose
// kept from flipping before anyone sees them. Per frame it says found or not, like a search:
// a card that the flow and the check both lose is lost.
//
// The per-frame mode is the detector's plain search on every frame, for comparison.
#include <opencv2/core.hpp>
#include <array>
#include <string>
#include <vector>

#include "recognition/check_vote.h"
#include "recognition/flow_tracker.h"
#include "recognition/one_euro_filter.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_tracking_info.h"
#include "recognition/planar_pose.h"
#include "recognition/pattern_views.h"
#include "recognition/search_windows.h"

namespace pl {

enum class RecognitionMode { Tracked, PerFrame };

class PatternTracker {
public:
    enum class Source { None, Detected, Tracked };

    struct Settings {
        RecognitionMode mode = RecognitionMode::Tracked;
        // A check by a search after this many followed frames; the first this many frames after
        // the card was found; another this many frames after one that disagrees with the flow.
        int checkEvery = 30;
        int firstCheckAfter = 4;
        int recheckAfter = 2;
        // Checks in a row that find nothing before a card the flow still follows well is lost.
        int failedChecksToLose = 2;
        // A check asks only this many matches of one followed card: where the card is, is
        // known, and the card viewer's minimum climbs to 50 while it is held, more than a far card
        // gives. Multi-pattern checks ask the caller's minimum.
        int checkMinimum = 8;
        // Lost frames search the whole frame and a window in turn, one search a frame; off, each
        // lost frame searches the whole frame and then windows.
        bool alternate = true;
        // Zoomed windows searched in a lost frame's window turn.
        int windowsPerLostFrame = 1;
        // Windows are searched through the views a far card is found by; off, the plain pattern only.
        bool slantedViews = true;
        // Window turns spent on the window around the last place before the cycle.
        int framesAroundLastPlace = 2;
        // A check whose corners lie within this many pixels (mean), or this share of the card's
        // diagonal if more, keeps the followed place: the flow is steadier than a search, most of
        // all on a far card. Farther off, the card moves once a second search agrees.
        float agreePixels = 2.0f;
        float agreeShare = 0.01f;
        // A check that finds fewer followed points than this share of the most starts the flow
        // afresh; above it the points stay.
        float refillShare = 0.7f;
        bool smooth = true;
        OneEuroFilter::Settings smoothing{1.0f, 0.5f, 1.0f};
        FlowTracker::Settings flow;
    };

    PatternTracker();
    explicit PatternTracker(Settings settings);

    // With a camera, each hit gets a pose; without, only corners and homography.
    void setCamera(const cv::Mat& camMatrix, const cv::Mat& distCoeffs);
    RecognitionMode mode() const { return settings_.mode; }
    const Settings& settings() const { return settings_; }

    // One camera frame (1, 3 or 4 channels as the detector takes them), `time` in seconds.
    // True when the card (one of the patterns, with a multi-pattern detector) is in view; `info`
    // then holds its corners, homography and pose. A miss leaves `info` as it was.
    bool step(PatternDetector& detector, const cv::Mat& image, int minMatchCount, double time,
              PatternTrackingInfo& info);
    // One picture on its own: the whole of it, then every window in turn until one finds the card.
    bool searchEverywhere(PatternDetector& detector, const cv::Mat& image, int minMatchCount,
                          PatternTrackingInfo& info);
    // The pose of a hit for a caller that keeps its own corners and lens: the plain pose in
    // per-frame mode, else the steady one.
    void solvePose(const Pattern& pattern, const cv::Mat& camMatrix, const cv::Mat& distCoeffs,
                   PatternTrackingInfo& info);
    // Forgets the card (a new pattern was trained, the camera restarted).
    void reset();

    Source source() const { return source_; }
    // The pattern found in the last hit (multi-pattern), or -1.
    int index() const { return index_; }
    // Figures for diagnostics and the benchmarks.
    // The deciding pass of the search that found the card in the last step or picture, else of
    // the one that came closest (most matches); 0 when no search ran (a followed frame).
    int lastMatchCount() const { return lastMatches_; }
    int lastInlierCount() const { return lastInliers_; }
    long windowsSearched() const { return windowsSearched_; }
    long windowHits() const { return windowHits_; }
    long checks() const { return checks_; }
    long checksFailed() const { return checksFailed_; }
    const PlanarPose& planarPose() const { return pose_; }

private:
    bool search(PatternDetector& detector, const cv::Mat& grey, const SearchWindow* window, int minMatchCount,
                bool slanted = false);
    bool searchWhileLost(PatternDetector& detector, const cv::Mat& grey, int minMatchCount);
    bool check(PatternDetector& detector, const cv::Mat& grey, int minMatchCount);
    const Pattern* foundPattern(const PatternDetector& detector, int index) const;
    static bool inside(const std::vector<cv::Point2f>& corners, const cv::Rect& region);
    void cornersOf(const std::vector<cv::Point2f>& cardCorners, const cv::Mat& h, std::vector<cv::Point2f>& out) const;
    void publish(const PatternDetector& detector, double dt, bool smooth, PatternTrackingInfo& info);
    void lose();

    Settings settings_;
    cv::Mat camMatrix_, distCoeffs_;
    SearchWindows windows_;
    FlowTracker flow_;
    OneEuroFilter filter_;
    PlanarPose pose_;
    PatternViews slanted_;

    Source source_ = Source::None;
    int index_ = -1;
    cv::Mat grey_, windowPicture_;
    cv::Mat homography_;         // card pixels to frame pixels, followed or found
    cv::Mat foundHomography_;    // the last search's, in frame pixels
    cv::Mat pictureHomography_;  // the last hit, onto the searched picture
    int foundIndex_ = -1;
    // The window of the last search's hit, and the one the followed card was found in (zoom 0: the
    // whole frame). A check that misses around the card tries the finding window again: a check
    // weaker than the search that found the card loses a card held still.
    SearchWindow hitWindow_{{}, 0}, foundWindow_{{}, 0};
    PatternTrackingInfo searchInfo_;
    std::vector<cv::Point2f> corners_, checkCorners_, lastSeen_;
    float smoothed_[8] = {};
    bool haveTime_ = false;
    double lastTime_ = 0;
    int sinceCheck_ = 0;
    int checkDue_ = 30;
    CheckVote vote_;
    std::array<cv::Point2f, 4> moved_{};
    int failedChecks_ = 0;
    int framesLost_ = 0;
    int windowsLost_ = 0;  // window searches since the card was lost
    size_t nextWindow_ = 0;
    long windowsSearched_ = 0, windowHits_ = 0, checks_ = 0, checksFailed_ = 0;
    int lastMatches_ = 0, lastInliers_ = 0;
};

}  // namespace pl
