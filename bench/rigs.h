#pragma once
// The frames and scene rigs the recognition benchmarks measure, shared so that every program
// times the same work: a synthetic 800 x 600 page under perspective, the card viewer's frame
// step on the demo pack's unit card, and the reading scene's frame step over six demo pages.
#include <memory>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "activities/reading.h"
#include "app/scenes/mainmenu_scenes.h"
#include "arscenes/card_viewer.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/virtual_camera.h"
#include "platform/media/matrix_bridge.h"
#include "platform/ui/canvas.h"
#include "shell/progress_store.h"

namespace benchrig {

inline cv::Mat page(unsigned seed) {
    cv::RNG rng(seed);
    cv::Mat img(600, 800, CV_8UC1);
    rng.fill(img, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
    cv::normalize(img, img, 0, 255, cv::NORM_MINMAX);
    for (int i = 0; i < 200; ++i) {
        cv::Point p(rng.uniform(0, img.cols), rng.uniform(0, img.rows));
        cv::rectangle(img, p, p + cv::Point(rng.uniform(4, 40), rng.uniform(4, 40)), cv::Scalar(rng.uniform(0, 256)),
                      cv::FILLED);
    }
    return img;
}

inline cv::Mat frameShowing(const cv::Mat& picture) {
    cv::Mat centre = (cv::Mat_<double>(3, 3) << 1, 0, -picture.cols / 2.0, 0, 1, -picture.rows / 2.0, 0, 0, 1);
    cv::Mat view = (cv::Mat_<double>(3, 3) << 0.66, -0.12, 0, 0.12, 0.66, 0, 0.0004, 0.0002, 1);
    cv::Mat place = (cv::Mat_<double>(3, 3) << 1, 0, 320, 0, 1, 240, 0, 0, 1);
    cv::Mat frame;
    cv::warpPerspective(picture, frame, place * view * centre, {640, 480}, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(128));
    return frame;
}

// Seven synthetic pages; the frames show page 5 and page 6 (which no six-page search holds).
struct Pages {
    std::vector<cv::Mat> pages;
    cv::Mat lastInView, noneInView;
    Pages() {
        for (unsigned i = 0; i < 7; ++i) pages.push_back(page(100 + i));
        lastInView = frameShowing(pages[5]);
        noneInView = frameShowing(pages[6]);
    }
};

inline const Pages& pages() {
    static Pages p;
    return p;
}

// OpenCV's own ORB with the parameters the app uses: the reference every ratio is taken to.
inline cv::Ptr<cv::ORB> openCvOrb() { return cv::ORB::create(1000); }

// The card viewer whose frame step can be called alone, without the camera device's poll.
struct BenchViewer : pl::CardViewer {
    void step(const cv::Mat& frame) {
        processFrame(frame);
        showFrame(frame);
    }
};

struct ViewerBenchRig {
    pl::Engine engine;
    pl::CameraDevices devices;
    std::shared_ptr<pl::VirtualCamera> camera = std::make_shared<pl::VirtualCamera>();
    pl::AssetLoader loader{pl::demoPackDir()};
    BenchViewer* viewer = nullptr;
    cv::Mat frame, gray;

    ViewerBenchRig() {
        pl::Log::setStderr(false);
        engine.screen.resize(1280, 720);
        camera->show(*loader.loadPicture("Cards/Step1/unit01"), 0, 1e9, pl::CardPose{.distance = 1.6f, .tiltX = 20});
        pl::addVirtualCamera(devices, camera);
        engine.provide<pl::CameraDevices>(&devices);
        engine.createObject("DataControlManager")->add<pl::ProgressStore>()->currentUnit = 1;
        pl::createStepLevel(engine, loader, 1);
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

// The demo rigs hold the course's one-per-process records (the progress store, the step and unit
// records): a second rig built beside a first finds the first one's records, or none. So one
// lives at a time, and asking for the other kind replaces it, whatever order the runs come in.
struct LiveRig {
    std::shared_ptr<void> rig;
    const void* kind = nullptr;
};
inline LiveRig& liveRigSlot() {
    static LiveRig slot;
    return slot;
}

template <typename Rig>
Rig& liveRig() {
    static const char kind = 0;
    LiveRig& slot = liveRigSlot();
    if (slot.kind != &kind) {
        slot.rig.reset();
        slot.kind = nullptr;
        slot.rig = std::make_shared<Rig>();
        slot.kind = &kind;
    }
    return *static_cast<Rig*>(slot.rig.get());
}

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

struct BenchReading : pl::Reading {
    void prepare() { prepareScene(); }
    void step(const cv::Mat& frame) {
        processFrame(frame);
        showFrame(frame);
    }
};

// The reading scene trained with a demo unit's six pages; frames with the last page in view and
// with none (a busy table top, so that the empty frame still has features to match).
struct ReadingScene {
    pl::Engine engine;
    std::unique_ptr<pl::AssetLoader> loader;
    BenchReading* reading = nullptr;
    cv::Mat lastInView, noneInView, gray;
    bool ok = false;

    ReadingScene() {
        const std::string pack = pl::demoPackDir();
        if (pack.empty()) return;
        pl::Log::setStderr(false);
        loader = std::make_unique<pl::AssetLoader>(pack);
        engine.createObject("DataControlManager")->add<pl::ProgressStore>();
        pl::createStepLevel(engine, *loader, 1);
        auto* unit = pl::createUnitLevel(engine, *loader, 1, 5);
        if (!unit || unit->tex2DReadingPatterns.size() != 6) return;
        reading = engine.createObject("ReadingQuad")->add<BenchReading>();
        reading->prepare();
        pl::VirtualCamera cam;
        if (auto table = loader->loadPicture("Cards/Step2/unit03")) pl::pictureToMat(*table, cam.background);
        cv::Mat page;
        pl::pictureToMat(*unit->tex2DReadingPatterns[5], page);
        cam.show(page, 0, 1, pl::CardPose{.distance = 1.3f, .tiltX = 15});
        cam.render(0.5, {640, 480}, lastInView);
        cam.render(2.0, {640, 480}, noneInView);
        cv::cvtColor(lastInView, gray, cv::COLOR_RGBA2GRAY);
        reading->texture = std::make_shared<pl::Picture>(640, 480);
        ok = true;
    }

    // One frame step; true when the last page was found.
    bool step(const cv::Mat& frame) {
        reading->findCounts.fill(0);
        reading->step(frame);
        return reading->findCounts[5] > 0;
    }
};

inline ReadingScene& readingScene() { return liveRig<ReadingScene>(); }

}  // namespace benchrig
