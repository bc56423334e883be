/*
 * Tracks a picture stored in the data folder and, independently, cuts out the page outline that a
 * camera frame shows. prepareScene loads and trains the stored picture, or switches to the capture
 * scene when it cannot be read. onHit and onMiss then show and hide the AR object, while the
 * checkEdge task polls the frame source with its own finder, so neither search uses the other's
 * result.
 */
#include "examples/pattern_tracking_example.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "arscenes/delayable_set_active.h"
#include "arscenes/rgb_copy.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/app_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/matrix_bridge.h"

namespace pl {

namespace {
CameraSceneVariation trackingVariation() {
    CameraSceneVariation v;
    v.setUp = CameraSceneVariation::SetUp::WhenStarted;
    v.follows = false;  // the example shows the detector's own search, frame by frame
    v.fitByHeightDivisor = 2.0f;
    return v;
}

void showObject(GameObject* o, bool value) {
    if (o) o->setActive(value);
}
}  // namespace

PatternTrackingExample::PatternTrackingExample() : CameraScene(trackingVariation()) {}

void PatternTrackingExample::setDisplayAxes(bool value) {
    displayAxes = value;
    showObject(axes, value);
}

void PatternTrackingExample::setDisplayCube(bool value) {
    displayCube = value;
    showObject(cube, value);
}

void PatternTrackingExample::setDisplayVideo(bool value) {
    displayVideo = value;
    showObject(video, value);
}

void PatternTrackingExample::onCapturePatternButtonClick() { engine().loadScene(kCaptureScene); }

// The data folder is looked up on the first call and kept; the file name starts with a slash, so
// the two are joined directly.
std::string PatternTrackingExample::patternPath() {
    if (persistentDataPath.empty()) {
        const AppPaths* paths = engine().service<AppPaths>();
        persistentDataPath = paths ? paths->dataDir : AppPaths::fromEnvironment().dataDir;
    }
    return persistentDataPath + kPatternFile;
}

bool PatternTrackingExample::prepareScene() {
    setDisplayAxes(displayAxes);
    setDisplayCube(displayCube);
    setDisplayVideo(displayVideo);
    if (arObject) arObject->setActive(false);

    const std::string path = patternPath();
    Log::info(path);
    cv::Mat patternMat = readImageFile(path, cv::IMREAD_COLOR);
    // An unreadable file ends preparation before this call sets up a detector or an edge task,
    // since the scene is about to be replaced.
    if (patternMat.empty()) {
        engine().loadScene(kCaptureScene);
        return false;
    }
    cv::cvtColor(patternMat, patternMat, cv::COLOR_BGR2GRAY);
    if (patternPreview) {
        auto picture = std::make_shared<Picture>();
        matToPicture(patternMat, *picture);
        patternPreview->texture = picture;
        // Width stays 1 and height takes the picture's proportion: 640 x 480 gives 0.75.
        patternPreview->transform().localScale = {1, float(patternMat.rows) / float(patternMat.cols), 1};
    }
    pattern = Pattern();
    patternTrackingInfo = PatternTrackingInfo();
    patternDetector = std::make_unique<PatternDetector>(nullptr, nullptr, nullptr, true, true);
    patternDetector->buildPatternFromImage(patternMat, pattern);
    patternDetector->train(pattern);
    // The task waits for its first frame, so it runs after the source is initialised below.
    stopTask(checkEdgeHandle_);
    checkEdgeHandle_ = startTask(checkEdge());
    return true;
}

void PatternTrackingExample::onHit(const cv::Mat&) {
    placeARContent();
    setARObjectActive(true, 0);
}

void PatternTrackingExample::onMiss() { setARObjectActive(false, kHideDelay); }

// Without a DelayableSetActive component a delayed hide is skipped: after a miss the object stays
// as it is, while showing and immediate hiding still work.
void PatternTrackingExample::setARObjectActive(bool value, float delay) {
    if (!arObject) return;
    if (auto* delayable = arObject->get<DelayableSetActive>())
        delayable->setActive(value, delay);
    else if (value || delay == 0)
        arObject->setActive(value);
}

Task PatternTrackingExample::checkEdge() {
    for (;;) {
        // The wait comes first so that each continue below still gives up control until the next
        // frame.
        co_await wait::frame();
        if (!frameSource || !frameSource->isPlaying() || !frameSource->didUpdateThisFrame()) continue;
        const cv::Mat& frame = frameSource->getMat();
        if (!finder_.findInFrame(frame) || !finder_.cutOut(frame, cut_)) continue;
        ++edgeHits_;
        // One Picture is created and then refilled, so holders of resultTexture see later cut-outs
        // too.
        if (!resultTexture) resultTexture = std::make_shared<Picture>();
        matToRgbPicture(cut_, *resultTexture, true);
        if (resultPreview) resultPreview->texture = resultTexture;
    }
}

}  // namespace pl
