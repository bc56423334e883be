#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "recognition/camera_model.h"
#include "recognition/check_vote.h"
#include "recognition/one_euro_filter.h"
#include "recognition/pattern_tracker.h"
#include "support/synthetic_pictures.h"

namespace {

using pl::PatternDetector;
using pl::PatternTracker;
using pl::PatternTrackingInfo;

const cv::Size kFrame{640, 480};

// A textured card on a busy table: the card's picture warped by `h` over a picture of its own.
struct Table {
    cv::Mat card = rectest::texturedPicture(400, 300, 21);
    cv::Mat table = rectest::texturedPicture(kFrame.width, kFrame.height, 77);
    PatternDetector detector{nullptr, nullptr, nullptr, true, true};

    Table() { detector.train(rectest::buildPattern(detector, card)); }

    // The card shown at `scale` of its size, centred at (cx, cy), turned by `turn` degrees.
    cv::Mat view(double scale, double cx, double cy, double turn = 0) const {
        cv::Mat h = rectest::perspectiveView(card.size(), kFrame, scale, 0, 0, turn);
        h.at<double>(0, 2) += cx - kFrame.width / 2.0;
        h.at<double>(1, 2) += cy - kFrame.height / 2.0;
        return h;
    }
    cv::Mat film(const cv::Mat& h, unsigned noiseSeed = 0) const {
        cv::Mat frame = table.clone();
        cv::Mat mask = rectest::warped(cv::Mat(card.size(), CV_8UC1, cv::Scalar(255)), h, kFrame);
        rectest::warped(card, h, kFrame).copyTo(frame, mask > 128);
        if (noiseSeed) {
            cv::Mat noise(kFrame, CV_16SC1);
            cv::RNG(noiseSeed).fill(noise, cv::RNG::NORMAL, 0, 3);
            cv::Mat wide;
            frame.convertTo(wide, CV_16SC1);
            wide += noise;
            wide.convertTo(frame, CV_8UC1);
        }
        return frame;
    }
};

double apart(const std::vector<cv::Point2f>& found, const cv::Mat& h, cv::Size card) {
    return rectest::meanCornerError(found, rectest::projectCorners(h, card));
}

TEST(PatternTracker, FindsAFarCardThroughAZoomedWindow) {
    Table t;
    const cv::Mat h = t.view(0.24, 470, 330);  // 96 px wide, off the middle
    const cv::Mat frame = t.film(h);
    PatternTrackingInfo plain;
    ASSERT_FALSE(t.detector.findPattern(frame, plain, 20)) << "the whole frame alone must miss this card";

    PatternTracker independent;
    PatternTrackingInfo info;
    ASSERT_TRUE(independent.searchEverywhere(t.detector, frame, 20, info));
    EXPECT_LT(apart(info.points2d, h, t.card.size()), 2.0);
    EXPECT_GT(independent.windowHits(), 0);

    // On a film the cycle reaches the window within one round, a window every other frame.
    PatternTracker film;
    int frames = 0;
    while (frames < 60 && !film.step(t.detector, frame, 20, frames / 30.0, info)) ++frames;
    EXPECT_LT(frames, 60);
    EXPECT_LT(apart(info.points2d, h, t.card.size()), 2.0);
}

// A blurred card that only a zoomed window of the cycle finds: the checks' search around the card
// misses it, so they must try the window that found it, or the card is lost and found again over
// and over while held still.
TEST(PatternTracker, ChecksKeepACardThatOnlyItsFindingWindowSees) {
    Table t;
    const cv::Mat h = t.view(0.55, 330, 250, 10);
    PatternTracker tracker;
    PatternTrackingInfo info;
    int first = -1, missedAfter = 0;
    for (int k = 0; k < 150; ++k) {
        cv::Mat frame = t.film(h, unsigned(k) + 1);
        cv::GaussianBlur(frame, frame, cv::Size(0, 0), 2.0);
        const bool hit = tracker.step(t.detector, frame, 20, k / 30.0, info);
        if (hit && first < 0) first = k;
        missedAfter += !hit && first >= 0;
    }
    ASSERT_GE(first, 0);
    EXPECT_GT(tracker.windowHits(), 0);
    EXPECT_GE(tracker.checks(), 2);
    EXPECT_EQ(tracker.checksFailed(), 0);
    EXPECT_EQ(missedAfter, 0) << "found at frame " << first;
}

// The card turned about its upright axis until it shows 55 % of its width, at `scale`.
cv::Mat slanted(const Table& t, double scale, double cx, double cy) {
    const cv::Mat squeeze = (cv::Mat_<double>(3, 3) << 0.55, 0, 0.45 * t.card.cols / 2.0, 0, 1, 0, 0, 0, 1);
    return t.view(scale, cx, cy, 8) * squeeze;
}

TEST(PatternTracker, FindsAFarSlantedCardThroughItsSlantedTraining) {
    Table t;
    const cv::Mat h = slanted(t, 0.4, 200, 300);  // 88 x 120 px on the frame
    const cv::Mat frame = t.film(h, 5);
    PatternTrackingInfo info;
    ASSERT_FALSE(t.detector.findPattern(frame, info, 20));
    PatternTracker::Settings straightOnly;
    straightOnly.slantedViews = false;
    EXPECT_FALSE(PatternTracker(straightOnly).searchEverywhere(t.detector, frame, 20, info))
        << "the straight training alone must miss this card, or the test shows nothing";

    PatternTracker independent;
    ASSERT_TRUE(independent.searchEverywhere(t.detector, frame, 20, info));
    EXPECT_LT(apart(info.points2d, h, t.card.size()), 2.0);
    // The figures are the finding search's (a slanted view's), not the straight miss's before it.
    EXPECT_GT(independent.lastInlierCount(), 20);
    EXPECT_GE(independent.lastMatchCount(), independent.lastInlierCount());

    // On a film it is found within a round of the window cycle (whole frame and windows take
    // turns), then followed and confirmed by the checks.
    PatternTracker film;
    int frames = 0;
    while (frames < 60 && !film.step(t.detector, t.film(h, unsigned(frames) + 1), 20, frames / 30.0, info)) ++frames;
    EXPECT_LT(frames, 60);
    EXPECT_LT(apart(info.points2d, h, t.card.size()), 2.0);
    for (int k = 1; k <= 40; ++k) {
        ASSERT_TRUE(film.step(t.detector, t.film(h, unsigned(frames + k) + 1), 20, (frames + k) / 30.0, info)) << k;
        EXPECT_LT(apart(info.points2d, h, t.card.size()), 2.5) << k;
    }
    EXPECT_GE(film.checks(), 2);
    EXPECT_EQ(film.checksFailed(), 0);
}

TEST(PatternTracker, NeverFindsAnotherCardWhereverAndHoweverItIsHeld) {
    Table t;
    Table other;
    other.card = rectest::texturedPicture(400, 300, 22);  // the next unit's card: same making, other shapes
    const cv::Mat poses[] = {t.view(1.0, 320, 240), t.view(0.3, 470, 330), slanted(t, 0.4, 200, 300),
                             slanted(t, 0.8, 320, 240)};
    // The lowest minimum the card viewer's adaptive rule goes down to.
    PatternTracker tracker;
    PatternTrackingInfo info;
    for (size_t p = 0; p < std::size(poses); ++p) {
        const cv::Mat frame = other.film(poses[p], unsigned(p) + 1);
        EXPECT_FALSE(PatternTracker().searchEverywhere(t.detector, frame, 8, info)) << p;
        for (int k = 0; k < 50; ++k)
            EXPECT_FALSE(tracker.step(t.detector, frame, 8, double(p * 50 + k) / 30.0, info)) << p << " " << k;
    }
}

TEST(PatternTracker, PerFrameModeIsTheDetectorsOwnSearch) {
    Table t;
    const cv::Mat frame = t.film(t.view(0.24, 470, 330));
    PatternTracker::Settings s;
    s.mode = pl::RecognitionMode::PerFrame;
    PatternTracker perFrame(s);
    PatternTrackingInfo info;
    for (int k = 0; k < 30; ++k) EXPECT_FALSE(perFrame.step(t.detector, frame, 20, k / 30.0, info));
    const cv::Mat near = t.film(t.view(1.0, 320, 240));
    PatternTrackingInfo mine, theirs;
    ASSERT_TRUE(perFrame.step(t.detector, near, 20, 1.0, mine));
    ASSERT_TRUE(t.detector.findPattern(near, theirs, 20));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(mine.points2d[i], theirs.points2d[i]);
}

TEST(PatternTracker, FollowsAMovingCardAndLosesItWhenCovered) {
    Table t;
    PatternTracker tracker;
    PatternTrackingInfo info;
    int tracked = 0;
    // Filmed into one picture, as a camera does, while the card comes nearer (the flow's
    // pyramids are built over a part of the frame that grows with the card).
    cv::Mat frame;
    for (int k = 0; k < 20; ++k) {
        const cv::Mat h = t.view(0.6 + 0.015 * k, 300 + 3 * k, 240 + k, k * 0.5);
        t.film(h, unsigned(k) + 1).copyTo(frame);
        ASSERT_TRUE(tracker.step(t.detector, frame, 20, k / 30.0, info)) << k;
        tracked += tracker.source() == PatternTracker::Source::Tracked;
        EXPECT_LT(apart(info.points2d, h, t.card.size()), 2.5) << k;
    }
    // Searched to start; followed since, though a check may move the card once.
    EXPECT_GE(tracked, 18);

    // A hand over the card: gone in the frame it is covered, as a search would say.
    cv::Mat covered = t.film(t.view(0.8, 360, 260, 10));
    cv::rectangle(covered, {150, 80}, {560, 440}, cv::Scalar(90), cv::FILLED);
    EXPECT_FALSE(tracker.step(t.detector, covered, 20, 20 / 30.0, info));
    EXPECT_EQ(tracker.source(), PatternTracker::Source::None);
    // And a film of the table alone never brings it back.
    for (int k = 21; k < 40; ++k) EXPECT_FALSE(tracker.step(t.detector, t.table, 20, k / 30.0, info)) << k;
}

TEST(PatternTracker, ASquareOnCardKeepsItsPoseWithoutFlipping) {
    Table t;
    const pl::CameraModel model = pl::buildCameraModel(kFrame.width, kFrame.height, kFrame.width, kFrame.height);
    const cv::Mat h = t.view(0.64, 320, 240);  // square to the camera, 40 % of the width
    for (auto mode : {pl::RecognitionMode::Tracked, pl::RecognitionMode::PerFrame}) {
        PatternTracker::Settings s;
        s.mode = mode;
        PatternTracker tracker(s);
        tracker.setCamera(model.camMatrix, model.distCoeffs);
        PatternTrackingInfo info;
        std::vector<cv::Vec3f> normals;
        for (int k = 0; k < 40; ++k)
            if (tracker.step(t.detector, t.film(h, unsigned(k) + 1), 20, k / 30.0, info))
                normals.push_back(pl::poseNormal(info.pose3d));
        ASSERT_GE(normals.size(), 38u);
        double worst = 0;
        for (const auto& a : normals)
            for (const auto& b : normals)
                worst = std::max(worst, std::acos(std::min(1.0, double(a.dot(b)))) * 180 / CV_PI);
        if (mode == pl::RecognitionMode::Tracked)
            EXPECT_LT(worst, 3.0);
        else
            RecordProperty("perFrameNormalSpreadDegrees", int(worst));
    }
}

// A far card held square on: a search's corners are a few pixels off now and then, which makes
// either mirror pose reproject clearly better by turns; the pose stays on the side it started on.
TEST(PlanarPose, AFarSquareOnCardDoesNotTurnOverWhenItsCornersWobble) {
    const pl::CameraModel model = pl::buildCameraModel(kFrame.width, kFrame.height, kFrame.width, kFrame.height);
    pl::Pattern card;
    card.points3d = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    pl::PlanarPose pose;
    PatternTrackingInfo info;
    std::vector<cv::Vec3f> normals;
    // 128 x 96 px, the top edge a little narrower, then a little wider, than the bottom: at -4
    // the other pose reprojects 1.7 px rms against 5.6.
    for (float lean : {3.0f, 0.0f, -2.0f, -4.0f, -3.0f, 1.0f}) {
        info.points2d = {{256 - lean, 192}, {384 + lean, 192}, {384, 288}, {256, 288}};
        pose.solve(card, model.camMatrix, model.distCoeffs, info);
        normals.push_back(pl::poseNormal(info.pose3d));
    }
    // The corners themselves turn the card by a few degrees; the mirror pose lies 75 away.
    for (const auto& n : normals) EXPECT_GT(n.dot(normals.front()), std::cos(15 * CV_PI / 180)) << n;
    EXPECT_GT(pose.keptNearPrevious(), 0);
}

// A check's search moves a followed card only when the next search puts it in the same place.
TEST(CheckVote, TwoSearchesInARowMoveTheCardOneDoesNot) {
    using Outcome = pl::CheckVote::Outcome;
    const std::vector<cv::Point2f> followed{{100, 100}, {200, 100}, {200, 180}, {100, 180}};
    struct Case {
        const char* what;
        std::vector<std::pair<cv::Point2f, Outcome>> searches;  // each search's shift from the flow
    };
    const Case cases[] = {
        {"agreeing", {{{0.5f, 0}, Outcome::Agrees}, {{-1.5f, 1}, Outcome::Agrees}}},
        {"two alike", {{{4, 0}, Outcome::AskAgain}, {{4.5f, 0.5f}, Outcome::Moves}}},
        {"two apart", {{{4, 0}, Outcome::AskAgain}, {{-4, 0}, Outcome::LetGo}, {{-4, 0}, Outcome::AskAgain}}},
        {"an agreeing one between",
         {{{4, 0}, Outcome::AskAgain}, {{0.3f, 0}, Outcome::Agrees}, {{4, 0}, Outcome::AskAgain}}},
    };
    for (const Case& c : cases) {
        pl::CheckVote vote;
        std::array<cv::Point2f, 4> moved{};
        for (size_t k = 0; k < c.searches.size(); ++k) {
            std::vector<cv::Point2f> searched = followed;
            for (auto& p : searched) p += c.searches[k].first;
            EXPECT_EQ(vote.vote(followed, searched, 2.0f, moved), c.searches[k].second) << c.what << " " << k;
        }
    }
    // The card moves to the mean of the two searches.
    pl::CheckVote vote;
    std::array<cv::Point2f, 4> moved{};
    std::vector<cv::Point2f> first = followed, second = followed;
    for (auto& p : first) p += cv::Point2f(4, 0);
    for (auto& p : second) p += cv::Point2f(5, 1);
    vote.vote(followed, first, 2.0f, moved);
    ASSERT_EQ(vote.vote(followed, second, 2.0f, moved), Outcome::Moves);
    for (size_t i = 0; i < 4; ++i) EXPECT_LT(cv::norm(moved[i] - (followed[i] + cv::Point2f(4.5f, 0.5f))), 1e-4);
    // A card found again starts with nothing waiting.
    vote.vote(followed, first, 2.0f, moved);
    vote.reset();
    EXPECT_EQ(vote.vote(followed, first, 2.0f, moved), Outcome::AskAgain);
}

TEST(PatternTracker, SmoothedCornersFollowAStepWithinTwoFrames) {
    Table t;
    PatternTracker tracker;
    PatternTrackingInfo info;
    int k = 0;
    for (; k < 15; ++k)
        ASSERT_TRUE(tracker.step(t.detector, t.film(t.view(0.8, 300, 240), unsigned(k) + 1), 20, k / 30.0, info));
    const cv::Mat moved = t.view(0.8, 330, 250);
    double after[3] = {};
    for (int j = 0; j < 3; ++j, ++k) {
        ASSERT_TRUE(tracker.step(t.detector, t.film(moved, unsigned(k) + 1), 20, k / 30.0, info));
        after[j] = apart(info.points2d, moved, t.card.size());
    }
    EXPECT_LT(after[1], 1.5);  // within two frames of the step
    EXPECT_LT(after[2], 1.0);
}

TEST(OneEuroFilter, StillValuesSettleAndASpeedOpensTheFilter) {
    pl::OneEuroFilter filter({1.0f, 0.05f, 1.0f});
    cv::RNG rng(3);
    double spreadIn = 0, spreadOut = 0;
    for (int k = 0; k < 200; ++k) {
        const float noise = float(rng.gaussian(0.5));
        float v = 100 + noise;
        filter.filter(&v, 1, 1 / 30.0);
        if (k >= 50) spreadIn += noise * noise, spreadOut += (v - 100) * (v - 100);
    }
    EXPECT_LT(spreadOut, spreadIn * 0.1);
    // Moving at 600 px/s the lag stays under a frame's travel.
    float lagged = 0;
    for (int k = 1; k <= 30; ++k) {
        float v = 100 + 20.0f * float(k);
        filter.filter(&v, 1, 1 / 30.0);
        lagged = 100 + 20.0f * float(k) - v;
    }
    EXPECT_LT(lagged, 20.0f);
}

}  // namespace
