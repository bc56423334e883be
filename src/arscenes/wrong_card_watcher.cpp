#include "arscenes/wrong_card_watcher.h"

#include <algorithm>

#include "arscenes/camera_scene.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void WrongCardWatcher::onEnabled() {
    // At the first frame: the viewer arms its scan (and takes the step record) when enabled too,
    // maybe after this.
    collectPending_ = true;
    lastSeen_ = -1;
    answered_ = -1;
    nextSearchAt_ = 0;
    sweeping_ = false;
}

void WrongCardWatcher::collectCards() {
    std::vector<Card> cards;
    if (const DatabaseStepLevel* step = viewer ? viewer->stepRecord() : nullptr) {
        for (size_t i = 0; i < step->cardImages.size(); ++i)
            cards.push_back({CardKind::Unit, static_cast<int>(i) + 1, step->cardImages[i]});
        for (size_t i = 0; i < step->cameraUnlockImages.size(); ++i)
            cards.push_back({CardKind::Camera, static_cast<int>(i) + 1, step->cameraUnlockImages[i]});
    }
    const bool same = cards.size() == cards_.size() &&
                      std::equal(cards.begin(), cards.end(), cards_.begin(),
                                 [](const Card& a, const Card& b) { return a.picture == b.picture; });
    if (same) return;  // trained for this step already
    cards_ = std::move(cards);
    patterns_.clear();
    trained_ = false;
    detector_ = std::make_unique<PatternDetector>(nullptr, nullptr, nullptr, true, false);
}

void WrongCardWatcher::trainNext() {
    const size_t i = patterns_.size();
    Pattern pattern;
    pattern.index = static_cast<int>(i);
    if (cards_[i].picture && !cards_[i].picture->empty()) {
        cv::Mat prepared;
        prepareReferenceMat(*cards_[i].picture, prepared);
        detector_->buildPatternFromImage(prepared, pattern);
    }
    patterns_.push_back(std::move(pattern));
    if (patterns_.size() < cards_.size()) return;
    detector_->multiPatternTrain(patterns_);
    trained_ = true;
}

void WrongCardWatcher::onFrame() {
    if (!viewer) return;
    if (collectPending_) {
        collectPending_ = false;
        collectCards();
    }
    if (!detector_ || cards_.empty()) return;
    if (!trained_) {
        trainNext();
        return;
    }
    CameraFrameSource* source = viewer->frameSource;
    // Complete, no camera, or the wanted card in view: nothing to say.
    if (viewer->scanComplete || !source || !source->isPlaying() ||
        (viewer->arObject && viewer->arObject->activeInHierarchy())) {
        sweeping_ = false;
        return;
    }
    const bool newPicture = source->didUpdateThisFrame();
    newPicturesInARow_ = newPicture ? newPicturesInARow_ + 1 : 0;
    const double now = engine().timeExact();
    if (!sweeping_) {
        if (!newPicture || now < nextSearchAt_) return;
        // The picture is kept (its grey: a quarter of its bytes) for the steps that follow.
        nextSearchAt_ = now + 1.0 / std::max(searchesPerSecond, 0.1f);
        PatternDetector::getGray(source->getMat(), gray_);
        sweeping_ = true;
        nextCard_ = -1;
        ++searches_;
        return;
    }
    // A camera that fills every frame leaves no quiet one: then any frame takes a step.
    if (newPicture && newPicturesInARow_ < 2) return;
    if (sweepStep() && newPicture) ++stepsOnNewPictures_;
}

bool WrongCardWatcher::sweepStep() try {
    if (nextCard_ < 0) {
        nextCard_ = 0;
        if (!detector_->extractFeatures(gray_, keypoints_, descriptors_)) sweeping_ = false;
        return true;
    }
    const int last = std::min(nextCard_ + std::max(cardsPerStep, 1), static_cast<int>(patterns_.size()));
    for (; nextCard_ < last; ++nextCard_) {
        detector_->getMatchesMultiPattern(descriptors_, matches_, nextCard_);
        if (!PatternDetector::refineMatchesWithHomography(
                keypoints_, patterns_[static_cast<size_t>(nextCard_)].keypoints,
                detector_->homographyReprojectionThreshold, matches_, homography_, minMatchCount))
            continue;
        // The first card that passes is the one in view, as a search of them all finds it.
        sweeping_ = false;
        saw(nextCard_);
        return true;
    }
    if (nextCard_ >= static_cast<int>(patterns_.size())) sweeping_ = false;
    return true;
} catch (const cv::Exception&) {
    // A picture OpenCV cannot work with is a sweep that found nothing.
    sweeping_ = false;
    return true;
}

void WrongCardWatcher::saw(int index) {
    if (index < 0 || index >= static_cast<int>(cards_.size())) return;
    const Card& card = cards_[static_cast<size_t>(index)];
    if (card.picture == viewer->patternTexture) return;
    const double now = engine().timeExact();
    const bool twice = index == lastSeen_ && now - lastSeenAt_ <= sightingSeconds;
    lastSeen_ = index;
    lastSeenAt_ = now;
    if (!twice || (index == answered_ && now - answeredAt_ < againSeconds)) return;
    answered_ = index;
    answeredAt_ = now;
    Log::info(std::string("WrongCardWatcher: the ") + (card.kind == CardKind::Camera ? "camera card" : "card") +
              " for unit " + std::to_string(card.unit) + " is in view");
    if (onWrongCard) onWrongCard(card.kind, card.unit);
}

}  // namespace pl
