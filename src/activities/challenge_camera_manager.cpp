/*
 * Runs the photo screen from start to teardown. startUp() makes the step's item record, opens the
 * front camera, turns to the selected unit's page and has itemSetting() fill the slots. A tap on
 * an unlocked item lays a picture or the posing character over the live view; a tap on a locked
 * one closes the camera and leads through a popup to the card scan, after which completeUnlock()
 * or the cancel handler reopens it through endUnlock(). webCamTexture is null while no camera is
 * held, and unlockShown_ marks an unlock not yet saved.
 */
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

void click() { playInterfaceSound(SoundData::ButtonClick); }
// An index outside the list gives a default-constructed value instead of a read past the end, so a
// list shorter than the unit count needs no check by the caller.
template <class List>
auto entry(const List& list, int i) -> typename List::value_type {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : typename List::value_type{};
}

}  // namespace

ChallengeCameraManager::ChallengeCameraManager() = default;
ChallengeCameraManager::~ChallengeCameraManager() = default;

std::string ChallengeCameraManager::photoName(const std::tm& t) {
    char b[40];
    // tm counts years from 1900 and months from 0: year 124, month 2, day 5 at 9:07:03 gives
    // 2024-03-05_9:07:03.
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

void ChallengeCameraManager::onStarted() { startTask(startUp()); }

void ChallengeCameraManager::onFrame() {
    // Read anew each frame because openCamera() replaces the camera object; with none open the
    // image keeps its last picture.
    if (webcamImage && webCamTexture) webcamImage->texture = webCamTexture->picture();
}

void ChallengeCameraManager::onDestroyed() {
    releaseCamera();
    releaseInstance(this);
    // Withdrawn only while this object is still the registered one, so a successor that registered
    // first is not wiped out.
    if (engine().service<CameraItemSelection>() == this) engine().provide<CameraItemSelection>(nullptr);
}

Task ChallengeCameraManager::startUp() {
    step_ = DatabaseStepLevel::instance;
    if (!hasCourseSelection() || !step_) {
        engine().loadScene("Intro");
        co_return;
    }
    setShown(loading, true);

    const int step = selectedStep();
    auto* loader = engine().service<AssetLoader>();
    // The scene's own record: made here, it goes with the scene.
    items_ = loader ? createARCamera(engine(), *loader, step) : nullptr;
    if (!items_) {
        Log::error("ChallengeCameraManager: no camera items for step " + std::to_string(step));
        engine().loadScene("Intro");
        co_return;
    }

    backCamDeviceName.clear();
    for (const auto& d : LiveCamera::devices())
        if (d.isFrontFacing && frontFaceCamDeviceName.empty()) frontFaceCamDeviceName = d.name;
    openCamera(frontFaceCamDeviceName);
    if (webcamImage) webcamImage->transform().localScale = {-1, 1, 1};

    // A unit outside 1..10 (none selected) still opens a page that exists.
    const int unit = selectedUnit();
    // Two units share a page: units 7 and 8 give page 3, and unit 13 would give 6, which the clamp
    // brings down to 4.
    const int page = unit >= 1 ? (unit - 1) / 2 : 0;
    cameraItemPage = std::clamp(page, 0, kPages - 1);
    cameraItemIndex = cameraItemPage * 2;
    itemSetting();

    if (auto* sounds = interfaceSounds()) sounds->playCameraMusic();
    setShown(loading, false);
}

void ChallengeCameraManager::openCamera(const std::string& deviceName) {
    releaseCamera();
    webCamTexture = std::make_unique<LiveCamera>(deviceName);
    webCamTexture->play();
    if (webcamImage) webcamImage->texture = webCamTexture->picture();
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

// Missing progress, or an index beyond the saved flags, counts as locked.
bool ChallengeCameraManager::itemUnlocked(int unitIndex) const {
    auto* flags = cameraFlags();
    return flags && unitIndex >= 0 && unitIndex < static_cast<int>(flags->size()) && (*flags)[unitIndex];
}

// Expects cameraItemIndex to be the page's first unit, cameraItemPage * 2, and leaves it one
// higher once there are two slots or more, so callers reset it before each call.
void ChallengeCameraManager::itemSetting() {
    setShown(prevImage, cameraItemPage > 0);
    setShown(nextImage, cameraItemPage < kPages - 1);
    const auto* items = items_;
    for (size_t s = 0; s < cameraItems.size(); ++s) {
        const CameraItem& slot = cameraItems[s];
        if (slot.itemImage && items)
            slot.itemImage->sprite = s % 2 ? entry(items->selectCharacterSprite, cameraItemIndex)
                                           : entry(items->spritesSelectRealImage, cameraItemIndex);
        const bool unlocked = itemUnlocked(cameraItemIndex);
        if (slot.buttonImage) slot.buttonImage->sprite = unlocked ? unlockSprite : lockSprite;
        if (slot.lockImage) slot.lockImage->gameObject().setActive(!unlocked);
        // Slots 0 and 1 belong to one unit, 2 and 3 to the next: on page 2 the first pair reads
        // index 4, the second index 5.
        if (s == 1) ++cameraItemIndex;
    }
}

void ChallengeCameraManager::onPrevItemPagePressed() {
    click();
    if (cameraItemPage <= 0) return;
    --cameraItemPage;
    cameraItemIndex = cameraItemPage * 2;
    itemSetting();
}

void ChallengeCameraManager::onNextItemPagePressed() {
    click();
    if (cameraItemPage >= kPages - 1) return;
    ++cameraItemPage;
    cameraItemIndex = cameraItemPage * 2;
    itemSetting();
}

void ChallengeCameraManager::onShowItemPressed() {
    showItems = !showItems;
    if (selectItemImage) selectItemImage->transform().localScale = showItems ? Vec3{1, -1, 1} : Vec3{1, 1, 1};
    // The running movement is stopped first, or two tasks would push the panel in opposite
    // directions; the new one carries on from where the panel stands.
    stopTask(showItemHandle);
    showItemHandle = startTask(showClickItemTask());
    // A panel already where it is going ends the movement inside the start: no handle to keep.
    if (!engine().tasks().isRunning(showItemHandle)) showItemHandle = {};
}

// The direction is fixed when the task starts, so a change of showItems takes effect only through
// a new task. movePower must be positive for the panel to reach its destination.
Task ChallengeCameraManager::showClickItemTask() {
    const bool opening = showItems;
    const float step = opening ? movePower : -movePower;
    const float destination = opening ? panelOpenY : panelClosedY;
    while (selectItemFrameRect) {
        Vec3& p = selectItemFrameRect->transform().localPosition;
        // Going past the end counts as arriving, and the position is then set exactly. From -36 to
        // 76 at 2 a frame takes 56 steps; at 5 a frame the 23rd lands on 79 and is put back to 76.
        if ((opening && p.y >= destination) || (!opening && p.y <= destination)) {
            p.x = 0;
            p.y = destination;
            break;
        }
        p.y += step;
        co_await wait::frame();
    }
    showItemHandle = {};
}

void ChallengeCameraManager::onSelectItemPressed(int selectIdx) {
    cameraItemIndex = cameraItemPage * 2;
    // selectIdx runs over the page's slots, two to a unit: slot 3 on page 1 gives 2 + 1 = 3, the
    // zero-based index used for flags, pictures and poses.
    selectItemUnit = cameraItemPage * 2 + selectIdx / 2;
    setShown(characterImage, false);
    setShown(photoImage, false);

    if (!itemUnlocked(selectItemUnit)) {
        setShown(webcamImage, false);
        for (auto* o : gameObjectsUnlockDisable) setShown(o, false);
        // Only an open camera is remembered: a second locked tap keeps the camera to return to.
        if (webCamTexture) {
            lastCamDeviceName = webCamTexture->deviceName();
            releaseCamera();
        }
        popup.setMessage(popup.scanMessageSprite);
        popup.setActive(true, [this] {
            popup.setActive(false, nullptr);
            setShown(unlock, true);
        });
        return;
    }

    const auto* items = items_;
    if (selectIdx == 0 || selectIdx == 2) {
        if (photoImage) {
            const bool flip = items && selectItemUnit >= 0 && selectItemUnit < static_cast<int>(items->flipX.size()) &&
                              items->flipX[selectItemUnit];
            photoImage->transform().localScale = flip ? Vec3{-1, 1, 1} : Vec3{1, 1, 1};
            photoImage->sprite = items ? entry(items->spritesPicture, selectItemUnit) : nullptr;
        }
        setShown(photoImage, true);
    } else {
        if (auto* character = step_ ? step_->stepCharacter : nullptr)
            character->doAnimation(selectItemUnit);
        else
            Log::error("ChallengeCameraManager: no step character to pose");
        setShown(characterImage, true);
    }
    onShowItemPressed();
}

void ChallengeCameraManager::progressDoneCameraCardUnlock() {
    popup.setMessage(popup.scanCompleteMessageSprite);
    // Set before the popup opens and cleared by saving or cancelling; in between, onQuitting()
    // stores the unlock itself.
    unlockShown_ = true;
    popup.setActive(true, [this] { completeUnlock(); });
}

// Unlocks the item of the last tap, held in selectItemUnit, by writing through the pointer
// cameraFlags() returns; saveProgress() must come after that write.
void ChallengeCameraManager::saveItemUnlock() {
    unlockShown_ = false;
    if (auto* flags = cameraFlags(); flags && selectItemUnit >= 0 && selectItemUnit < static_cast<int>(flags->size()))
        (*flags)[selectItemUnit] = true;
    else
        Log::error("ChallengeCameraManager: no progress entry for camera item " + std::to_string(selectItemUnit));
    if (auto* progress = engine().service<CourseProgress>()) progress->saveProgress();
}

void ChallengeCameraManager::onQuitting() {
    if (unlockShown_) saveItemUnlock();
}

// The order matters: the card view's webcam goes off before endUnlock() opens the live camera, and
// the flag is saved before endUnlock() has itemSetting() redraw the slots from it.
void ChallengeCameraManager::completeUnlock() {
    if (webcamAR) webcamAR->disableWebcam();
    setShown(unlock, false);
    saveItemUnlock();
    popup.setActive(false, nullptr);
    endUnlock();
}

void ChallengeCameraManager::onUnlockCancelPressed() {
    // Without this, quitting later would store an unlock that was called off.
    unlockShown_ = false;
    if (webcamAR) webcamAR->disableWebcam();
    setShown(unlock, false);
    endUnlock();
}

// Shared way back from the scan. The camera that was open at the locked tap returns, so the live
// picture's mirroring needs no change.
void ChallengeCameraManager::endUnlock() {
    openCamera(lastCamDeviceName);
    setShown(webcamImage, true);
    cameraItemIndex = cameraItemPage * 2;
    itemSetting();
    for (auto* o : gameObjectsUnlockDisable) setShown(o, true);
}

void ChallengeCameraManager::onOkPressed() { popup.onOkClicked(); }

void ChallengeCameraManager::onSwitchCameraPressed() {
    if (!webCamTexture || !webCamTexture->isPlaying()) return;
    const bool onFront = webCamTexture->deviceName() == frontFaceCamDeviceName;
    const std::string next = onFront ? backCamDeviceName : frontFaceCamDeviceName;
    openCamera(next);
    if (webcamImage) webcamImage->transform().localScale = onFront ? Vec3{1, 1, 1} : Vec3{-1, 1, 1};
}

void ChallengeCameraManager::onBGMPressed() {
    bgmMuted = !bgmMuted;
    if (bgmButtonImage) bgmButtonImage->sprite = bgmMuted ? muteBGMSprite : normalBGMSprite;
    auto* sounds = interfaceSounds();
    if (!sounds) return;
    if (bgmMuted)
        sounds->stopMusic();
    else
        sounds->playCameraMusic();
}

void ChallengeCameraManager::onTakePhotoPressed() {
    click();
    startTask(captureAndSave());
}

std::string ChallengeCameraManager::freePhotoName(const std::string& base) const {
    auto* saver = engine().service<GallerySaver>();
    if (!saver || saver->picturesDir().empty()) return base;
    const std::filesystem::path album = std::filesystem::path(saver->picturesDir()) / kAlbum;
    // With the error code overload a failed lookup does not throw but reports false, so the name
    // is taken as free.
    std::error_code ec;
    if (!std::filesystem::exists(album / (base + ".png"), ec)) return base;
    // Numbering starts at 2 because the plain name is the first: base, base_2, base_3.
    for (int n = 2;; ++n) {
        std::string name = base + "_" + std::to_string(n);
        if (!std::filesystem::exists(album / (name + ".png"), ec)) return name;
    }
}

Task ChallengeCameraManager::captureAndSave() {
    for (auto* o : gameObjectsPictureDisable) setShown(o, false);
    // Waits for a frame drawn without the controls, as the capture reads the screen itself.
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
    // Failed captures come through here as well, so the controls return in each case.
    for (auto* o : gameObjectsPictureDisable) setShown(o, true);
}

}  // namespace pl
