/*
 * Shows the live camera with its ORB keypoints and a capture square, and turns the square's
 * content into a stored JPEG. Each frame is kept twice: rgbMat is drawn on and displayed,
 * outputMat stays unmarked for the capture. A capture goes to patternImageView, and saving reads
 * the picture back from that view, so whatever it shows, captured or loaded at set-up, is what
 * gets written.
 */
#include "arscenes/capture_pattern.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/app_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/atomic_file.h"
#include "platform/media/matrix_bridge.h"

namespace pl {

namespace {
CameraSceneVariation captureVariation() {
    CameraSceneVariation v;
    v.setUp = CameraSceneVariation::SetUp::WhenStarted;
    v.fitByHeightDivisor = 2.0f;
    v.searches = false;
    v.displayFormat = PictureFormat::RGB24;
    return v;
}
}  // namespace

CapturePattern::CapturePattern() : CameraScene(captureVariation()) {}

// For 640 x 480 the side is 480 x 0.8 = 384 and the corner is (320 - 192, 240 - 192) = (128, 48).
// Fractions are cut off, which keeps the square inside the frame.
cv::Rect CapturePattern::captureRect(int w, int h) {
    const int side = static_cast<int>(static_cast<float>(std::min(w, h)) * 0.8f);
    return {w / 2 - side / 2, h / 2 - side / 2, side, side};
}

// The folder is looked up once and then kept in persistentDataPath. kFileName brings the
// separating slash.
std::string CapturePattern::savePath() {
    if (persistentDataPath.empty()) {
        const AppPaths* paths = engine().service<AppPaths>();
        persistentDataPath = paths ? paths->dataDir : AppPaths::fromEnvironment().dataDir;
    }
    return persistentDataPath + kFileName;
}

bool CapturePattern::prepareScene() {
    cv::Mat stored = readImageFile(savePath(), cv::IMREAD_COLOR);
    if (!stored.empty() && patternImageView) {
        cv::cvtColor(stored, stored, cv::COLOR_BGR2RGB);
        showPicture(stored, true);
    } else if (patternImageView) {
        patternImageView->gameObject().setActive(false);
    }
    stored.release();

    detector = cv::ORB::create();
    detector->setMaxFeatures(1000);
    keypoints.clear();
    return true;
}

void CapturePattern::showPicture(const cv::Mat& rgb, bool scaleToAspect) {
    cv::Mat rgba;
    cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
    // A new picture each time, so one handed out earlier is not overwritten. Callers check
    // patternImageView beforehand.
    auto picture = std::make_shared<Picture>();
    matToPicture(rgba, *picture);
    patternImageView->texture = picture;
    // A 400 x 300 picture gets a y scale of 0.75.
    if (scaleToAspect)
        patternImageView->transform().localScale = {1, float(picture->height()) / float(picture->width()), 1};
    patternImageView->gameObject().setActive(true);
}

void CapturePattern::onFrameSize(int w, int h) {
    rgbMat.create(h, w, CV_8UC3);
    outputMat.create(h, w, CV_8UC3);
    patternRect = captureRect(w, h);
}

void CapturePattern::onSourceDisposed() {
    rgbMat.release();
    outputMat.release();
}

void CapturePattern::processFrame(const cv::Mat& frame) {
    cv::cvtColor(frame, rgbMat, cv::COLOR_RGBA2RGB);
    cv::cvtColor(frame, outputMat, cv::COLOR_RGBA2RGB);
    if (detector) {
        // Detection runs before anything is drawn, so the square's outline yields no keypoints of
        // its own.
        detector->detect(rgbMat, keypoints);
        cv::drawKeypoints(rgbMat, keypoints, rgbMat, cv::Scalar::all(-1));
    }
    cv::rectangle(rgbMat, patternRect.tl(),
                  cv::Point(patternRect.x + patternRect.width, patternRect.y + patternRect.height),
                  cv::Scalar(255, 0, 0, 255), 5);
}

void CapturePattern::showFrame(const cv::Mat&) {
    // Same size and format: the picture keeps its buffer.
    if (texture) matToPicture(rgbMat, *texture);
}

void CapturePattern::onCaptureButtonClick() {
    // Before the first frame there is nothing in the square to take.
    if (!patternImageView || outputMat.empty() || patternRect.area() <= 0) return;
    // outputMat(patternRect) only refers to the frame's pixels; showPicture converts them into a
    // matrix of its own, so later frames do not alter the capture.
    showPicture(outputMat(patternRect), false);
}

bool CapturePattern::onSaveButtonClick() {
    if (!patternImageView || !patternImageView->texture || patternImageView->texture->empty()) return false;
    // The shown picture at its own size: a stored picture from another camera size stays whole.
    cv::Mat shown, bgr;
    pictureToMat(*patternImageView->texture, shown);
    // imencode expects blue first, whereas the shown picture has red first, with or without alpha.
    cv::cvtColor(shown, bgr, shown.channels() == 4 ? cv::COLOR_RGBA2BGR : cv::COLOR_RGB2BGR);
    // Must precede the log line, since savePath fills persistentDataPath when it is empty.
    const std::string path = savePath();
    Log::info("savePath " + persistentDataPath);
    std::vector<std::uint8_t> jpeg;
    // If encoding fails, the write is not attempted.
    if (!cv::imencode(".jpg", bgr, jpeg) ||
        !writeFileAtomically(path, std::string(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()))) {
        Log::error("CapturePattern: the pattern picture could not be saved to " + path);
        return false;
    }
    // A scene that fails to load is only logged: the picture is already stored, so the result is
    // still true.
    if (!engine().loadScene(kNextScene)) Log::error(std::string("CapturePattern: no scene \"") + kNextScene + "\"");
    return true;
}

void CapturePattern::onDestroyed() {
    // The source is disposed of first, then the detector that its frames use is released.
    CameraScene::onDestroyed();
    detector.release();
    keypoints.clear();
}

}  // namespace pl
