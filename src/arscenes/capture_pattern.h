#pragma once
// Makes a new reference picture from the live camera: the view shows the keypoints the scene
// offers and the capture square; capture takes the square's clean content, save stores it as
// "/patternImg.jpg" in the data folder for the pattern-tracking example.
#include <string>
#include <vector>

#include <opencv2/features2d.hpp>

#include "arscenes/camera_scene.h"
#include "platform/ui/graphics.h"

namespace pl {

class CapturePattern : public CameraScene {
public:
    static constexpr const char* kFileName = "/patternImg.jpg";
    static constexpr const char* kNextScene = "PatternTrackingExample";

    UIRawImage* patternImageView = nullptr;
    // The app's data folder; the engine's AppPaths service (or the environment's) when empty.
    std::string persistentDataPath;

    cv::Rect patternRect;
    cv::Mat rgbMat;
    cv::Mat outputMat;
    cv::Ptr<cv::ORB> detector;
    std::vector<cv::KeyPoint> keypoints;

    CapturePattern();

    void onCaptureButtonClick();
    // False when nothing was saved (no picture, or the file could not be written).
    bool onSaveButtonClick();
    std::string savePath();
    // The square for a w x h frame: 80 % of the shorter side, centred.
    static cv::Rect captureRect(int w, int h);

    void onDestroyed() override;

protected:
    bool prepareScene() override;
    void onFrameSize(int w, int h) override;
    void onSourceDisposed() override;
    void processFrame(const cv::Mat& frame) override;
    void showFrame(const cv::Mat& frame) override;

private:
    void showPicture(const cv::Mat& rgb, bool scaleToAspect);
};

}  // namespace pl
