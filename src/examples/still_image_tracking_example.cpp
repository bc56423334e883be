/*
 * Runs a single pass over a still picture in two stages. onStarted trains the pattern, searches
 * the still picture for it and, on a match, places the AR content from the computed pose. It then
 * starts a task that captures the rendered screen, so the second stage works on what was drawn
 * rather than on the input picture. That task looks for the page outline and publishes the
 * screenshot, edge and cut-out pictures to whichever previews are set.
 */
#include "examples/still_image_tracking_example.h"

#include <opencv2/imgproc.hpp>

#include "arscenes/rgb_copy.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "arscenes/ar_placement.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/renderers.h"
#include "platform/render/screen_capture.h"

namespace pl {

std::string matShapeText(const cv::Mat& m) {
    return "Mat [ " + std::to_string(m.rows) + "*" + std::to_string(m.cols) + "*" + cv::typeToString(m.type()) + " ]";
}

namespace {

// Both pictures as 4-channel matrices, upright, channels as stored.
void fourChannelMat(const Picture& picture, cv::Mat& out) {
    // Only three-channel pictures are expanded, with an opaque alpha; other channel counts pass
    // through as they are.
    pictureToMat(picture, out);
    if (out.channels() == 3) cv::cvtColor(out, out, cv::COLOR_RGB2RGBA);
}

}  // namespace

void StillImageTrackingExample::onStarted() {
    // Returning here also skips the screenshot task, so edgeSearchDone stays false when a picture
    // is missing.
    if (!patternTexture || patternTexture->empty() || !textureImage || textureImage->empty()) {
        Log::error("StillImageTrackingExample: no pattern picture or no still picture");
        return;
    }
    cv::Mat patternMat, pictureMat;
    fourChannelMat(*patternTexture, patternMat);
    fourChannelMat(*textureImage, pictureMat);
    Log::info("patternMat dst ToString " + matShapeText(patternMat));
    Log::info("imgMat dst ToString " + matShapeText(pictureMat));

    if (patternPreview) {
        patternPreview->texture = patternTexture;
        patternPreview->transform().localScale = {1, float(patternMat.rows) / float(patternMat.cols), 1};
    }
    const int w = pictureMat.cols, h = pictureMat.rows;
    // The quad is scaled to one world unit per picture pixel, the same unit in which fitViewCamera
    // sets the view size.
    transform().localScale = {float(w), float(h), 1};
    fitViewCamera(w, h);
    const Screen& screen = engine().screen;
    // The model must exist before placeOnPattern, which takes the camera matrix and distortion
    // from it.
    cameraModel = buildCameraModel(w, h, screen.width, screen.height, [](const std::string& l) { Log::info(l); });
    if (arCamera) arCamera->fieldOfView = cameraModel.fieldOfView;

    patternDetector = std::make_unique<PatternDetector>(nullptr, nullptr, nullptr, true, true);
    patternDetector->buildPatternFromImage(patternMat, pattern);
    patternDetector->train(pattern);
    patternFound = patternDetector->findPattern(pictureMat, patternTrackingInfo, 10);
    Log::info(std::string("patternFound ") + (patternFound ? "true" : "false"));
    if (patternFound) placeOnPattern();

    if (auto* quad = gameObject().get<Renderer>()) quad->material.mainTexture = textureImage;
    startTask(screenShotAndFindEdge());
}

void StillImageTrackingExample::fitViewCamera(int w, int h) {
    if (!mainCamera)
        if (auto* o = engine().find("Main Camera")) mainCamera = o->get<Camera>();
    if (!mainCamera) return;
    const Screen& screen = engine().screen;
    // The orthographic size is half the visible height. A 640 x 480 picture on a 1280 x 720 screen
    // has scales 2 and 1.5, so height decides and the size is 240. On 720 x 1280 width decides:
    // 640 * 1280 / 720 * 0.5 = 568.9, which leaves bands above and below.
    const float widthScale = float(screen.width) / float(w), heightScale = float(screen.height) / float(h);
    // The whole still picture is shown: fitted by height it is not enlarged.
    mainCamera->orthographicSize =
        widthScale < heightScale ? (float(w) * float(screen.height) / float(screen.width)) * 0.5f : float(h) * 0.5f;
}

void StillImageTrackingExample::placeOnPattern() {
    patternTrackingInfo.computePose(pattern, cameraModel.camMatrix, cameraModel.distCoeffs);
    Log::info("transformationM " + matrixText(patternTrackingInfo.pose3d));
    if (!arCamera || !arObject) {
        Log::error("StillImageTrackingExample: no AR camera or AR object to place");
        return;
    }
    placeAR(cameraModel, patternTrackingInfo, arCamera->transform(), arObject->transform, shouldMoveARCamera);
    Log::info("ARM " + matrixText(cameraModel.ARM));
}

Task StillImageTrackingExample::screenShotAndFindEdge() {
    // The previews are hidden before the frame is drawn and come back only after the capture;
    // otherwise their copies of the page could be found instead of the page itself.
    if (captureDisable) captureDisable->setActive(false);
    co_await wait::endOfFrame();
    PictureRef shot = ScreenCapture::captureScreenshotAsPicture(engine());
    co_await wait::frame();
    if (captureDisable) captureDisable->setActive(true);
    // Set ahead of the check so that a failed capture also counts as finished. No wait follows, so
    // the search completes in this same resumption of the task.
    edgeSearchDone_ = true;
    if (!shot) co_return;  // the capture has logged why

    cv::Mat rgba;
    pictureToMat(*shot, rgba);
    if (rgba.channels() == 4)
        cv::cvtColor(rgba, originalScreenCap, cv::COLOR_RGBA2RGB);
    else
        originalScreenCap = rgba;
    if (screenshotPreview) {
        auto picture = std::make_shared<Picture>();
        matToRgbPicture(originalScreenCap, *picture, true);
        screenshotPreview->texture = picture;
    }

    const bool found = finder_.findInScreenshot(originalScreenCap);
    // The edge image is taken before the result is checked, so its preview is filled even when no
    // page was found.
    grayScreenCap = finder_.edges();
    if (edgePreview) {
        auto picture = std::make_shared<Picture>();
        matToRgbPicture(grayScreenCap, *picture, false);
        edgePreview->texture = picture;
    }
    if (!found) co_return;

    cv::Mat cut;
    finder_.cutOut(originalScreenCap, cut);
    // convertTo changes only the depth to 8 bits; the channel count stays that of the cut-out.
    cut.convertTo(cut, CV_8UC3);
    finalTexture = std::make_shared<Picture>();
    matToRgbPicture(cut, *finalTexture, false);
    if (resultPreview) resultPreview->texture = finalTexture;
}

}  // namespace pl
