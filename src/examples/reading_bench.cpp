/*
 * Checks camera frames for one reading page and reports only whether it is there. prepareScene
 * trains a detector on the first page of the current unit record and processFrame queries it. A
 * listener on the frame source fits the view camera, because the fit needs the source's width and
 * height.
 */
#include "examples/reading_bench.h"

#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

namespace {
CameraSceneVariation readingBenchVariation() {
    CameraSceneVariation v;
    v.setUp = CameraSceneVariation::SetUp::WhenStarted;
    v.searches = false;  // pages are only identified: no camera model, no grey frame
    return v;
}
}  // namespace

ReadingBench::ReadingBench() : CameraScene(readingBenchVariation()) {}

bool ReadingBench::prepareScene() {
    // The flag keeps a repeated prepareScene from adding a second listener.
    if (!listening_ && frameSource) {
        listening_ = true;
        frameSource->onInitialized.addListener([this] { fitViewCamera(); });
    }
    const auto* unit = DatabaseUnitLevel::instance;
    if (!unit || unit->tex2DReadingPatterns.empty() || !unit->tex2DReadingPatterns.front()) {
        Log::error("Reading_test: no unit record with a reading page; the camera runs without a page to find");
        return true;
    }
    cv::Mat prepared;
    prepareReferenceMat(*unit->tex2DReadingPatterns.front(), prepared);
    pattern = Pattern();
    pattern.index = 0;
    patternDetector = std::make_unique<PatternDetector>(nullptr, nullptr, nullptr, true, false);
    patternDetector->buildPatternFromImage(prepared, pattern);
    patternDetector->train(pattern);
    return true;
}

void ReadingBench::fitViewCamera() {
    Camera* view = viewCamera();
    if (!view) return;
    const float w = float(frameSource->width()), h = float(frameSource->height());
    const Screen& screen = engine().screen;
    // The smaller scale decides: a 640 x 480 frame on a 1280 x 720 screen has scales 2 and 1.5, so
    // the height gives 480 / 2.315 = 207.3; on 720 x 1280 the width gives 640 / 2.5 = 256.
    view->orthographicSize = float(screen.width) / w < float(screen.height) / h ? w / 2.5f : h / 2.315f;
}

void ReadingBench::processFrame(const cv::Mat& frame) {
    patternFoundInUpdate = patternDetector && patternDetector->findPattern(frame, patternTrackingInfo, kMinMatchCount);
    if (patternFoundInUpdate) Log::info("Find");
}

}  // namespace pl
