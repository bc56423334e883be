#pragma once
// The challenge camera: a photo camera for the selected step with an item panel of two items per
// unit (a picture laid over the live picture, the step character posing), locked until the
// unit's camera card is scanned; the shutter saves the screen without the controls to the album.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/popup_tacke_picture.h"
#include "arscenes/webcam_ar.h"
#include "content/records.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"

namespace pl {

class LiveCamera;
class RectTransform;
class UIImage;
class UIRawImage;

class ChallengeCameraManager : public Behaviour, public SingleInstance<ChallengeCameraManager>, public CameraItemSelection {
public:
    static constexpr const char* kAlbum = "ZizedaduvUR";
    static constexpr int kPages = 5;
    static constexpr float kPanelOpenY = 76;
    static constexpr float kPanelClosedY = -36;

    UIRawImage* rawImageWebcam = nullptr;
    std::unique_ptr<LiveCamera> webCamTexture;
    std::string frontFaceCamDeviceName;
    std::string backCamDeviceName;
    UIImage* imagePhoto = nullptr;
    UIRawImage* rawimageCharcterRenderTexture = nullptr;
    std::string lastCamDeviceName;
    RectTransform* rectTransformSelectItemFrame = nullptr;
    // Where the panel's anchored height goes when it opens and when it closes; authoring sets
    // them from the panel's own height, so that open it stands whole on the screen and closed
    // only its toggle shows.
    float panelOpenY = kPanelOpenY;
    float panelClosedY = kPanelClosedY;
    UIImage* imageSelectItem = nullptr;
    float fMovePower = 2;
    bool bShowItems = false;
    TaskHandle coroutineShowItem;
    std::vector<CameraItem> listImageItems;
    UIImage* imagePrev = nullptr;
    UIImage* imageNext = nullptr;
    UIPictureRef sprLockImg;
    UIPictureRef sprUnlockImg;
    int iCameraItemData = 0;
    int iCameraItemPage = 0;
    GameObject* goUnlock = nullptr;
    PopupTackePicture popup;
    std::vector<GameObject*> gameObjectsUnlockDisable;
    GameObject* goLoading = nullptr;
    int iSelectItemUnit = 0;
    WebcamAR* webcamAR = nullptr;
    UIImage* imageBGMButton = nullptr;
    UIPictureRef spriteNormalBGM;
    UIPictureRef spriteMuteBGM;
    bool bBGMMute = false;
    std::vector<GameObject*> gameObjectsPictureDisable;
    // The local time a photo is named by; authoring (or a test) may fix it.
    std::function<std::tm()> localTime = currentLocalTime;

    ChallengeCameraManager();
    ~ChallengeCameraManager() override;

    void BTNFUNC_ClickShowItem();
    void BTNFUNC_SelectItem(int _selectIdx);
    void BTNFUNC_PrevItemPage();
    void BTNFUNC_NextItemPage();
    void BTNFUNC_CamDeviceSwitch();
    void BTNFUNC_TakePhoto();
    void BTNFUNC_BGM();
    void BTNFUNC_PopupOK();
    void BTNFUNC_UnlockCancel();
    void ProgressDoneCameraCardUnlock();
    void ItemSetting();

    int selectedItemUnit() const override { return iSelectItemUnit; }
    bool panelMoving() const { return static_cast<bool>(coroutineShowItem); }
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
    Task IStart();
    Task IShowClickItem();
    void saveItemUnlock();
    Task CaptureAndSave();
    void openCamera(const std::string& deviceName);
    void releaseCamera();
    void CompleteUnlock();
    void endUnlock();
    bool itemUnlocked(int unitIndex) const;
    std::vector<bool>* cameraFlags() const;
    std::string freePhotoName(const std::string& base) const;

    Picture photo_;
    std::string lastPhotoFile_;
    bool unlockShown_ = false;
};

}  // namespace pl
