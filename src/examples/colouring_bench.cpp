/*
 * Searches each camera frame for a printed page and puts the straightened cut-out onto an AR
 * object when its border agrees with the print. Preparing the scene trains the detector and keeps
 * the page's four border strips; the view and the camera model follow when the frame source
 * reports that it is ready. A hit places the object, or moves the AR camera, and starts a task
 * that cuts, compares and shows; a miss asks for the object to be hidden after a delay. The
 * cut-out and strip buffers are members, reused from pass to pass.
 */
#include "examples/colouring_bench.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "arscenes/colouring.h"
#include "arscenes/delayable_set_active.h"
#include "arscenes/edge_colour_check.h"
#include "arscenes/rgb_copy.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "arscenes/ar_placement.h"
#include "platform/media/matrix_bridge.h"

namespace pl {

namespace {
CameraSceneVariation colouringBenchVariation() {
    CameraSceneVariation v;
    v.setUp = CameraSceneVariation::SetUp::WhenStarted;
    // The camera model is the colouring scene's (frame size unscaled), made below.
    v.searches = false;
    return v;
}
}  // namespace

ColouringBench::ColouringBench() : CameraScene(colouringBenchVariation()) {}

bool ColouringBench::prepareScene() {
    if (arObject) arObject->setActive(false);
    // The flag keeps a second preparation from adding the listener again.
    if (!listening_ && frameSource) {
        listening_ = true;
        // After the pipeline's own handler, so this scene's fit and camera model win.
        frameSource->onInitialized.addListener([this] { onSourceReady(); });
    }
    if (!patternTexture || patternTexture->empty()) {
        Log::error("Coloring_test: no pattern picture; the camera runs without a page to find");
        // True lets the camera run on; processFrame checks for a missing detector and then simply
        // finds nothing.
        return true;
    }
    cv::Mat prepared;
    prepareReferenceMat(*patternTexture, prepared);
    pattern = Pattern();
    patternTrackingInfo = PatternTrackingInfo();
    patternDetector = std::make_unique<PatternDetector>(nullptr, nullptr, nullptr, true, true);
    patternDetector->buildPatternFromImage(prepared, pattern);
    patternDetector->train(pattern);

    // Read from the page picture and not from the prepared matrix, so the strips have the page's
    // own width and height, which the previews below rely on.
    BorderStrips strips;
    readBorderStrips(*patternTexture, strips);
    patternColorTop = std::move(strips.top);
    patternColorBot = std::move(strips.bottom);
    patternColorLeft = std::move(strips.left);
    patternColorRight = std::move(strips.right);
    const int W = patternTexture->width(), H = patternTexture->height();
    const int bh = borderStripHeight(H), bw = borderStripWidth(W);
    showStrip(topPreview, patternColorTop, W, bh);
    showStrip(botPreview, patternColorBot, W, bh);
    showStrip(leftPreview, patternColorLeft, bw, H);
    showStrip(rightPreview, patternColorRight, bw, H);
    return true;
}

void ColouringBench::onSourceReady() {
    const int w = frameSource->width(), h = frameSource->height();
    const Screen& screen = engine().screen;
    if (Camera* view = viewCamera()) {
        // Compares how much each side of the frame is scaled to fill the screen. A 640 x 480 frame
        // on a 1280 x 720 screen gives 2.0 against 1.5, so the height decides: 480 / 2.315, about
        // 207. On a 720 x 1280 screen it is 1.125 against 2.67, and the width gives 640 / 2.5 =
        // 256.
        const bool byWidth = float(screen.width) / float(w) < float(screen.height) / float(h);
        view->orthographicSize = byWidth ? float(w) / 2.5f : float(h) / 2.315f;
    }
    cameraModel = buildCameraModel(
        w, h, screen.width, screen.height, [](const std::string& l) { Log::info(l); }, false);
    if (arCamera) arCamera->fieldOfView = cameraModel.fieldOfView;
}

// A strip is drawn only when it holds exactly w * h colours; otherwise the preview keeps what it
// had. Each call makes a new picture.
void ColouringBench::showStrip(UIRawImage* preview, const std::vector<Color>& strip, int w, int h) {
    if (!preview || w <= 0 || h <= 0 || int(strip.size()) != w * h) return;
    auto picture = std::make_shared<Picture>(w, h, PictureFormat::RGB24);
    picture->setPixels(0, 0, w, h, strip);
    picture->apply();
    preview->texture = picture;
}

void ColouringBench::processFrame(const cv::Mat& frame) {
    // Marks a pixel when its first three channels are all at most 50; the fourth may have any
    // value. So (50, 10, 0) is marked and (51, 10, 0) is not.
    cv::inRange(frame, cv::Scalar(0, 0, 0, 0), cv::Scalar(50, 50, 50, 255), dark_);
    if (darkPreview) {
        if (!darkPicture_) darkPicture_ = std::make_shared<Picture>();
        matToRgbPicture(dark_, *darkPicture_, true);
        darkPreview->texture = darkPicture_;
    }
    patternFoundInUpdate = patternDetector && patternDetector->findPattern(frame, patternTrackingInfo, kMinMatchCount);
    if (!patternFoundInUpdate) {
        setARObjectActive(false, kHideDelay);
        return;
    }
    Log::info("Find");
    // The pose needs the camera model built in onSourceReady. Either the camera is then moved to
    // fit the page, or the object is moved and the camera stays.
    patternTrackingInfo.computePose(pattern, cameraModel.camMatrix, cameraModel.distCoeffs);
    if (shouldMoveARCamera) {
        placeARContent();
    } else if (arCamera && arObject) {
        cameraModel.transformationM = patternTrackingInfo.pose3d;
        const Mat4 arm =
            objectPlacementMatrix(arCamera->transform().localToWorldMatrix(), cameraModel, cameraModel.transformationM);
        cameraModel.ARM = toMatx(arm);
        // A pose that fails the distance check is dropped and the object keeps its last place, so
        // it has to start near where a page will be seen.
        if (!Colouring::checkPositionSoFar(arObject->transform, arm, kFarDistance))
            setTransformFromMatrix(arObject->transform, arm);
    }
    startTask(edgeCheckByPatternTask());
}

// Its only suspension is the wait near the end, so cutting and comparing run in one go and can use
// the shared buffers.
Task ColouringBench::edgeCheckByPatternTask() {
    if (!frameSource || patternTrackingInfo.points2d.size() != 4) co_return;
    cv::Mat corners(4, 1, CV_32FC2);
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f& p = patternTrackingInfo.points2d[i];
        corners.at<cv::Point2f>(i) = {float(cvRound(p.x)), float(cvRound(p.y))};
    }
    const float s = kCutSize;
    // The targets run top left, top right, bottom right, bottom left, and the found corners must
    // come in the same order. The reshape turns the 4 x 2 numbers into four two-channel points,
    // the form the corners have.
    const cv::Mat to = (cv::Mat_<float>(4, 2) << 0, 0, s, 0, s, s, 0, s);
    const cv::Mat M = cv::getPerspectiveTransform(corners, to.reshape(2, 4));
    cv::warpPerspective(frameSource->getMat(), warped_, M, cv::Size(kCutSize, kCutSize), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar::all(0));
    auto cut = std::make_shared<Picture>();
    matToRgbPicture(warped_, *cut, true);
    finalTexture = cut;

    const int bh = borderStripHeight(kCutSize), bw = borderStripWidth(kCutSize);
    // Rows of the cut-out count from the bottom: the bottom strip starts at y 0, and a top strip
    // 20 rows high would start at 492.
    struct Strip {
        int x, y, w, h;
        const std::vector<Color>* printed;
        UIRawImage* preview;
    } strips[] = {{0, 0, kCutSize, bh, &patternColorBot, botPreview},
                  {0, kCutSize - bh, kCutSize, bh, &patternColorTop, topPreview},
                  {0, 0, bw, kCutSize, &patternColorLeft, leftPreview},
                  {kCutSize - bw, 0, bw, kCutSize, &patternColorRight, rightPreview}};
    for (const Strip& k : strips) {
        cut->getPixels(k.x, k.y, k.w, k.h, strip_);
        // The first strip that differs ends the pass. Strips before it already show in their
        // previews, and finalTexture holds the new cut-out even then.
        if (!checkColours(strip_, *k.printed)) co_return;
        showStrip(k.preview, strip_, k.w, k.h);
    }
    ++passedChecks_;
    if (resultPreview) resultPreview->texture = cut;
    if (rendererARObj) rendererARObj->material.mainTexture = cut;
    // The renderer has its new picture before the object is shown, so the previous cut-out does
    // not appear first.
    co_await wait::endOfFrame();
    setARObjectActive(true, 0);
}

// One channel of one pixel beyond the limit fails the whole strip; alpha is not compared. At the
// default 0.85, 0.1 against 0.9 passes and 0.0 against 0.9 does not.
bool ColouringBench::checkColours(const std::vector<Color>& a, const std::vector<Color>& b) const {
    if (a.size() != b.size()) {
        Log::info("Dif Length");
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].r - b[i].r) > colourDifference || std::fabs(a[i].g - b[i].g) > colourDifference ||
            std::fabs(a[i].b - b[i].b) > colourDifference)
            return false;
    return true;
}

// Without a DelayableSetActive there is no timer: showing happens at once whatever the delay, and
// a delayed hide does nothing.
void ColouringBench::setARObjectActive(bool value, float delay) {
    if (!arObject) return;
    if (auto* delayable = arObject->get<DelayableSetActive>())
        delayable->setActive(value, delay);
    else if (value || delay == 0)
        arObject->setActive(value);
}

}  // namespace pl
