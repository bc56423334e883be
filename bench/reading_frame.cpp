// The reading scene's frame step (multi-pattern search over the unit's six trained pages and the
// display copy) on a 640 x 480 virtual camera frame from the demo pack, with the last page in
// view and with none, next to the bare ORB detection and description of the same frame. One
// thread; the goal is a frame step of at most 1.6 times the bare ORB cost.
#include <benchmark/benchmark.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "activities/reading.h"
#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/virtual_camera.h"
#include "platform/media/matrix_bridge.h"
#include "shell/data_control_manager.h"

namespace {

struct BenchReading : pl::Reading {
    void prepare() { prepareScene(); }
    void step(const cv::Mat& frame) {
        processFrame(frame);
        showFrame(frame);
    }
};

struct Fixture {
    pl::Engine engine;
    std::unique_ptr<pl::AssetLoader> loader;
    BenchReading* reading = nullptr;
    cv::Mat lastInView, noneInView;
    bool ok = false;

    Fixture() {
        const std::string pack = pl::demoPackDir();
        if (pack.empty()) return;
        loader = std::make_unique<pl::AssetLoader>(pack);
        engine.createObject("DataControlManager")->add<pl::DataControlManager>();
        pl::createStepLevel(engine, *loader, 1);
        auto* unit = pl::createUnitLevel(engine, *loader, 1, 5);
        if (!unit || unit->tex2DReadingPatterns.size() != 6) return;
        reading = engine.createObject("ReadingQuad")->add<BenchReading>();
        reading->prepare();
        pl::VirtualCamera cam;
        // A busy table top, so that the frame without a page still has features to match.
        if (auto table = loader->loadPicture("Cards/Step2/unit03")) pl::pictureToMat(*table, cam.background);
        cv::Mat page;
        pl::pictureToMat(*unit->tex2DReadingPatterns[5], page);
        cam.show(page, 0, 1, pl::CardPose{.distance = 1.3f, .tiltX = 15});
        cam.render(0.5, {640, 480}, lastInView);
        cam.render(2.0, {640, 480}, noneInView);
        reading->texture = std::make_shared<pl::Picture>(640, 480);
        ok = true;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_BareOrb(benchmark::State& state) {
    cv::setNumThreads(1);
    if (!fixture().ok) return state.SkipWithError("demo pack not found");
    cv::Ptr<cv::ORB> orb = cv::ORB::create(1000);
    cv::Mat gray, desc;
    cv::cvtColor(fixture().lastInView, gray, cv::COLOR_RGBA2GRAY);
    std::vector<cv::KeyPoint> kp;
    for (auto _ : state) {
        orb->detect(gray, kp);
        orb->compute(gray, kp, desc);
        benchmark::DoNotOptimize(desc.data);
    }
}

void frameStep(benchmark::State& state, const cv::Mat& frame, bool expectFound) {
    cv::setNumThreads(1);
    auto& f = fixture();
    if (!f.ok) return state.SkipWithError("demo pack not found");
    for (auto _ : state) {
        f.reading->findCounts.fill(0);
        f.reading->step(frame);
    }
    const bool found = f.reading->findCounts[5] > 0;
    if (found != expectFound) state.SkipWithError("unexpected search result");
}
void BM_ReadingFrameLastPageInView(benchmark::State& state) { frameStep(state, fixture().lastInView, true); }
void BM_ReadingFrameNoPageInView(benchmark::State& state) { frameStep(state, fixture().noneInView, false); }

BENCHMARK(BM_BareOrb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingFrameLastPageInView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingFrameNoPageInView)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
