/*
 * Arms a scan for the selected card and turns each frame's hit or miss into progress. prepareScene
 * picks and trains the card; after that, hits place the AR object and fill the bar, while misses
 * start a delayed hide that empties it. Once the bar is full, scanComplete makes skipSearch end
 * the searching until prepareScene clears it.
 */
#include "arscenes/card_viewer.h"

#include <algorithm>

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
    // Kept from arming time, so a finished scan reports the card that was trained even if the
    // selection changes meanwhile.
    scannedStep_ = selectedStep();
    scannedUnit_ = selectedUnit();
    return true;
}

PictureRef CardViewer::chooseCard() {
    // Looked up each time the scan is armed: a step change replaces the record.
    step_ = DatabaseStepLevel::instance;
    const DatabaseStepLevel* step = step_;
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
    // Numbers count from 1 while indexes count from 0: unit 3 gives index 2 and number 3, and a
    // missing selection (-1) gives 0. It is set before the checks below, so it holds even when no
    // card is found.
    wantedNumber_ = index >= 0 ? index + 1 : 0;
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

void CardViewer::onHit(const cv::Mat&) {
    // Each hit asks for more matches and each miss for fewer, between 8 and 50: from 20, a hit
    // gives 24 and a following miss 22.
    matchMinimum = std::min(matchMinimum + 4, 50);
    // In this mode the bar never fills, so the scan does not complete.
    if (shouldMoveARCamera) {
        placeARContent();
        return;
    }
    cancelHide();
    placeARContent();
    showARObject(true);

    if (!progressImage) return;
    // Scaled by frame time: at the default rate of 0.5, two seconds of hits fill the bar.
    progressImage->fillAmount += progressRate * engine().deltaTime();
    if (progressImage->fillAmount >= 1.0f) {
        scanComplete = true;
        if (!cameraUnlock && unitCardScans) unitCardScans->unitCardScanned(scannedStep_, scannedUnit_);
        if (progressDoneEvent.listenerCount() > 0) progressDoneEvent.invoke();
    }
}

void CardViewer::onMiss() {
    matchMinimum = std::max(matchMinimum - 2, 8);
    // A hit within this second cancels the hide, so a brief loss keeps the progress.
    hideLater(1.0f);
}

void CardViewer::onHidden() {
    if (progressImage) progressImage->fillAmount = 0;
}

void CardViewer::disableWebcam() {
    if (frameSource) frameSource->dispose();
}

}  // namespace pl
