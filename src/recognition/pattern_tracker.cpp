/*
 * Follows a card through successive frames by combining feature searches with point tracking
 * between them. In tracking mode each frame first moves the homography along with the tracked
 * points, and from time to time a new search confirms or corrects it. When following or a check
 * fails, the same frame is searched again, by whole picture or by window. The raw homography stays
 * the tracking state; smoothing touches only the published corners, and the published homography
 * and pose are computed from those. Per-frame mode bypasses all this and hands the detector's
 * result straight on.
 */
#include "recognition/pattern_tracker.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace pl {
PatternTracker::PatternTracker() : PatternTracker(Settings{}) {}

PatternTracker::PatternTracker(Settings settings)
    : settings_(settings), flow_(settings.flow), filter_(settings.smoothing) {
    corners_.reserve(4);
    checkCorners_.reserve(4);
    lastSeen_.reserve(4);
}

// Copies both matrices, so the caller may change its own afterwards. While the camera matrix is
// empty, no pose is computed for a found card.
void PatternTracker::setCamera(const cv::Mat& camMatrix, const cv::Mat& distCoeffs) {
    camMatrix.copyTo(camMatrix_);
    distCoeffs.copyTo(distCoeffs_);
}

void PatternTracker::solvePose(const Pattern& pattern, const cv::Mat& camMatrix, const cv::Mat& distCoeffs,
                               PatternTrackingInfo& info) {
    if (settings_.mode == RecognitionMode::PerFrame)
        info.computePose(pattern, camMatrix, distCoeffs);
    else
        pose_.solve(pattern, camMatrix, distCoeffs, info);
}

// Forgets everything lose() keeps as well: the smoothing, the previous pose, the last seen corners
// and the turn in the window cycle. The next step therefore starts with a time step of 0.
void PatternTracker::reset() {
    lose();
    filter_.reset();
    pose_.reset();
    lastSeen_.clear();
    haveTime_ = false;
    index_ = -1;
    nextWindow_ = 0;
}

// Ends the following but keeps lastSeen_, because searchWhileLost looks around that place first.
// Zeroing framesLost_ makes the next search a whole-frame one, and zeroing windowsLost_ renews the
// allowance of windows around the last place.
void PatternTracker::lose() {
    flow_.stop();
    source_ = Source::None;
    sinceCheck_ = 0;
    failedChecks_ = 0;
    framesLost_ = 0;
    windowsLost_ = 0;
    vote_.reset();
}

// The pointer leads into the detector's own storage, so it must not be kept across a new training.
// Without multi-pattern the index is ignored, since a single search leaves it at -1.
const Pattern* PatternTracker::foundPattern(const PatternDetector& detector, int index) const {
    if (!detector.multiPattern) return &detector.pattern();
    if (index < 0 || index >= int(detector.patterns().size())) return nullptr;
    return &detector.patterns()[size_t(index)];
}

// Borders count as inside: a region at x 100 with width 200 accepts x from 100 to 300.
bool PatternTracker::inside(const std::vector<cv::Point2f>& corners, const cv::Rect& region) {
    for (const cv::Point2f& c : corners)
        if (c.x < float(region.x) || c.y < float(region.y) || c.x > float(region.br().x) || c.y > float(region.br().y))
            return false;
    return true;
}

void PatternTracker::cornersOf(const std::vector<cv::Point2f>& cardCorners, const cv::Mat& h,
                               std::vector<cv::Point2f>& out) const {
    cv::perspectiveTransform(cardCorners, out, h);
}

// Returns whether the card is known in this frame. In tracking mode a miss leaves info untouched,
// since searches write to searchInfo_ and only publish fills the caller's info.
bool PatternTracker::step(PatternDetector& detector, const cv::Mat& image, int minMatchCount, double time,
                          PatternTrackingInfo& info) {
    lastMatches_ = lastInliers_ = 0;
    if (settings_.mode == RecognitionMode::PerFrame) {
        int index = -1;
        const bool found = detector.multiPattern ? detector.findMultiPattern(image, info, index, minMatchCount)
                                                 : detector.findPattern(image, info, minMatchCount);
        lastMatches_ = detector.lastMatchCount();
        lastInliers_ = detector.lastInlierCount();
        index_ = index;
        source_ = found ? Source::Detected : Source::None;
        if (found && !camMatrix_.empty())
            if (const Pattern* p = foundPattern(detector, index)) info.computePose(*p, camMatrix_, distCoeffs_);
        return found;
    }

    if (image.channels() == 1)
        grey_ = image;
    else
        PatternDetector::getGray(image, grey_);
    if (grey_.empty()) return false;
    windows_.setFrameSize(grey_.size());
    // The first frame after a reset has no predecessor and gets 0, which the filter would count as
    // one 30 fps frame.
    const double dt = haveTime_ ? time - lastTime_ : 0;
    lastTime_ = time;
    haveTime_ = true;

    bool found = false;
    if (flow_.following()) {
        if (flow_.follow(grey_, homography_)) {
            source_ = Source::Tracked;
            found = true;
            // A weak flow asks for a check before it is due. A failed check clears found, so the
            // code below drops the card and searches this same frame again.
            if (++sinceCheck_ >= checkDue_ || flow_.weak()) found = check(detector, grey_, minMatchCount);
        }
        if (!found) lose();
    }
    if (!found) {
        found = searchWhileLost(detector, grey_, minMatchCount);
        if (found) {
            // A new appearance: nothing of the previous one's motion carries over. The pose's
            // previous normal does: it only decides between two equally good solutions.
            filter_.reset();
            // One search's place is checked by another soon: a far card's can be pixels off.
            checkDue_ = settings_.firstCheckAfter;
            vote_.reset();
        } else {
            // Counted after the search, so the first lost frame is number 0 and, when taking
            // turns, gets the whole frame.
            ++framesLost_;
            return false;
        }
    }
    publish(detector, dt, true, info);
    return true;
}

// Spends as many searches as needed on one picture: the whole frame straight, then slanted if
// enabled, then each window of the cycle until one hits. It starts no flow, so a later step begins
// by searching, with the corners published here as the last seen place.
bool PatternTracker::searchEverywhere(PatternDetector& detector, const cv::Mat& image, int minMatchCount,
                                      PatternTrackingInfo& info) {
    if (settings_.mode == RecognitionMode::PerFrame) return step(detector, image, minMatchCount, 0, info);
    reset();
    lastMatches_ = lastInliers_ = 0;
    if (image.channels() == 1)
        grey_ = image;
    else
        PatternDetector::getGray(image, grey_);
    if (grey_.empty()) return false;
    windows_.setFrameSize(grey_.size());
    bool found = search(detector, grey_, nullptr, minMatchCount);
    const bool slanted = settings_.slantedViews;
    if (!found && slanted) found = search(detector, grey_, nullptr, minMatchCount, true);
    for (size_t i = 0; !found && i < windows_.cycle().size(); ++i)
        found = search(detector, grey_, &windows_.cycle()[i], minMatchCount, slanted);
    if (!found) return false;
    foundHomography_.copyTo(homography_);
    index_ = foundIndex_;
    source_ = Source::Detected;
    publish(detector, 0, false, info);
    return true;
}

// Leaves its result in foundHomography_, foundIndex_ and hitWindow_, and writes them only on a
// hit. homography_ is not touched, so check can compare the followed place with the found one
// before the caller adopts it.
bool PatternTracker::search(PatternDetector& detector, const cv::Mat& grey, const SearchWindow* window,
                            int minMatchCount, bool slanted) {
    const cv::Mat* picture = &grey;
    if (window) {
        windows_.cut(grey, *window, windowPicture_);
        if (windowPicture_.empty()) return false;
        picture = &windowPicture_;
        ++windowsSearched_;
    }
    int index = -1, view = -1;
    bool hit = false;
    int matches = 0, inliers = 0;
    if (slanted) {
        slanted_.follow(detector);
        hit = slanted_.find(*picture, minMatchCount, pictureHomography_, index, view);
        matches = slanted_.lastMatchCount(), inliers = slanted_.lastInlierCount();
    } else {
        hit = detector.multiPattern ? detector.findMultiPattern(*picture, searchInfo_, index, minMatchCount)
                                    : detector.findPattern(*picture, searchInfo_, minMatchCount);
        hit = hit && searchInfo_.homography.rows == 3;
        // Takes a copy in double precision; the detector's homography may be a shared buffer that
        // its next search overwrites.
        if (hit) searchInfo_.homography.convertTo(pictureHomography_, CV_64F);
        matches = detector.lastMatchCount(), inliers = detector.lastInlierCount();
    }
    // Over several searches in one frame the figures are those of the hit, or else of the miss
    // with the most matches: 12 matches do not replace an earlier 20.
    if (hit || matches > lastMatches_) lastMatches_ = matches, lastInliers_ = inliers;
    if (!hit) return false;
    if (window) {
        // The homography was found in the cut picture's pixels and must be brought to frame pixels
        // before anything else uses it.
        foundHomography_ = SearchWindows::toFrame(*window, pictureHomography_);
        hitWindow_ = *window;
        ++windowHits_;
    } else {
        pictureHomography_.copyTo(foundHomography_);
        // Zoom 0 marks a whole-frame hit, so check has no earlier window to fall back on.
        hitWindow_.zoom = 0;
    }
    foundIndex_ = index;
    return true;
}

bool PatternTracker::searchWhileLost(PatternDetector& detector, const cv::Mat& grey, int minMatchCount) {
    // Taking turns, a lost frame costs one search: the whole frame on even lost frames (a card
    // brought back near is found within a frame), a window on odd ones.
    const bool wholeTurn = !settings_.alternate || framesLost_ % 2 == 0 || windows_.cycle().empty();
    bool found = wholeTurn && search(detector, grey, nullptr, minMatchCount);
    // When turns are taken, a whole-frame turn gets no windows; otherwise the windows follow the
    // whole frame within the same call.
    const int windows = wholeTurn && settings_.alternate ? 0 : settings_.windowsPerLostFrame;
    for (int k = 0; !found && k < windows && !windows_.cycle().empty(); ++k) {
        SearchWindow window;
        bool aroundLast = false;
        // The limit counts windows, not frames: with a limit of 4 and two windows per frame it is
        // used up after two lost frames.
        if (windowsLost_ < settings_.framesAroundLastPlace && lastSeen_.size() == 4) {
            window = windows_.around(lastSeen_);
            // A near card's surroundings are the whole frame, just searched straight.
            aroundLast = window.zoom > 1.01 || settings_.slantedViews;
        }
        ++windowsLost_;
        // nextWindow_ survives a loss, so the cycle resumes where it stopped: with 3 windows, turn
        // 4 takes entry 1.
        if (!aroundLast) window = windows_.cycle()[nextWindow_++ % windows_.cycle().size()];
        found = search(detector, grey, &window, minMatchCount, settings_.slantedViews);
    }
    if (!found) return false;
    foundHomography_.copyTo(homography_);
    foundWindow_ = hitWindow_;
    index_ = foundIndex_;
    source_ = Source::Detected;
    sinceCheck_ = 0;
    failedChecks_ = 0;
    framesLost_ = 0;
    windowsLost_ = 0;
    if (const Pattern* p = foundPattern(detector, index_)) flow_.start(grey, homography_, p->points2d);
    return true;
}

// Searches again near the followed card and returns false when it must be given up. A hit may
// confirm the place, move it or switch to another page; a single miss can be tolerated.
bool PatternTracker::check(PatternDetector& detector, const cv::Mat& grey, int minMatchCount) {
    ++checks_;
    sinceCheck_ = 0;
    // Set before the outcome is known; a vote that asks again shortens or changes it further down.
    checkDue_ = settings_.checkEvery;
    const Pattern* followed = foundPattern(detector, index_);
    if (!followed) return false;
    cornersOf(followed->points2d, homography_, corners_);
    const SearchWindow window = windows_.around(corners_);
    const SearchWindow* where = window.zoom > 1.01 ? &window : nullptr;
    // Where the card is, is known: a check asks a followed card for few matches (never a
    // multi-pattern one: the pages' order decides there).
    const bool lowered = !detector.multiPattern && settings_.checkMinimum < minMatchCount;
    const int minimum = lowered ? settings_.checkMinimum : minMatchCount;
    bool hit = search(detector, grey, where, minimum);
    // A card found at a slant is confirmed at a slant: the straight training misses it.
    if (!hit && settings_.slantedViews) hit = search(detector, grey, &window, minimum, true);
    // Last try: the window that first found the card, provided the card still lies within it and
    // it is not the region just searched.
    if (!hit && foundWindow_.zoom > 0 && foundWindow_.region != window.region && inside(corners_, foundWindow_.region))
        hit = search(detector, grey, &foundWindow_, minimum, settings_.slantedViews);
    if (lowered) hit = hit && foundIndex_ == index_;
    if (!hit) {
        ++checksFailed_;
        // With failedChecksToLose at 2, the first miss keeps the card and a second in a row loses
        // it. A weak flow gets no such patience.
        return !flow_.weak() && ++failedChecks_ < settings_.failedChecksToLose;
    }
    failedChecks_ = 0;
    const Pattern* found = foundPattern(detector, foundIndex_);
    if (!found) return false;
    bool moved = false;
    if (foundIndex_ != index_) {
        // The search's own rule picked another page: that one is followed from now on.
        index_ = foundIndex_;
        foundHomography_.copyTo(homography_);
        source_ = Source::Detected;
        filter_.reset();
        pose_.reset();
        flow_.start(grey, homography_, found->points2d);
        return true;
    }
    cornersOf(found->points2d, foundHomography_, checkCorners_);
    const float diagonal = float(cv::norm(corners_[2] - corners_[0]));
    // The tolerance grows with the card's size in the frame: 3 pixels and a share of 0.02 on a 300
    // pixel diagonal would allow 6.
    const float agree = std::max(settings_.agreePixels, settings_.agreeShare * diagonal);
    switch (vote_.vote(corners_, checkCorners_, agree, moved_)) {
        case CheckVote::Outcome::Moves:
            // The vote's four corners become the new tracking state, and moved makes the flow's
            // points follow it below.
            cv::getPerspectiveTransform(found->points2d.data(), moved_.data()).copyTo(homography_);
            source_ = Source::Detected;
            moved = true;
            break;
        case CheckVote::Outcome::AskAgain: checkDue_ = settings_.recheckAfter; break;
        case CheckVote::Outcome::Agrees:
        case CheckVote::Outcome::LetGo: break;
    }
    // Points are found anew only when many were dropped; otherwise the ones followed so far stay,
    // placed on the card where the search says it is if it moved the card.
    if (flow_.points() < int(settings_.refillShare * float(flow_.settings().maxPoints)))
        flow_.start(grey, homography_, found->points2d);
    else if (moved)
        flow_.reanchor(homography_);
    return true;
}

void PatternTracker::publish(const PatternDetector& detector, double dt, bool smooth, PatternTrackingInfo& info) {
    const Pattern* p = foundPattern(detector, index_);
    if (!p || p->points2d.size() != 4) return;
    cornersOf(p->points2d, homography_, corners_);
    // Kept before smoothing, so a search after a loss looks where the card was and not where the
    // filter lagged.
    lastSeen_ = corners_;
    for (size_t i = 0; i < 4; ++i) {
        smoothed_[2 * i] = corners_[i].x;
        smoothed_[2 * i + 1] = corners_[i].y;
    }
    // The eight numbers are x and y in turn, so corner 2 sits at 4 and 5; each coordinate is
    // filtered by itself.
    if (smooth && settings_.smooth) filter_.filter(smoothed_, 8, dt);
    info.points2d.resize(4);
    for (size_t i = 0; i < 4; ++i) info.points2d[i] = {smoothed_[2 * i], smoothed_[2 * i + 1]};
    // The detector may have lent the info its own homography buffer; that one is never written.
    if (info.homography.data == detector.roughHomography().data) info.homography.release();
    // Computed again from the smoothed corners, so that homography and corners in info agree.
    // homography_ keeps the raw value, or the filter's lag would feed back into the following.
    cv::getPerspectiveTransform(p->points2d, info.points2d).copyTo(info.homography);
    if (!camMatrix_.empty()) pose_.solve(*p, camMatrix_, distCoeffs_, info);
}

}  // namespace pl
