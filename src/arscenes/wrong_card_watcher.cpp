#include "arscenes/wrong_card_watcher.h"

#include "arscenes/camera_scene.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void WrongCardWatcher::onEnabled() {
    collectCards();
    lastSeen_ = -1;
    answered_ = -1;
    nextSearchAt_ = 0;
}

void WrongCardWatcher::collectCards() {
    std::vector<Card> cards;
    if (const DatabaseStepLevel* step = DatabaseStepLevel::Instance) {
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
    detector_->MultiPatternTrain(patterns_);
    trained_ = true;
}

void WrongCardWatcher::onFrame() {
    if (!viewer || !detector_ || cards_.empty()) return;
    if (!trained_) {
        trainNext();
        return;
    }
    CameraFrameSource* source = viewer->frameSource;
    if (viewer->bAnalyizeCompete || !source || !source->isPlaying() || !source->didUpdateThisFrame()) return;
    // The wanted card in view: nothing to say, and the scan has the picture to itself.
    if (viewer->ARObject && viewer->ARObject->activeInHierarchy()) return;
    const double now = engine().timeExact();
    if (now < nextSearchAt_) return;
    nextSearchAt_ = now + 1.0 / std::max(searchesPerSecond, 0.1f);
    ++searches_;
    int index = -1;
    if (detector_->findMultiPattern(source->getMat(), info_, index, minMatchCount)) saw(index);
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
