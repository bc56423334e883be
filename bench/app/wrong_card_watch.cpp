// What looking for the wrong card costs beside a card scan, next to the scan's own frame step:
// a whole search of the step's twenty cards (unit and camera cards of the demo pack's step 1) on
// a realistic 640 x 480 picture that shows another unit's card and on one that shows no card
// (every card tried), and the steps the watcher cuts a sweep into, one an engine frame: the
// picture's features, and five cards matched against them. The watcher sweeps five pictures a
// second, none while the wanted card is held, on frames between a 30 fps webcam's pictures.
#include <benchmark/benchmark.h>

#include "arscenes/camera_scene.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_tracking_info.h"
#include "app/viewer_bench_rig.h"
#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/virtual_camera.h"
#include "platform/media/matrix_bridge.h"

namespace {

struct StepCards {
    pl::PatternDetector detector{nullptr, nullptr, nullptr, true, false};
    cv::Mat otherCard, noCard;
    bool ok = false;

    StepCards() {
        const std::string pack = pl::demoPackDir();
        if (pack.empty()) return;
        pl::Log::setStderr(false);
        pl::AssetLoader loader(pack);
        std::vector<pl::Pattern> patterns;
        for (const char* kind : {"unit", "camera"})
            for (int u = 1; u <= 10; ++u) {
                char asset[64];
                std::snprintf(asset, sizeof asset, "Cards/Step1/%s%02d", kind, u);
                auto picture = loader.loadPicture(asset);
                if (!picture) return;
                cv::Mat prepared;
                pl::prepareReferenceMat(*picture, prepared);
                pl::Pattern p;
                detector.buildPatternFromImage(prepared, p);
                patterns.push_back(std::move(p));
            }
        detector.multiPatternTrain(patterns);
        pl::VirtualCamera cam;
        // A busy table top, so that the picture without a card still has features to match.
        if (auto table = loader.loadPicture("Reading/S3U09/page2")) pl::pictureToMat(*table, cam.background);
        cv::Mat card;
        pl::pictureToMat(*loader.loadPicture("Cards/Step1/unit04"), card);
        cam.show(card, 0, 1, pl::CardPose{.distance = 1.6f, .tiltX = 20});
        cam.render(0.5, {640, 480}, otherCard);
        cam.render(2.0, {640, 480}, noCard);
        ok = true;
    }
};

StepCards& stepCards() {
    static StepCards s;
    return s;
}

void search(benchmark::State& state, bool cardInView) {
    cv::setNumThreads(1);
    StepCards& s = stepCards();
    if (!s.ok) {
        state.SkipWithError("no demo pack");
        return;
    }
    pl::PatternTrackingInfo info;
    int found = 0, tried = 0;
    for (auto _ : state) {
        int index = -1;
        found += s.detector.findMultiPattern(cardInView ? s.otherCard : s.noCard, info, index, 14) ? 1 : 0;
        tried += s.detector.patternsTried();
    }
    state.counters["found_rate"] = double(found) / double(state.iterations());
    state.counters["cards_tried"] = double(tried) / double(state.iterations());
}

void BM_WatchAnotherCardInView(benchmark::State& state) { search(state, true); }
void BM_WatchNoCardInView(benchmark::State& state) { search(state, false); }

// The sweep's first step: the picture's features.
void BM_WatchStepFeatures(benchmark::State& state) {
    cv::setNumThreads(1);
    StepCards& s = stepCards();
    if (!s.ok) {
        state.SkipWithError("no demo pack");
        return;
    }
    cv::Mat gray;
    pl::PatternDetector::getGray(s.noCard, gray);
    std::vector<cv::KeyPoint> kp;
    cv::Mat desc;
    for (auto _ : state) {
        s.detector.extractFeatures(gray, kp, desc);
        benchmark::DoNotOptimize(desc.data);
    }
}

// Each later step: five cards matched (none passes, the dearest case).
void BM_WatchStepFiveCards(benchmark::State& state) {
    cv::setNumThreads(1);
    StepCards& s = stepCards();
    if (!s.ok) {
        state.SkipWithError("no demo pack");
        return;
    }
    cv::Mat gray, desc, homography;
    pl::PatternDetector::getGray(s.noCard, gray);
    std::vector<cv::KeyPoint> kp;
    s.detector.extractFeatures(gray, kp, desc);
    std::vector<cv::DMatch> matches;
    const auto& patterns = s.detector.patterns();
    int first = 0, passed = 0;
    for (auto _ : state) {
        for (int i = first; i < first + 5; ++i) {
            s.detector.getMatchesMultiPattern(desc, matches, i);
            passed += pl::PatternDetector::refineMatchesWithHomography(
                kp, patterns[size_t(i)].keypoints, s.detector.homographyReprojectionThreshold, matches, homography, 14);
        }
        first = (first + 5) % 20;
    }
    state.counters["passed"] = passed;
}

void BM_ScanFrameStep(benchmark::State& state) {
    const int hits = benchrig::timeCardViewerSteps(state);
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_ScanFrameStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchAnotherCardInView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchNoCardInView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchStepFeatures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchStepFiveCards)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
