#pragma once
// The reading scene's frame step over a demo unit's six pages, on the headless rig with a
// stand-in course selection.
#include <memory>
#include <opencv2/imgproc.hpp>

#include "activities/reading.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "live_rig.h"
#include "platform/core/log.h"
#include "platform/devices/virtual_camera.h"
#include "platform/media/matrix_bridge.h"
#include "support/fake_course.h"
#include "support/headless_rig.h"

namespace benchrig {

struct BenchReading : pl::Reading {
    void prepare() { prepareScene(); }
    void step(const cv::Mat& frame) {
        processFrame(frame);
        showFrame(frame);
    }
};

// The reading scene trained with a demo unit's six pages; frames with the last page in view and
// with none (a busy table top, so that the empty frame still has features to match).
struct ReadingScene : pltest::HeadlessRig {
    pltest::FakeCourse course{engine};
    BenchReading* reading = nullptr;
    cv::Mat lastInView, noneInView, gray;
    bool ok = false;

    ReadingScene() : HeadlessRig("bench-reading") {
        const std::string pack = pl::demoPackDir();
        if (pack.empty()) return;
        pl::Log::setStderr(false);
        loader = std::make_unique<pl::AssetLoader>(pack);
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
