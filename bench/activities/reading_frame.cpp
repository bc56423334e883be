// The reading scene's frame step (multi-pattern search over the unit's six trained pages and the
// display copy) on a 640 x 480 virtual camera frame from the demo pack, with the last page in
// view and with none, next to the bare ORB detection and description of the same frame. One
// thread.
#include <benchmark/benchmark.h>

#include "activities/reading_scene.h"
#include "recognition/synthetic_pages.h"

namespace {

void BM_BareOrb(benchmark::State& state) {
    cv::setNumThreads(1);
    auto& f = benchrig::readingScene();
    if (!f.ok) return state.SkipWithError("demo pack not found");
    auto orb = benchrig::openCvOrb();
    cv::Mat desc;
    std::vector<cv::KeyPoint> kp;
    for (auto _ : state) {
        orb->detectAndCompute(f.gray, cv::noArray(), kp, desc);
        benchmark::DoNotOptimize(desc.data);
    }
}

void frameStep(benchmark::State& state, bool lastInView) {
    cv::setNumThreads(1);
    auto& f = benchrig::readingScene();
    if (!f.ok) return state.SkipWithError("demo pack not found");
    const cv::Mat& frame = lastInView ? f.lastInView : f.noneInView;
    bool found = false;
    for (auto _ : state) found = f.step(frame);
    if (found != lastInView) state.SkipWithError("unexpected search result");
}
void BM_ReadingFrameLastPageInView(benchmark::State& state) { frameStep(state, true); }
void BM_ReadingFrameNoPageInView(benchmark::State& state) { frameStep(state, false); }

BENCHMARK(BM_BareOrb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingFrameLastPageInView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingFrameNoPageInView)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
