#pragma once
// The card viewer as the main menu authors it, on the headless rig, with a frame step that can
// be called alone (without the camera device's poll) on the demo pack's unit card.
#include <memory>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "app/scenes/mainmenu_scenes.h"
#include "arscenes/card_viewer.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "live_rig.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "shell/progress_store.h"
#include "support/headless_rig.h"

namespace benchrig {

struct BenchViewer : pl::CardViewer {
    void step(const cv::Mat& frame) {
        processFrame(frame);
        showFrame(frame);
    }
};

struct ViewerBenchRig : pltest::HeadlessRig {
    BenchViewer* viewer = nullptr;
    cv::Mat frame, gray;

    // The loader is the rig's own, not a service: the viewer is authored as without a pack.
    ViewerBenchRig() : HeadlessRig("bench-viewer") {
        pl::Log::setStderr(false);
        loader = std::make_unique<pl::AssetLoader>(pl::demoPackDir());
        camera->show(*loader->loadPicture("Cards/Step1/unit01"), 0, 1e9, pl::CardPose{.distance = 1.6f, .tiltX = 20});
        engine.createObject("DataControlManager")->add<pl::ProgressStore>()->currentUnit = 1;
        pl::createStepLevel(engine, *loader, 1);
        auto* canvas = engine.createObject("Canvas");
        canvas->add<pl::Canvas>();
        pl::CardViewerRig rig = pl::buildCardViewer(engine, nullptr, canvas, false);
        // Swap the authored viewer for one whose frame step can be called alone.
        auto* quad = &rig.viewer->gameObject();
        {
            pl::Engine::BuildScope scope(engine);
            viewer = quad->add<BenchViewer>();
            viewer->frameSource = rig.viewer->frameSource;
            viewer->mainCamera = rig.viewer->mainCamera;
            viewer->arCamera = rig.viewer->arCamera;
            viewer->arObject = rig.viewer->arObject;
            viewer->progressBar = rig.viewer->progressBar;
            viewer->progressImage = rig.viewer->progressImage;
            viewer->progressRate = 0;  // never completes: every step searches
            rig.viewer->setEnabled(false);
        }
        rig.root->setActive(true);
        engine.runUntil([&] { return viewer->frameSource->isPlaying(); }, 30);
        engine.frame();
        viewer->frameSource->getMat().copyTo(frame);
        cv::cvtColor(frame, gray, cv::COLOR_RGBA2GRAY);
    }
};

inline ViewerBenchRig& viewerBenchRig() { return liveRig<ViewerBenchRig>(); }

// The frame step timed over the state's iterations; how many of them found the card.
template <typename State>
int timeCardViewerSteps(State& state) {
    cv::setNumThreads(1);
    ViewerBenchRig& r = viewerBenchRig();
    int hits = 0;
    for (auto _ : state) {
        const int before = r.viewer->matchMinimum;
        r.viewer->step(r.frame);
        hits += r.viewer->matchMinimum >= before;
    }
    return hits;
}

}  // namespace benchrig
