/*
 * Arms the search for one card and turns its hits and misses into what the child sees.
 * prepareScene() picks the card, trains it and notes whose scan it is; from then on onHit() shows
 * the object and fills the bar, while onMiss() starts a delayed hide that also empties it. Both
 * also move iPatternMinCheck, which minMatchCount() hands out as the matches needed. A full bar
 * sets bAnalyizeCompete, and skipSearch() answers true until prepareScene() clears it.
 */
#include "arscenes/webcam_ar.h"

#include <algorithm>

#include "arscenes/delayable_set_active.h"
#include "content/course_selection.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

bool WebcamAR::prepareScene() {
    if (goProgress) goProgress->setActive(true);
    if (imageProgress) imageProgress->fillAmount = 0;
    if (ARObject) ARObject->setActive(false);
    bAnalyizeCompete = false;

    patternTexture = chooseCard();
    if (!patternTexture) {
        // Nothing valid to look for: no detector, no camera, so nothing can be found.
        patternDetector.reset();
        return false;
    }
    trainPattern(*patternTexture);
    // Noted while arming, so a finished scan is reported for the card that was trained even if the
    // selection has moved on since.
    scannedStep_ = selectedStep();
    scannedUnit_ = selectedUnit();
    return true;
}

PictureRef WebcamAR::chooseCard() const {
    const DatabaseStepLevel* step = DatabaseStepLevel::Instance;
    const std::vector<PictureRef>* list = nullptr;
    int index = -1;
    std::string what;
    if (bCameraUnlock) {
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
    // An index of -1, from a missing selection service or from unit 0, is refused here too.
    if (index < 0 || index >= static_cast<int>(list->size()) || !(*list)[index] || (*list)[index]->empty()) {
        Log::error("WebcamAR: no card picture for " + what + "; nothing is scanned");
        return nullptr;
    }
    return (*list)[index];
}

bool WebcamAR::skipSearch() {
    if (!bAnalyizeCompete) return false;
    if (ARObject && ARObject->activeInHierarchy()) ARObject->setActive(false);
    return true;
}

void WebcamAR::onHit() {
    // A hit asks more of the next picture and a miss less, within 8 to 50: from 20, a hit gives 24
    // and a miss after it 22.
    iPatternMinCheck = std::min(iPatternMinCheck + 4, 50);
    if (shouldMoveARCamera) {
        placeARContent();
        return;
    }
    // A hide still waiting from an earlier miss would otherwise empty the bar and hide the object
    // with the card back in view.
    if (coroutineHide_) {
        stopTask(coroutineHide_);
        coroutineHide_ = {};
    }
    placeARContent();
    showARObject(true);

    if (!imageProgress) return;
    // At a power of 0.5 the frame times of the hits must add up to 2 seconds to fill the bar.
    imageProgress->fillAmount += fProgressPower * engine().deltaTime();
    if (imageProgress->fillAmount >= 1.0f) {
        bAnalyizeCompete = true;
        if (!bCameraUnlock && unitCardScans) unitCardScans->unitCardScanned(scannedStep_, scannedUnit_);
        if (progressDoneEvent.listenerCount() > 0) progressDoneEvent.invoke();
    }
}

void WebcamAR::onMiss() {
    iPatternMinCheck = std::max(iPatternMinCheck - 2, 8);
    // While a hide is held, further misses neither restart its second nor add another.
    if (!coroutineHide_) coroutineHide_ = startTask(iARObjectDisable(1.0f));
}

Task WebcamAR::iARObjectDisable(float fTime) {
    co_await wait::seconds(fTime);
    if (imageProgress) imageProgress->fillAmount = 0;
    showARObject(false);
}

void WebcamAR::showARObject(bool show) {
    if (!ARObject) return;
    if (auto* d = ARObject->get<DelayableSetActive>())
        d->SetActive(show, 0);
    else
        ARObject->setActive(show);
}

void WebcamAR::WebCamDisable() {
    if (frameSource) frameSource->dispose();
}

}  // namespace pl
