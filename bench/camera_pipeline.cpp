// The card viewer's frame step on a 640 x 480 camera frame showing the demo pack's unit card
// (grey conversion, search with refinement, pose, placement, display copy), next to the bare
// ORB detection and description of the same grey frame measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "app/scenes/mainmenu_scenes.h"
#include "arscenes/webcam_ar.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/virtual_camera.h"
#include "platform/ui/canvas.h"
#include "shell/data_control_manager.h"

namespace {

using namespace pl;

// The frame step itself, without the camera device's poll.
struct BenchViewer : WebcamAR {
    void step(const cv::Mat& frame) {
        processFrame(frame);
        showFrame(frame);
    }
};

struct Rig {
    Engine engine;
    CameraDevices devices;
    std::shared_ptr<VirtualCamera> camera = std::make_shared<VirtualCamera>();
    AssetLoader loader{demoPackDir()};
    BenchViewer* viewer = nullptr;
    cv::Mat frame, gray;

    Rig() {
        Log::setStderr(false);
        engine.screen.resize(1280, 720);
        camera->show(*loader.loadPicture("Cards/Step1/unit01"), 0, 1e9, CardPose{.distance = 1.6f, .tiltX = 20});
        addVirtualCamera(devices, camera);
        engine.provide<CameraDevices>(&devices);
        engine.createObject("DataControlManager")->add<DataControlManager>()->iUnit_Selected = 1;
        createStepLevel(engine, loader, 1);
        auto* canvas = engine.createObject("Canvas");
        canvas->add<Canvas>();
        CardViewerRig rig = buildCardViewer(engine, nullptr, canvas, false);
        // Swap the authored viewer for one whose frame step can be called alone.
        auto* quad = &rig.viewer->gameObject();
        {
            Engine::BuildScope scope(engine);
            viewer = quad->add<BenchViewer>();
            viewer->frameSource = rig.viewer->frameSource;
            viewer->mainCamera = rig.viewer->mainCamera;
            viewer->ARCamera = rig.viewer->ARCamera;
            viewer->ARObject = rig.viewer->ARObject;
            viewer->goProgress = rig.viewer->goProgress;
            viewer->imageProgress = rig.viewer->imageProgress;
            viewer->fProgressPower = 0;  // never completes: every step searches
            rig.viewer->setEnabled(false);
        }
        rig.root->setActive(true);
        engine.runUntil([&] { return viewer->frameSource->isPlaying(); }, 30);
        engine.frame();
        viewer->frameSource->getMat().copyTo(frame);
        cv::cvtColor(frame, gray, cv::COLOR_RGBA2GRAY);
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

void BM_CardViewerFrameStep(benchmark::State& state) {
    cv::setNumThreads(1);
    Rig& r = rig();
    int hits = 0;
    for (auto _ : state) {
        const int before = r.viewer->iPatternMinCheck;
        r.viewer->step(r.frame);
        hits += r.viewer->iPatternMinCheck >= before;
    }
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}

void BM_BareOrb(benchmark::State& state) {
    cv::setNumThreads(1);
    Rig& r = rig();
    auto orb = cv::ORB::create();
    orb->setMaxFeatures(1000);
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
