#include "activities/challenge_camera_manager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "content/character_animation.h"
#include "content/course_progress.h"
#include "content/course_selection.h"
#include "content/interface_sounds.h"
#include "content/content_pack.h"
#include "content/database_ar_camera.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/gallery_saver.h"
#include "platform/devices/live_camera.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace pl {

namespace {

void click() { playInterfaceSound(SoundData::BUTTON_CLICK); }
template <class List>
auto entry(const List& list, int i) -> typename List::value_type {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : typename List::value_type{};
}

}  // namespace

ChallengeCameraManager::ChallengeCameraManager() = default;
ChallengeCameraManager::~ChallengeCameraManager() = default;

std::string ChallengeCameraManager::photoName(const std::tm& t) {
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d_%d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return b;
}

std::tm ChallengeCameraManager::currentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

void ChallengeCameraManager::onCreated() {
    claimInstance(this);
    engine().provide<CameraItemSelection>(this);
}

void ChallengeCameraManager::onStarted() { startTask(IStart()); }

void ChallengeCameraManager::onFrame() {
    if (rawImageWebcam && webCamTexture) rawImageWebcam->texture = webCamTexture->picture();
}

void ChallengeCameraManager::onDestroyed() {
    releaseCamera();
    releaseInstance(this);
    if (engine().service<CameraItemSelection>() == this) engine().provide<CameraItemSelection>(nullptr);
}

Task ChallengeCameraManager::IStart() {
    if (!hasCourseSelection() || !DatabaseStepLevel::Instance) {
        engine().loadScene("Intro");
        co_return;
    }
    setShown(goLoading, true);

    const int step = selectedStep();
    auto* loader = engine().service<AssetLoader>();
    if (!loader || !createARCamera(engine(), *loader, step)) {
        Log::error("ChallengeCameraManager: no camera items for step " + std::to_string(step));
        engine().loadScene("Intro");
        co_return;
    }
    while (!DatabaseARCamera::Instance) co_await wait::endOfFrame();

    backCamDeviceName.clear();
    for (const auto& d : LiveCamera::devices())
        if (d.isFrontFacing && frontFaceCamDeviceName.empty()) frontFaceCamDeviceName = d.name;
    openCamera(frontFaceCamDeviceName);
    if (rawImageWebcam) rawImageWebcam->transform().localScale = {-1, 1, 1};

    // A unit outside 1..10 (none selected) still opens a page that exists.
    const int unit = selectedUnit();
    const int page = unit >= 1 ? (unit - 1) / 2 : 0;
    iCameraItemPage = std::clamp(page, 0, kPages - 1);
    iCameraItemData = iCameraItemPage * 2;
    ItemSetting();

    if (auto* sounds = interfaceSounds()) sounds->playCameraMusic();
    setShown(goLoading, false);
}

void ChallengeCameraManager::openCamera(const std::string& deviceName) {
    releaseCamera();
    webCamTexture = std::make_unique<LiveCamera>(deviceName);
    webCamTexture->play();
    if (rawImageWebcam) rawImageWebcam->texture = webCamTexture->picture();
}

void ChallengeCameraManager::releaseCamera() {
    if (!webCamTexture) return;
    webCamTexture->stop();
    webCamTexture->release();
    webCamTexture.reset();
}

std::vector<bool>* ChallengeCameraManager::cameraFlags() const {
    auto* progress = engine().service<CourseProgress>();
    return progress ? progress->selectedStepCameraUnlocks() : nullptr;
}

bool ChallengeCameraManager::itemUnlocked(int unitIndex) const {
    auto* flags = cameraFlags();
    return flags && unitIndex >= 0 && unitIndex < static_cast<int>(flags->size()) && (*flags)[unitIndex];
}

void ChallengeCameraManager::ItemSetting() {
    setShown(imagePrev, iCameraItemPage > 0);
    setShown(imageNext, iCameraItemPage < kPages - 1);
    auto* items = DatabaseARCamera::Instance;
    for (size_t s = 0; s < listImageItems.size(); ++s) {
        const CameraItem& slot = listImageItems[s];
        if (slot.imageItem && items)
            slot.imageItem->sprite = s % 2 ? entry(items->spriteSelectCharacterImage, iCameraItemData)
                                           : entry(items->spritesSelectRealImage, iCameraItemData);
        if (slot.imageButton) slot.imageButton->sprite = itemUnlocked(iCameraItemData) ? sprUnlockImg : sprLockImg;
        if (s == 1) ++iCameraItemData;
    }
}

void ChallengeCameraManager::BTNFUNC_PrevItemPage() {
    click();
    if (iCameraItemPage <= 0) return;
    --iCameraItemPage;
    iCameraItemData = iCameraItemPage * 2;
    ItemSetting();
}

void ChallengeCameraManager::BTNFUNC_NextItemPage() {
    click();
    if (iCameraItemPage >= kPages - 1) return;
    ++iCameraItemPage;
    iCameraItemData = iCameraItemPage * 2;
    ItemSetting();
}

void ChallengeCameraManager::BTNFUNC_ClickShowItem() {
    bShowItems = !bShowItems;
    if (imageSelectItem) imageSelectItem->transform().localScale = bShowItems ? Vec3{1, -1, 1} : Vec3{1, 1, 1};
    stopTask(coroutineShowItem);
    coroutineShowItem = startTask(IShowClickItem());
    // A panel already where it is going ends the movement inside the start: no handle to keep.
    if (!engine().tasks().isRunning(coroutineShowItem)) coroutineShowItem = {};
}

Task ChallengeCameraManager::IShowClickItem() {
    const bool opening = bShowItems;
    const float step = opening ? fMovePower : -fMovePower;
    const float destination = opening ? panelOpenY : panelClosedY;
    while (rectTransformSelectItemFrame) {
        Vec3& p = rectTransformSelectItemFrame->transform().localPosition;
        if ((opening && p.y >= destination) || (!opening && p.y <= destination)) {
            p.x = 0;
            p.y = destination;
            break;
        }
        p.y += step;
        co_await wait::frame();
    }
    coroutineShowItem = {};
}

void ChallengeCameraManager::BTNFUNC_SelectItem(int _selectIdx) {
    iCameraItemData = iCameraItemPage * 2;
    iSelectItemUnit = iCameraItemPage * 2 + _selectIdx / 2;
    setShown(rawimageCharcterRenderTexture, false);
    setShown(imagePhoto, false);

    if (!itemUnlocked(iSelectItemUnit)) {
        setShown(rawImageWebcam, false);
        for (auto* o : gameObjectsUnlockDisable) setShown(o, false);
        // Only an open camera is remembered: a second locked tap keeps the camera to return to.
        if (webCamTexture) {
            lastCamDeviceName = webCamTexture->deviceName();
            releaseCamera();
        }
        popup.setMessage(popup.spriteTextScan);
        popup.SetActive(true, [this] {
            popup.SetActive(false, nullptr);
            setShown(goUnlock, true);
        });
        return;
    }

    auto* items = DatabaseARCamera::Instance;
    if (_selectIdx == 0 || _selectIdx == 2) {
        if (imagePhoto) {
            const bool flip = items && iSelectItemUnit >= 0 && iSelectItemUnit < static_cast<int>(items->bFlipX.size()) &&
                              items->bFlipX[iSelectItemUnit];
            imagePhoto->transform().localScale = flip ? Vec3{-1, 1, 1} : Vec3{1, 1, 1};
            imagePhoto->sprite = items ? entry(items->spritesPicture, iSelectItemUnit) : nullptr;
        }
        setShown(imagePhoto, true);
    } else {
        if (auto* character = DatabaseStepLevel::Instance ? DatabaseStepLevel::Instance->stepCharacter : nullptr)
            character->DoAnimation(iSelectItemUnit);
        else
            Log::error("ChallengeCameraManager: no step character to pose");
        setShown(rawimageCharcterRenderTexture, true);
    }
    BTNFUNC_ClickShowItem();
}

void ChallengeCameraManager::ProgressDoneCameraCardUnlock() {
    popup.setMessage(popup.spriteTextScanComplete);
    unlockShown_ = true;
    popup.SetActive(true, [this] { CompleteUnlock(); });
}

void ChallengeCameraManager::saveItemUnlock() {
    unlockShown_ = false;
    if (auto* flags = cameraFlags(); flags && iSelectItemUnit >= 0 && iSelectItemUnit < static_cast<int>(flags->size()))
        (*flags)[iSelectItemUnit] = true;
    else
        Log::error("ChallengeCameraManager: no progress entry for camera item " + std::to_string(iSelectItemUnit));
    if (auto* progress = engine().service<CourseProgress>()) progress->saveProgress();
}

void ChallengeCameraManager::onQuitting() {
    if (unlockShown_) saveItemUnlock();
}

void ChallengeCameraManager::CompleteUnlock() {
    if (webcamAR) webcamAR->WebCamDisable();
    setShown(goUnlock, false);
    saveItemUnlock();
    popup.SetActive(false, nullptr);
    endUnlock();
}

void ChallengeCameraManager::BTNFUNC_UnlockCancel() {
    unlockShown_ = false;
    if (webcamAR) webcamAR->WebCamDisable();
    setShown(goUnlock, false);
    endUnlock();
}

void ChallengeCameraManager::endUnlock() {
    openCamera(lastCamDeviceName);
    setShown(rawImageWebcam, true);
    iCameraItemData = iCameraItemPage * 2;
    ItemSetting();
    for (auto* o : gameObjectsUnlockDisable) setShown(o, true);
}

void ChallengeCameraManager::BTNFUNC_PopupOK() { popup.ClickOKButton(); }

void ChallengeCameraManager::BTNFUNC_CamDeviceSwitch() {
    if (!webCamTexture || !webCamTexture->isPlaying()) return;
    const bool onFront = webCamTexture->deviceName() == frontFaceCamDeviceName;
    const std::string next = onFront ? backCamDeviceName : frontFaceCamDeviceName;
    openCamera(next);
    if (rawImageWebcam) rawImageWebcam->transform().localScale = onFront ? Vec3{1, 1, 1} : Vec3{-1, 1, 1};
}

void ChallengeCameraManager::BTNFUNC_BGM() {
    bBGMMute = !bBGMMute;
    if (imageBGMButton) imageBGMButton->sprite = bBGMMute ? spriteMuteBGM : spriteNormalBGM;
    auto* sounds = interfaceSounds();
    if (!sounds) return;
    if (bBGMMute)
        sounds->stopMusic();
    else
        sounds->playCameraMusic();
}

void ChallengeCameraManager::BTNFUNC_TakePhoto() {
    click();
    startTask(CaptureAndSave());
}

std::string ChallengeCameraManager::freePhotoName(const std::string& base) const {
    auto* saver = engine().service<GallerySaver>();
    if (!saver || saver->picturesDir().empty()) return base;
    const std::filesystem::path album = std::filesystem::path(saver->picturesDir()) / kAlbum;
    std::error_code ec;
    if (!std::filesystem::exists(album / (base + ".png"), ec)) return base;
    for (int n = 2;; ++n) {
        std::string name = base + "_" + std::to_string(n);
        if (!std::filesystem::exists(album / (name + ".png"), ec)) return name;
    }
}

Task ChallengeCameraManager::CaptureAndSave() {
    for (auto* o : gameObjectsPictureDisable) setShown(o, false);
    co_await wait::endOfFrame();

    const int w = engine().screen.width, h = engine().screen.height;
    photo_.reinitialize(w, h, PictureFormat::RGB24);
    auto* saver = engine().service<GallerySaver>();
    if (!ScreenCapture::readPixels(engine(), 0, 0, w, h, photo_, 0, 0)) {
        Log::error("ChallengeCameraManager: the screen could not be read; no photo");
    } else if (!saver) {
        Log::error("ChallengeCameraManager: no gallery to save the photo in");
    } else {
        const std::string name = freePhotoName(photoName(localTime()));
        const GalleryPermission permission =
            saver->saveImageToGallery(photo_, kAlbum, name, [&](bool saved, const std::string& file) {
                if (saved)
                    lastPhotoFile_ = file;
                else
                    Log::error("ChallengeCameraManager: the photo " + name + " was not saved");
            });
        Log::info(std::string("Permission result: ") + galleryPermissionName(permission));
    }

    co_await wait::endOfFrame();
    for (auto* o : gameObjectsPictureDisable) setShown(o, true);
}

}  // namespace pl
