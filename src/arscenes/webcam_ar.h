#pragma once
// The card viewer: while the selected card is in view its AR object stands on it and the
// progress bar fills; a full bar tells unitCardScans (a unit card's scan) and raises
// progressDoneEvent once, and ends the scan until the viewer is enabled again.
#include "arscenes/camera_scene.h"
#include "content/unit_card_scans.h"
#include "platform/core/event.h"
#include "platform/ui/graphics.h"

namespace pl {

// The challenge camera's selected item (0..9), read in camera-unlock mode; provided to the
// engine by whoever owns that selection.
class CameraItemSelection {
public:
    virtual ~CameraItemSelection() = default;
    virtual int selectedItemUnit() const = 0;
};

class WebcamAR : public CameraScene {
public:
    float fProgressPower = 0.5f;
    GameObject* goProgress = nullptr;
    UIImage* imageProgress = nullptr;
    bool bCameraUnlock = false;
    PictureRef patternTexture;
    bool bAnalyizeCompete = false;
    Event<> progressDoneEvent;
    // Handed by the scene's authoring; told the step and unit of a finished unit card's scan.
    UnitCardScans* unitCardScans = nullptr;
    int iPatternMinCheck = 20;

    WebcamAR() : CameraScene(CameraSceneVariation{}) {}

    void WebCamDisable();
    Task iARObjectDisable(float fTime);
    bool hideTaskHeld() const { return static_cast<bool>(coroutineHide_); }
    float progress() const { return imageProgress ? imageProgress->fillAmount : 0.0f; }

protected:
    bool prepareScene() override;
    bool skipSearch() override;
    int minMatchCount() const override { return iPatternMinCheck; }
    void onHit() override;
    void onMiss() override;

private:
    PictureRef chooseCard() const;
    void showARObject(bool show);

    TaskHandle coroutineHide_;
    int scannedStep_ = 0;
    int scannedUnit_ = 0;
};

}  // namespace pl
