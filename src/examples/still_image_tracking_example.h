#pragma once
// A page found once in a still picture: the AR object is placed on it, then the rendered screen
// is captured and the page is located again by its outline alone and cut out as a square.
#include <memory>

#include <opencv2/core.hpp>

#include "arscenes/outline_finder.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/render/camera.h"
#include "platform/ui/graphics.h"
#include "recognition/camera_model.h"
#include "recognition/pattern.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_tracking_info.h"

namespace pl {

class StillImageTrackingExample : public Behaviour {
public:
    // Scene authoring. The display quad is this object's renderer.
    PictureRef patternTexture;
    PictureRef textureImage;
    Camera* mainCamera = nullptr;  // the object "Main Camera" when not set
    Camera* arCamera = nullptr;
    bool shouldMoveARCamera = false;
    GameObject* arObject = nullptr;
    // Kept out of the screenshot (the previews).
    GameObject* captureDisable = nullptr;
    UIRawImage* patternPreview = nullptr;
    UIRawImage* screenshotPreview = nullptr;
    UIRawImage* edgePreview = nullptr;
    UIRawImage* resultPreview = nullptr;

    cv::Mat originalScreenCap;  // RGB
    cv::Mat grayScreenCap;      // the edge image
    PictureRef finalTexture;    // 512 x 512 RGB

    CameraModel cameraModel;
    Pattern pattern;
    PatternTrackingInfo patternTrackingInfo;
    std::unique_ptr<PatternDetector> patternDetector;
    bool patternFound = false;

    Task screenShotAndFindEdge();
    // The outline search has run (with or without a result).
    bool edgeSearchDone() const { return edgeSearchDone_; }
    const PageOutlineFinder& outlineFinder() const { return finder_; }

    void onStarted() override;

private:
    void fitViewCamera(int w, int h);
    void placeOnPattern();

    PageOutlineFinder finder_;
    bool edgeSearchDone_ = false;
};

// "Mat [ 360*480*CV_8UC4 ]": a matrix's shape for the log.
std::string matShapeText(const cv::Mat& m);

}  // namespace pl
