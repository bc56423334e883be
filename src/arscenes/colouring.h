#pragma once
// AR colouring: the child colours the unit's printed page and holds it to the camera; once its
// border strips agree with the printed page, the cut-out page is put on every material of the
// unit's model standing on the page, and from then on the coloured page is what is tracked.
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "arscenes/edge_colour_check.h"
#include "arscenes/page_focal.h"
#include "platform/core/object.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/media/picture.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"
#include "recognition/camera_model.h"
#include "recognition/pattern.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_tracker.h"
#include "recognition/pattern_tracking_info.h"

namespace pl {

class AssetLoader;

class Colouring : public Behaviour, public EdgeColourCheck {
public:
    static constexpr int kMatchCountCap = 50;
    static constexpr int kMatchCountFloor = 8;
    static constexpr float kHideDelay = 1.5f;

    // Scene authoring.
    CameraFrameSource* frameSource = nullptr;  // this object's when not set
    Camera* mainCamera = nullptr;              // the object "Main Camera" when not set
    Camera* arCamera = nullptr;
    GameObject* arObject = nullptr;
    GameObject* arObjectSpawnPoint = nullptr;
    bool shouldMoveARCamera = false;
    UIText* colourDifferenceText = nullptr;
    UIText* matchCountText = nullptr;
    UIRawImage* rawDebugFindPattern = nullptr;
    // Where the unit's model is read from; the engine's AssetLoader service when not set.
    AssetLoader* assetLoader = nullptr;

    float farPoseLimit = 0.001f;
    int matchMinimum = 80;
    int matchMinimumTextured = 12;
    bool textureCaptured = false;
    bool firstFind = false;

    GameObject* spawnedARObject = nullptr;
    std::vector<Renderer*> renderersARObject;

    PictureRef texture;
    CameraModel cameraModel;
    Pattern pattern;
    PatternTrackingInfo patternTrackingInfo;
    std::unique_ptr<PatternDetector> patternDetector;
    // Searches, follows and steadies the page around the detector (per-frame: the plain search).
    PatternTracker tracker;

    void onFrameSourceInitialized();
    void onFrameSourceDisposed();
    void onFrameSourceErrorOccurred(CameraErrorCode errorCode);

    void searchRenderer(GameObject& object);
    bool edgeCheckByPattern();
    Task hideModelTask(float time);
    // True when the pose is too far from where the object is to move it there.
    static bool checkPositionSoFar(const Transform& transform, const Mat4& matrix, float farDistance);

    bool hidePending() const { return static_cast<bool>(hideHandle_); }

    // "Scan my colours": the next found frames check the border again and, when it passes, put
    // the page as it is coloured now on the model. Also after the page was away and is back.
    void scanMyColours();
    bool scanPending() const { return scanPending_; }
    // How many times a page was put on the model.
    int captures() const { return captures_; }

    void onStarted() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    bool setUpFromUnitRecord();
    void createModelCopy(const std::string& modelAsset);
    void trainPrintedPage();
    void addShadow();
    void onPageFound();
    // The lens from the page's tilted views, so the pose stands the model on the page.
    // True when the lens changed enough to move what stands on the page.
    bool learnFocalLength();
    void onPageMissed();
    void setARObjectActive(bool value);
    void resetTracker();

    const cv::Mat* currentFrame_ = nullptr;
    TaskHandle hideHandle_;
    cv::Mat capturedMat_;
    PageFocal pageFocal_;
    bool scanPending_ = false;
    int captures_ = 0;
};

}  // namespace pl
