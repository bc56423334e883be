#pragma once
// The challenge camera: a photo camera for the selected step with an item panel of two items per
// unit (a picture laid over the live picture, the step character posing), locked until the
// unit's camera card is scanned; the shutter saves the screen without the controls to the album.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/popup_take_picture.h"
#include "arscenes/card_viewer.h"
#include "content/records.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"

namespace pl {

class DatabaseARCamera;
class DatabaseStepLevel;
class LiveCamera;
class RectTransform;
class UIImage;
class UIRawImage;

class ChallengeCameraManager : public Behaviour,
                               public SingleInstance<ChallengeCameraManager>,
                               public CameraItemSelection {
public:
    static constexpr const char* kAlbum = "ZizedaduvUR";
    static constexpr int kPages = 5;
    static constexpr float kPanelOpenY = 76;
    static constexpr float kPanelClosedY = -36;

    UIRawImage* webcamImage = nullptr;
    std::unique_ptr<LiveCamera> webCamTexture;
    std::string frontFaceCamDeviceName;
    std::string backCamDeviceName;
    UIImage* photoImage = nullptr;
    UIRawImage* characterImage = nullptr;
    std::string lastCamDeviceName;
    RectTransform* selectItemFrameRect = nullptr;
    // Where the panel's anchored height goes when it opens and when it closes; authoring sets
    // them from the panel's own height, so that open it stands whole on the screen and closed
    // only its toggle shows.
    float panelOpenY = kPanelOpenY;
    float panelClosedY = kPanelClosedY;
    UIImage* selectItemImage = nullptr;
    float movePower = 2;
    bool showItems = false;
    TaskHandle showItemHandle;
    std::vector<CameraItem> cameraItems;
    UIImage* prevImage = nullptr;
    UIImage* nextImage = nullptr;
    UIPictureRef lockSprite;
    UIPictureRef unlockSprite;
    int cameraItemIndex = 0;
    int cameraItemPage = 0;
    GameObject* unlock = nullptr;
    PopupTakePicture popup;
    std::vector<GameObject*> gameObjectsUnlockDisable;
    GameObject* loading = nullptr;
    int selectItemUnit = 0;
    CardViewer* webcamAR = nullptr;
    UIImage* bgmButtonImage = nullptr;
    UIPictureRef normalBGMSprite;
    UIPictureRef muteBGMSprite;
    bool bgmMuted = false;
    std::vector<GameObject*> gameObjectsPictureDisable;
    // The local time a photo is named by; authoring (or a test) may fix it.
    std::function<std::tm()> localTime = currentLocalTime;

    ChallengeCameraManager();
    ~ChallengeCameraManager() override;

    void onShowItemPressed();
    void onSelectItemPressed(int selectIdx);
    void onPrevItemPagePressed();
    void onNextItemPagePressed();
    void onSwitchCameraPressed();
    void onTakePhotoPressed();
    void onBGMPressed();
    void onOkPressed();
    void onUnlockCancelPressed();
    void progressDoneCameraCardUnlock();
    void itemSetting();

    int selectedItemUnit() const override { return selectItemUnit; }
    bool panelMoving() const { return static_cast<bool>(showItemHandle); }
    // The file the last photo went to; empty while none was saved.
    const std::string& lastPhotoFile() const { return lastPhotoFile_; }

    // "yyyy-MM-dd_H:mm:ss": the hour without a leading zero.
    static std::string photoName(const std::tm& t);
    static std::tm currentLocalTime();

    void onCreated() override;
    void onStarted() override;
    void onFrame() override;
    void onDestroyed() override;
    // An item the child has unlocked is kept even when the app closes on its popup.
    void onQuitting() override;

private:
    Task startUp();
    Task showClickItemTask();
    void saveItemUnlock();
    Task captureAndSave();
    void openCamera(const std::string& deviceName);
    void releaseCamera();
    void completeUnlock();
    void endUnlock();
    bool itemUnlocked(int unitIndex) const;
    std::vector<bool>* cameraFlags() const;
    std::string freePhotoName(const std::string& base) const;

    Picture photo_;
    std::string lastPhotoFile_;
    bool unlockShown_ = false;
    // The step record, looked up once at the start, and the camera items it made then.
    const DatabaseStepLevel* step_ = nullptr;
    const DatabaseARCamera* items_ = nullptr;
};

}  // namespace pl
