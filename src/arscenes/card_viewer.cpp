#include "arscenes/card_viewer.h"

#include <algorithm>

#include "arscenes/delayable_set_active.h"
#include "content/course_selection.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

bool CardViewer::prepareScene() {
    if (progressBar) progressBar->setActive(true);
    if (progressImage) progressImage->fillAmount = 0;
    if (arObject) arObject->setActive(false);
    scanComplete = false;

    patternTexture = chooseCard();
    if (!patternTexture) {
        // Nothing valid to look for: no detector, no camera, so nothing can be found.
        patternDetector.reset();
        return false;
    }
    trainPattern(*patternTexture);
    scannedStep_ = selectedStep();
    scannedUnit_ = selectedUnit();
    return true;
}

PictureRef CardViewer::chooseCard() const {
    const DatabaseStepLevel* step = DatabaseStepLevel::instance;
    const std::vector<PictureRef>* list = nullptr;
    int index = -1;
    std::string what;
    if (cameraUnlock) {
        auto* selection = engine().service<CameraItemSelection>();
        index = selection ? selection->selectedItemUnit() : -1;
        what = "camera item " + std::to_string(index);
        if (step) list = &step->cameraUnlockImages;
    } else {
        const int unit = selectedUnit();
        index = unit - 1;
        what = "unit " + std::to_string(unit);
        if (step) list = &step->cardImages;
    }
    if (!list) {
        Log::error("WebcamAR: no step record to take the card of " + what + " from");
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(list->size()) || !(*list)[index] || (*list)[index]->empty()) {
        Log::error("WebcamAR: no card picture for " + what + "; nothing is scanned");
        return nullptr;
    }
    return (*list)[index];
}

bool CardViewer::skipSearch() {
    if (!scanComplete) return false;
    if (arObject && arObject->activeInHierarchy()) arObject->setActive(false);
    return true;
}

void CardViewer::onHit() {
    matchMinimum = std::min(matchMinimum + 4, 50);
    if (shouldMoveARCamera) {
        placeARContent();
        return;
    }
    if (hideHandle_) {
        stopTask(hideHandle_);
        hideHandle_ = {};
    }
    placeARContent();
    showARObject(true);

    if (!progressImage) return;
    progressImage->fillAmount += progressRate * engine().deltaTime();
    if (progressImage->fillAmount >= 1.0f) {
        scanComplete = true;
        if (!cameraUnlock && unitCardScans) unitCardScans->unitCardScanned(scannedStep_, scannedUnit_);
        if (progressDoneEvent.listenerCount() > 0) progressDoneEvent.invoke();
    }
}

void CardViewer::onMiss() {
    matchMinimum = std::max(matchMinimum - 2, 8);
    if (!hideHandle_) hideHandle_ = startTask(hideARObjectTask(1.0f));
}

Task CardViewer::hideARObjectTask(float time) {
    co_await wait::seconds(time);
    if (progressImage) progressImage->fillAmount = 0;
    showARObject(false);
}

void CardViewer::showARObject(bool show) {
    if (!arObject) return;
    if (auto* d = arObject->get<DelayableSetActive>())
        d->setActive(show, 0);
    else
        arObject->setActive(show);
}

void CardViewer::disableWebcam() {
    if (frameSource) frameSource->dispose();
}

}  // namespace pl
