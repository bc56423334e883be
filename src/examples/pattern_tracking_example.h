#pragma once
// Tracks the pattern that the capture scene stored, and on every camera frame also looks for a
// page by its outline alone and shows the first one found cut out as a square.
#include <string>

#include "arscenes/camera_scene.h"
#include "arscenes/outline_finder.h"
#include "platform/ui/graphics.h"

namespace pl {

class PatternTrackingExample : public CameraScene {
public:
    static constexpr const char* kPatternFile = "/patternImg.jpg";
    static constexpr const char* kCaptureScene = "CapturePattern";
    static constexpr int kMinMatchCount = 10;
    static constexpr float kHideDelay = 0.5f;

    bool displayAxes = true;
    bool displayCube = true;
    bool displayVideo = true;
    GameObject* axes = nullptr;
    GameObject* cube = nullptr;
    GameObject* video = nullptr;
    UIRawImage* patternPreview = nullptr;
    UIRawImage* resultPreview = nullptr;
    // The app's data folder; the engine's AppPaths service (or the environment's) when empty.
    std::string persistentDataPath;

    // The outline cut-out of the latest frame that had one (RGB, 512 x 512).
    PictureRef resultTexture;

    PatternTrackingExample();

    void setDisplayAxes(bool value);
    void setDisplayCube(bool value);
    void setDisplayVideo(bool value);
    void onCapturePatternButtonClick();
    std::string patternPath();

    Task checkEdge();
    // Frames in which the outline search found a page.
    long edgeHits() const { return edgeHits_; }

protected:
    bool prepareScene() override;
    int minMatchCount() const override { return kMinMatchCount; }
    void onHit(const cv::Mat& frame) override;
    void onMiss() override;

private:
    void setARObjectActive(bool value, float delay);

    PageOutlineFinder finder_;
    cv::Mat cut_;
    long edgeHits_ = 0;
    TaskHandle checkEdgeHandle_;
};

}  // namespace pl
