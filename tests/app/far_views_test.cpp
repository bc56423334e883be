#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/card_views.h"
#include "platform/media/matrix_bridge.h"
#include "recognition/pattern_tracker.h"
#include "recognition/pattern_views.h"
#include "recognition/search_windows.h"
#include "support/synthetic_pictures.h"

namespace {

const cv::Size kFrame{640, 480};

// A demo pack card as the camera films it and as the card viewer trains it.
struct DemoCard {
    cv::Mat rgba, prepared;
    explicit DemoCard(const std::string& path) {
        pl::AssetLoader loader(pl::demoPackDir());
        const pl::PictureRef picture = loader.loadPicture(path);
        if (!picture) return;
        cv::Mat m;
        pl::pictureToMat(*picture, m);
        if (m.channels() == 3)
            cv::cvtColor(m, rgba, cv::COLOR_RGB2RGBA);
        else
            rgba = m;
        cv::cvtColor(rgba, prepared, cv::COLOR_RGBA2BGR);
    }
};

// Far cards as the realistic camera films them (15-35 % of the width, anywhere, tipped, soft,
// noisy, compressed, on a photographed table), that the whole frame alone misses: found through
// the far-card views far more often than through the full-size sharp picture squeezed along its
// own axes; another card never.
TEST(FarViews, FindFarWebcamCardsTheSharpFullSizeTrainingMisses) {
    const DemoCard card("Cards/Step1/unit02"), otherCard("Cards/Step1/unit03");
    ASSERT_FALSE(card.rgba.empty());
    ASSERT_FALSE(otherCard.rgba.empty());
    pl::PatternDetector detector{nullptr, nullptr, nullptr, true, true};
    detector.train(rectest::buildPattern(detector, card.prepared));
    pl::PatternDetector other{nullptr, nullptr, nullptr, true, true};
    other.train(rectest::buildPattern(other, otherCard.prepared));
    // What the far cards were matched against before, every feature kept.
    pl::PatternViews axesOnly({{1, 1}, {0.7, 1}, {1, 0.7}, {0.5, 1}, {1, 0.5}}, 0);
    axesOnly.follow(detector);
    pl::SearchWindows windows;
    windows.setFrameSize(kFrame);
    pl::ViewRanges far;
    far.minWidthShare = 0.15f;
    far.maxWidthShare = 0.35f;
    int missed = 0, foundBefore = 0, foundNow = 0;
    cv::Mat frame, grey, picture, found;
    for (std::uint64_t seed : {1u, 2u}) {
        pl::CardViews views(kFrame, seed, "webcam", far);
        for (int k = 0; k < 30; ++k) {
            const pl::CardView view = views.film(card.rgba, k, frame);
            cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
            pl::PatternTrackingInfo info;
            if (detector.findPattern(grey, info, 20)) continue;
            ++missed;
            bool before = false;
            int index = -1, v = -1;
            for (size_t w = 0; !before && w < windows.cycle().size(); ++w) {
                windows.cut(grey, windows.cycle()[w], picture);
                before = axesOnly.find(picture, 20, found, index, v);
            }
            foundBefore += before;
            const std::vector<cv::Point2f> truth(view.corners.begin(), view.corners.end());
            if (pl::PatternTracker().searchEverywhere(detector, grey, 20, info))
                foundNow += rectest::meanCornerError(info.points2d, truth) <= 10;
            // At the lowest minimum the card viewer's adaptive rule goes down to (every other
            // frame: a miss searches every window).
            if (k % 2 == 0) {
                EXPECT_FALSE(pl::PatternTracker().searchEverywhere(other, grey, 8, info)) << seed << " " << k;
            }
        }
    }
    // 22 and 31 of 39 when this was written.
    ASSERT_GE(missed, 20) << "the frames must be far enough for the whole frame to miss many";
    EXPECT_GE(foundNow, foundBefore + 5) << "of " << missed;
    EXPECT_GE(3 * foundNow, 2 * missed) << "before: " << foundBefore;
}

}  // namespace
