/*
 * Runs a camera scene from set-up to display. Set-up wires the frame source's notifications, lets
 * the scene prepare itself and then starts the source; the initialised notification sizes the
 * texture, the view and the camera model for the frames that follow. Each new image then passes
 * through processFrame and showFrame in that order. The tracker leaves its result in
 * patternTrackingInfo, and the placement methods read it from there together with the camera
 * model.
 */
#include "arscenes/camera_scene.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "arscenes/ar_placement.h"
#include "arscenes/delayable_set_active.h"
#include "arscenes/recognition_choice.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/renderers.h"

namespace pl {

void prepareReferenceMat(const Picture& picture, cv::Mat& out) {
    pictureToMat(picture, out);
    cv::cvtColor(out, out, cv::COLOR_BGR2RGB);
}

void CameraScene::onEnabled() {
    if (variation_.setUp == CameraSceneVariation::SetUp::WhenEnabled) setUp();
}

void CameraScene::onStarted() {
    if (variation_.setUp == CameraSceneVariation::SetUp::WhenStarted) setUp();
}

void CameraScene::onDisabled() { releaseFrameSource(); }

void CameraScene::onDestroyed() { releaseFrameSource(); }

// The handlers are wired before the start, so the initialised notification cannot be missed. When
// prepareScene returns false the source stays wired but is not started.
void CameraScene::setUp() {
    takeFrameSource();
    if (prepareScene()) startFrameSource();
}

void CameraScene::takeFrameSource() {
    if (!frameSource) frameSource = gameObject().get<CameraFrameSource>();
    if (!frameSource || wiredSource_ == frameSource) return;
    // Wired once per source: enabling again must not raise each handler twice.
    wiredSource_ = frameSource;
    frameSource->onInitialized.addListener([this] { onFrameSourceInitialized(); });
    frameSource->onDisposed.addListener([this] { onFrameSourceDisposed(); });
    frameSource->onErrorOccurred.addListener([this](CameraErrorCode c) { onFrameSourceErrorOccurred(c); });
}

// Runs on disabling and again on destruction. The pointer and wiredSource_ are kept, so a later
// set-up starts the same source without adding its listeners a second time.
void CameraScene::releaseFrameSource() {
    if (frameSource) frameSource->dispose();
}

void CameraScene::startFrameSource() {
    if (!frameSource) {
        Log::error(gameObject().name + ": no camera-frame source");
        return;
    }
    frameSource->avoidAndroidFrontCameraLowLightIssue = true;
    frameSource->initialize();
}

// Pattern, tracking info and detector are all replaced, so nothing learnt from an earlier
// reference survives.
void CameraScene::trainPattern(const Picture& reference, bool keepProportions) {
    cv::Mat prepared;
    prepareReferenceMat(reference, prepared);
    pattern = Pattern();
    patternTrackingInfo = PatternTrackingInfo();
    patternDetector = std::make_unique<PatternDetector>(nullptr, nullptr, nullptr, true, true);
    patternDetector->buildPatternFromImage(prepared, pattern);
    if (keepProportions) {
        // Half the height in units of the width: a 400 x 600 picture gives 0.5 x 600 / 400 = 0.75,
        // so its corners lie at x = ±0.5 and y = ±0.75. The lower bound of 1 on the columns avoids
        // dividing by zero.
        const float depth = 0.5f * float(prepared.rows) / float(std::max(prepared.cols, 1));
        pattern.points3d = {{-0.5f, -depth, 0}, {0.5f, -depth, 0}, {0.5f, depth, 0}, {-0.5f, depth, 0}};
    }
    patternDetector->train(pattern);
    resetTracker();
}

// The old tracker's settings are carried over and only the mode is chosen anew. Before the first
// initialised notification the camera matrix is empty, so a tracker made during set-up gets no
// camera; onFrameSourceInitialized calls this again once the model is built.
void CameraScene::resetTracker() {
    PatternTracker::Settings settings = tracker.settings();
    settings.mode = variation_.follows ? chosenRecognition(engine()) : RecognitionMode::PerFrame;
    tracker = PatternTracker(settings);
    if (variation_.trackerPoses && !cameraModel.camMatrix.empty())
        tracker.setCamera(cameraModel.camMatrix, cameraModel.distCoeffs);
}

// The lookup by name is repeated on each call until it succeeds, then the result is kept. Callers
// must expect null.
Camera* CameraScene::viewCamera() {
    if (!mainCamera)
        if (auto* o = engine().find("Main Camera")) mainCamera = o->get<Camera>();
    return mainCamera;
}

// The order matters: the view's orthographic size is set before shownFieldOfView reads it, and the
// camera model is built before resetTracker hands it on.
void CameraScene::onFrameSourceInitialized() {
    Log::info("OnFrameSourceInitialized");
    const cv::Mat& frame = frameSource->getMat();
    const int w = frame.cols, h = frame.rows;

    texture = std::make_shared<Picture>(w, h, variation_.displayFormat);
    if (auto* quad = gameObject().get<Renderer>()) quad->material.mainTexture = texture;
    if (variation_.searches) grayMat.create(h, w, CV_8UC1);
    onFrameSize(w, h);
    // One unit per frame pixel, which lets the orthographic size below be counted in frame pixels.
    transform().localScale = {float(w), float(h), 1};

    const Screen& screen = engine().screen;
    Log::info("Screen.width " + std::to_string(screen.width) + " Screen.height " + std::to_string(screen.height) +
              " Screen.orientation " + orientationName(screen.orientation));

    if (Camera* view = viewCamera())
        view->orthographicSize = viewSizeFor(w, h, screen.width, screen.height, variation_.fitByHeightDivisor);

    if (variation_.searches) {
        cameraModel = buildCameraModel(
            w, h, screen.width, screen.height, [](const std::string& l) { Log::info(l); }, variation_.scaleImageSize);
        if (arCamera) arCamera->fieldOfView = shownFieldOfView();
    }
    // A new frame size or camera: what was followed is gone.
    resetTracker();
    // A camera switched back to the rear one must stop mirroring.
    frameSource->flipHorizontal = frameSource->isFrontFacing();
}

float viewSizeFor(int w, int h, int screenW, int screenH, float fitByHeightDivisor) {
    const float widthScale = float(screenW) / float(w);
    const float heightScale = float(screenH) / float(h);
    // A 640 x 480 frame on a 1080 x 1920 screen has scales 1.69 and 4, so the width decides: 640 x
    // 1920 / 1080 / 2 = 569. On a 1920 x 1080 screen the scales are 3 and 2.25, so the height
    // decides: 480 / 2 = 240 with a divisor of 2.
    return widthScale < heightScale ? (float(w) * float(screenH) / float(screenW)) * 0.5f
                                    : float(h) / fitByHeightDivisor;
}


float CameraScene::shownFieldOfView() {
    const Camera* view = viewCamera();
    // Without an orthographic view or a positive focal length the shown rows cannot be turned into
    // an angle, so the model's own field of view is used. Writing the test as !(x > 0) rejects NaN
    // too.
    if (!view || !view->orthographic || cameraModel.camMatrix.empty() || !(cameraModel.camMatrix.at<double>(1, 1) > 0))
        return cameraModel.fieldOfView;
    return fieldOfViewShowing(view->orthographicSize, cameraModel);
}

void CameraScene::onFrameSourceDisposed() {
    Log::info("OnFrameSourceDisposed");
    grayMat.release();
    onSourceDisposed();
}

void CameraScene::onFrameSourceErrorOccurred(CameraErrorCode errorCode) {
    Log::info(std::string("OnFrameSourceErrorOccurred ") + cameraErrorName(errorCode));
}

// An engine frame without a new camera image does nothing and is not counted. Processing comes
// before showing, so a scene's showFrame can display what its processFrame drew.
void CameraScene::onFrame() {
    if (!frameSource || !frameSource->isPlaying() || !frameSource->didUpdateThisFrame()) return;
    const cv::Mat& frame = frameSource->getMat();
    ++framesProcessed_;
    processFrame(frame);
    showFrame(frame);
}

void CameraScene::processFrame(const cv::Mat& frame) {
    // A skipped frame calls neither onHit nor onMiss, so it leaves the tracker and any pending
    // hide as they were.
    if (skipSearch() || !patternDetector) return;
    cv::cvtColor(frame, grayMat, cv::COLOR_RGBA2GRAY);
    // The pose comes from the tracker: the plain pose of the search in per-frame mode.
    if (tracker.step(*patternDetector, grayMat, minMatchCount(), engine().timeExact(), patternTrackingInfo)) {
        onHit(frame);
    } else {
        onMiss();
    }
}

// Both references are checked first; if either is missing, the camera model keeps its previous
// pose and matrix.
void CameraScene::placeARContent() {
    if (!arCamera || !arObject) {
        Log::error(gameObject().name + ": no AR camera or AR object to place");
        return;
    }
    placeAR(cameraModel, patternTrackingInfo, arCamera->transform(), arObject->transform, shouldMoveARCamera);
}

// Both arCamera and arObject must be set before calling, as they are dereferenced here. The pl::
// prefix is needed because this member hides the free function of the same name.
Mat4 CameraScene::arPlacement() {
    return pl::arPlacement(cameraModel, patternTrackingInfo, arCamera->transform(), arObject->transform,
                           shouldMoveARCamera);
}

void CameraScene::showARObject(bool show) {
    if (!arObject) return;
    if (auto* d = arObject->get<DelayableSetActive>())
        d->setActive(show, 0);
    else
        arObject->setActive(show);
}

// The held handle keeps repeated misses from restarting the countdown. hideTask does not clear it;
// cancelHide does, and until then further calls have no effect.
void CameraScene::hideLater(float delay) {
    if (!hideHandle_) hideHandle_ = startTask(hideTask(delay));
}

// This stops the countdown but does not bring a hidden object back; that takes showARObject(true).
void CameraScene::cancelHide() {
    if (!hideHandle_) return;
    stopTask(hideHandle_);
    hideHandle_ = {};
}

Task CameraScene::hideTask(float delay) {
    co_await wait::seconds(delay);
    showARObject(false);
    onHidden();
}

void CameraScene::showFrame(const cv::Mat& frame) {
    if (texture) fastMatToPicture(frame, *texture);
}

void CameraScene::onBackButtonClick() { engine().loadScene("ExampleMenu"); }

void CameraScene::onPlayButtonClick() {
    if (frameSource) frameSource->play();
}

void CameraScene::onPauseButtonClick() {
    if (frameSource) frameSource->pause();
}

void CameraScene::onStopButtonClick() {
    if (frameSource) frameSource->stop();
}

// Asks for the opposite of the current facing. Mirroring is left alone here, because
// onFrameSourceInitialized sets it from the camera that actually opened.
void CameraScene::onChangeCameraButtonClick() {
    if (frameSource) frameSource->setRequestedIsFrontFacing(!frameSource->isFrontFacing());
}

}  // namespace pl
