// Per-frame search cost on a 640 x 480 frame that shows a page under perspective, next to the
// bare ORB detection and description of the same frame (the unit the goals are stated in).
// Argument 0: one thread; argument 1: OpenCV's default threads.
#include <benchmark/benchmark.h>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "recognition/hamming_matcher.h"
#include "recognition/pattern_detector.h"
#include "recognition/synthetic_pages.h"

namespace {

// Times the parts of a frame search next to bare ORB on the shared synthetic pages. The thread
// count is a process-wide OpenCV setting, so each benchmark sets it again through setThreads(),
// where -1 restores the default. Pattern building and training come before the timed loops, which
// hold just the step being measured. knnPage(), findPattern() and findMulti() carry the shared
// bodies, and thin BM_ wrappers choose the matcher, refinement or frame. The two search helpers
// also check their outcome after the loop, so a wrong result shows as an error, not as a timing.
void setThreads(const benchmark::State& state) { cv::setNumThreads(state.range(0) == 0 ? 1 : -1); }

const benchrig::Pages& fixture() { return benchrig::pages(); }

void BM_BareOrb(benchmark::State& state) {
    setThreads(state);
    // Detection and description are separate calls on separate objects, so each builds its own
    // image pyramid; BM_BareOrbOneCall shows the cost with one.
    cv::Ptr<cv::ORB> detector = cv::ORB::create(), extractor = cv::ORB::create();
    // ORB's default is 500 features; both objects are raised to 1000.
    detector->setMaxFeatures(1000);
    extractor->setMaxFeatures(1000);
    std::vector<cv::KeyPoint> kp;
    cv::Mat desc;
    for (auto _ : state) {
        detector->detect(fixture().lastInView, kp);
        extractor->compute(fixture().lastInView, kp, desc);
        benchmark::DoNotOptimize(desc.data);
    }
}

// The same work in one ORB call (one image pyramid), as the default detector does it.
void BM_BareOrbOneCall(benchmark::State& state) {
    setThreads(state);
    cv::Ptr<cv::ORB> orb = cv::ORB::create();
    orb->setMaxFeatures(1000);
    std::vector<cv::KeyPoint> kp;
    cv::Mat desc;
    for (auto _ : state) {
        orb->detectAndCompute(fixture().lastInView, cv::noArray(), kp, desc);
        benchmark::DoNotOptimize(desc.data);
    }
}

// One page's k = 2 search: the frame's descriptors against the page's, ours and OpenCV's.
void knnPage(benchmark::State& state, cv::Ptr<cv::DescriptorMatcher> matcher) {
    setThreads(state);
    pl::PatternDetector detector;
    pl::Pattern pattern;
    detector.buildPatternFromImage(fixture().pages[5], pattern);
    std::vector<cv::KeyPoint> kp;
    cv::Mat query;
    // The frame's descriptors are extracted once, ahead of the loop, so the timing covers matching
    // alone.
    detector.extractFeatures(fixture().lastInView, kp, query);
    // The page is added as the matcher's train set because the knnMatch overload below takes just
    // the query and searches what was added.
    matcher->add(std::vector<cv::Mat>{pattern.descriptors});
    std::vector<std::vector<cv::DMatch>> knn;
    for (auto _ : state) {
        knn.clear();
        matcher->knnMatch(query, knn, 2);
        benchmark::DoNotOptimize(knn.data());
    }
}
void BM_KnnMatchPage(benchmark::State& state) { knnPage(state, pl::HammingMatcher::create()); }
void BM_KnnMatchPage_OpenCV(benchmark::State& state) {
    knnPage(state, cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING));
}

void findPattern(benchmark::State& state, bool refine) {
    setThreads(state);
    pl::PatternDetector detector(nullptr, nullptr, nullptr, true, refine);
    pl::Pattern pattern;
    detector.buildPatternFromImage(fixture().pages[5], pattern);
    detector.train(pattern);
    pl::PatternTrackingInfo info;
    bool found = false;
    for (auto _ : state) found = detector.findPattern(fixture().lastInView, info, 20);
    // Tests the last iteration's result; the frame shows page 5, which was trained above, so a
    // miss means the timing does not describe a successful search.
    if (!found) state.SkipWithError("pattern not found");
    state.counters["page_features"] = double(pattern.keypoints.size());
}
void BM_FindPattern(benchmark::State& state) { findPattern(state, false); }
void BM_FindPatternRefined(benchmark::State& state) { findPattern(state, true); }

void findMulti(benchmark::State& state, const cv::Mat& frame, bool expectFound, bool opencvMatcher) {
    setThreads(state);
    cv::Ptr<cv::DescriptorMatcher> matcher;
    // Without the flag the pointer stays empty, as in the benchmarks that pass nullptr for the
    // matcher.
    if (opencvMatcher) matcher = cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING);
    pl::PatternDetector detector(nullptr, nullptr, matcher, true, false);
    std::vector<pl::Pattern> patterns(6);
    for (int i = 0; i < 6; ++i) {
        detector.buildPatternFromImage(fixture().pages[size_t(i)], patterns[size_t(i)]);
        // The index equals the position in the vector, so page 5, the last one, is the answer
        // expected below.
        patterns[size_t(i)].index = i;
    }
    detector.multiPatternTrain(patterns);
    pl::PatternTrackingInfo info;
    int index = -1;
    bool found = false;
    for (auto _ : state) found = detector.findMultiPattern(frame, info, index, 14);
    // The index counts only on a hit. lastInView must give true with index 5; noneInView shows
    // page 6, which is not among the trained 0..5, so it must give false.
    if (found != expectFound || (found && index != 5)) state.SkipWithError("unexpected search result");
}
void BM_FindMulti6LastInView(benchmark::State& state) { findMulti(state, fixture().lastInView, true, false); }
void BM_FindMulti6NoneInView(benchmark::State& state) { findMulti(state, fixture().noneInView, false, false); }
void BM_FindMulti6NoneInView_OpenCVMatcher(benchmark::State& state) {
    findMulti(state, fixture().noneInView, false, true);
}

// Arg supplies the state.range(0) that setThreads() reads, so each benchmark calling it must be
// registered with one. The two values make every benchmark run twice, single-threaded and with
// default threads.
BENCHMARK(BM_BareOrb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOrbOneCall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnnMatchPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnnMatchPage_OpenCV)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPattern)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPatternRefined)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMulti6LastInView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMulti6NoneInView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMulti6NoneInView_OpenCVMatcher)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
