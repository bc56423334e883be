#pragma once
// The card viewer: while the selected card is in view its AR object stands on it and the
// progress bar fills; a full bar tells unitCardScans (a unit card's scan) and raises
// progressDoneEvent once, and ends the scan until the viewer is enabled again.
#include "arscenes/camera_scene.h"
#include "content/unit_card_scans.h"
#include "platform/core/event.h"
#include "platform/ui/graphics.h"

namespace pl {

class DatabaseStepLevel;

// The challenge camera's selected item (0..9), read in camera-unlock mode; provided to the
// engine by whoever owns that selection.
class CameraItemSelection {
public:
    virtual ~CameraItemSelection() = default;
    virtual int selectedItemUnit() const = 0;
};

class CardViewer : public CameraScene {
public:
    float progressRate = 0.5f;
    GameObject* progressBar = nullptr;
    UIImage* progressImage = nullptr;
    bool cameraUnlock = false;
    PictureRef patternTexture;
    bool scanComplete = false;
    Event<> progressDoneEvent;
    // Handed by the scene's authoring; told the step and unit of a finished unit card's scan.
    UnitCardScans* unitCardScans = nullptr;
    int matchMinimum = 20;

    CardViewer() : CameraScene(CameraSceneVariation{}) {}

    void disableWebcam();
    // What the scan armed last asks for: the step record its card came from, the unit (or camera
    // item) number 1..10 (0 for none) and the card, null when the step has no such card.
    const DatabaseStepLevel* stepRecord() const { return step_; }
    int wantedNumber() const { return wantedNumber_; }
    float progress() const { return progressImage ? progressImage->fillAmount : 0.0f; }

protected:
    bool prepareScene() override;
    bool skipSearch() override;
    int minMatchCount() const override { return matchMinimum; }
    void onHit(const cv::Mat& frame) override;
    void onMiss() override;
    void onHidden() override;

private:
    PictureRef chooseCard();

    const DatabaseStepLevel* step_ = nullptr;
    int wantedNumber_ = 0;
    int scannedStep_ = 0;
    int scannedUnit_ = 0;
};

}  // namespace pl
