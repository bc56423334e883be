// The colouring scene's frame step (grey conversion, search or follow of the coloured page, the
// pose from the page's corners and the learnt lens, placement, display copy) on a 640 x 480
// virtual camera frame of the demo pack's coloured page, once the page is on the model: with the
// page in view, followed or searched afresh each frame, and with the page away. One thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/scenes/colouring_scenes.h"
#include "arscenes/recognition_choice.h"
#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/virtual_camera.h"
#include "platform/media/matrix_bridge.h"
#include "shell/progress_store.h"

namespace {

// The scene's own frame step, called without the camera device's poll.
struct FrameStep : pl::Colouring {
    static void run(pl::Colouring& colouring, const cv::Mat& frame) {
        (colouring.*(&FrameStep::processFrame))(frame);
        (colouring.*(&FrameStep::showFrame))(frame);
    }
};

struct ColouringRig {
    pl::Engine engine;
    pl::CameraDevices devices;
    std::shared_ptr<pl::VirtualCamera> camera = std::make_shared<pl::VirtualCamera>();
    pl::AssetLoader loader{pl::demoPackDir()};
    pl::RecognitionChoice choice;
    pl::Colouring* colouring = nullptr;
    cv::Mat pageInView, pageAway;
    bool ok = false;

    explicit ColouringRig(pl::RecognitionMode mode) {
        pl::Log::setStderr(false);
        choice.mode = mode;
        engine.provide<pl::RecognitionChoice>(&choice);
        engine.screen.resize(1280, 720);
        auto page = loader.loadPicture("Colouring/S1U01/page_coloured");
        if (!page) return;
        camera->fps = 30;
        camera->show(*page, 0, 1e9, pl::CardPose{.distance = 1.4f, .tiltX = -25});
        pl::addVirtualCamera(devices, camera);
        engine.provide<pl::CameraDevices>(&devices);
        engine.createObject("DataControlManager")->add<pl::ProgressStore>()->currentUnit = 1;
        pl::createStepLevel(engine, loader, 1);
        pl::createUnitLevel(engine, loader, 1, 1);
        colouring = pl::buildColouringScene(engine, &loader).colouring;
        if (!engine.runUntil([&] { return colouring->textureCaptured; }, 600)) return;
        colouring->frameSource->getMat().copyTo(pageInView);
        pl::VirtualCamera away;
        away.background = camera->background;
        away.render(0, {pageInView.cols, pageInView.rows}, pageAway);
        ok = true;
    }
};

void frameStep(benchmark::State& state, pl::RecognitionMode mode, bool inView) {
    cv::setNumThreads(1);
    ColouringRig r(mode);
    if (!r.ok) return state.SkipWithError("the demo pack's coloured page was not captured");
    const cv::Mat& frame = inView ? r.pageInView : r.pageAway;
    for (auto _ : state) FrameStep::run(*r.colouring, frame);
    state.counters["captures"] = r.colouring->captures();
}

void BM_ColouringFramePageFollowed(benchmark::State& state) { frameStep(state, pl::RecognitionMode::Tracked, true); }
void BM_ColouringFramePageSearched(benchmark::State& state) { frameStep(state, pl::RecognitionMode::PerFrame, true); }
void BM_ColouringFramePageAway(benchmark::State& state) { frameStep(state, pl::RecognitionMode::Tracked, false); }

BENCHMARK(BM_ColouringFramePageFollowed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColouringFramePageSearched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColouringFramePageAway)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
