#include "activities/reading.h"

#include "activities/reading_manager.h"
#include "content/course_selection.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

namespace {
CameraSceneVariation readingVariation() {
    CameraSceneVariation v;
    v.setUp = CameraSceneVariation::SetUp::WhenStarted;
    v.searches = false;  // no pose: no camera model and no grey frame
    // The same divisor as the by-height case of fitViewCamera.
    v.fitByHeightDivisor = 2.315f;
    return v;
}
}  // namespace

Reading::Reading() : CameraScene(readingVariation()) {}

bool Reading::prepareScene() {
    // The record lives across scenes; only the main menu replaces it.
    unit_ = DatabaseUnitLevel::instance;
    const DatabaseUnitLevel* unit = unit_;
    if (!unit || !hasCourseSelection()) {
        engine().loadScene("Intro");
        return false;
    }
    patternDetector = std::make_unique<PatternDetector>(nullptr, nullptr, nullptr, true, false);
    const auto& pages = unit->tex2DReadingPatterns;
    if (pages.size() > kPageSlots)
        Log::error("Reading: the unit has " + std::to_string(pages.size()) + " reading pages; only the first " +
                   std::to_string(kPageSlots) + " are counted");
    std::vector<Pattern> patterns;
    patterns.reserve(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        Pattern p;
        p.index = static_cast<int>(i);
        if (pages[i]) {
            cv::Mat prepared;
            prepareReferenceMat(*pages[i], prepared);
            patternDetector->buildPatternFromImage(prepared, p);
        } else {
            Log::error("Reading: reading page " + std::to_string(i) + " has no picture");
        }
        patterns.push_back(std::move(p));
    }
    patternDetector->multiPatternTrain(patterns);
    resetTracker();
    // Runs after the pipeline's own handler, so this scene's screen fit wins.
    if (!listening_ && frameSource) {
        listening_ = true;
        frameSource->onInitialized.addListener([this] { fitViewCamera(); });
    }
    return true;
}

void Reading::fitViewCamera() {
    Camera* view = viewCamera();
    if (!view || !frameSource) return;
    // A landscape webcam on a portrait screen is shown whole, with bars above and below: the
    // page held up is never cut at the sides.
    const Screen& screen = engine().screen;
    view->orthographicSize = viewSizeFor(frameSource->width(), frameSource->height(), screen.width, screen.height,
                                         variation().fitByHeightDivisor);
}

void Reading::processFrame(const cv::Mat& frame) {
    if (!patternDetector) return;
    // A followed page counts for its frame as a search's first hit would; every search the
    // tracker runs keeps the pages' order.
    if (tracker.step(*patternDetector, frame, kMinMatchCount, engine().timeExact(), patternTrackingInfo))
        countHit(tracker.index());
}

std::vector<PictureRef> Reading::pages() const {
    return unit_ ? unit_->tex2DReadingPatterns : std::vector<PictureRef>{};
}

void Reading::countHit(int index) {
    if (index < 0 || index >= kPageSlots) return;
    findCounts[index] += 1;
    if (!timerHandle) timerHandle = startTask(timerFindOutTask());
}

Task Reading::timerFindOutTask() {
    co_await wait::seconds(1.0f);
    int best = -1, max = 0;
    for (int i = 0; i < kPageSlots; ++i) {
        Log::info("Index[" + std::to_string(i) + "]  " + std::to_string(findCounts[i]));
        if (findCounts[i] > max) {
            best = i;
            max = findCounts[i];
        }
        findCounts[i] = 0;
    }
    if (best != -1 && best != lastFoundIndex) {
        lastFoundIndex = best;
        if (ReadingManager::instance)
            ReadingManager::instance->findPattern(best);
        else
            Log::error("Reading: no reading presenter for page " + std::to_string(best));
    }
    timerHandle = {};
}

void Reading::onDestroyed() {
    CameraScene::onDestroyed();
    stopTask(timerHandle);
    timerHandle = {};
}

}  // namespace pl
