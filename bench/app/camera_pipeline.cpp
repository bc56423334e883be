// The card viewer's frame step on a 640 x 480 camera frame showing the demo pack's unit card
// (grey conversion, search with refinement, pose, placement, display copy), next to the bare
// ORB detection and description of the same grey frame measured in the same run.
#include <benchmark/benchmark.h>

#include "app/viewer_bench_rig.h"
#include "recognition/synthetic_pages.h"

namespace {

void BM_CardViewerFrameStep(benchmark::State& state) {
    const int hits = benchrig::timeCardViewerSteps(state);
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}

void BM_BareOrb(benchmark::State& state) {
    cv::setNumThreads(1);
    auto& r = benchrig::viewerBenchRig();
    auto orb = benchrig::openCvOrb();
    std::vector<cv::KeyPoint> kp;
    cv::Mat desc;
    for (auto _ : state) {
        orb->detectAndCompute(r.gray, cv::noArray(), kp, desc);
        benchmark::DoNotOptimize(desc.data);
    }
}

}  // namespace

BENCHMARK(BM_BareOrb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardViewerFrameStep)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
