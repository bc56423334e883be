#pragma once
// Beside a card scan, looks for the step's other cards (unit cards and camera cards) so that a
// child holding the wrong one can be told which card it holds. It has a detector of its own
// trained with all of them and sweeps only a few camera pictures a second, none while the wanted
// card is in view. A sweep is cut into small steps, one an engine frame (the picture's features,
// then a few cards at a time), taken on frames that bring no new camera picture whenever the
// camera leaves such frames: the scan's own search keeps every picture, and its frames.
#include <functional>
#include <memory>
#include <vector>

#include "arscenes/card_viewer.h"
#include "content/guide_lines.h"
#include "platform/core/object.h"
#include "recognition/pattern.h"
#include "recognition/pattern_detector.h"

namespace pl {

class WrongCardWatcher : public Behaviour {
public:
    CardViewer* viewer = nullptr;
    float searchesPerSecond = 5;
    int cardsPerStep = 5;
    int minMatchCount = 14;
    // A card seen twice within this many seconds is answered...
    float sightingSeconds = 1.5f;
    // ...and the same card again only after this many.
    float againSeconds = 10;
    std::function<void(CardKind kind, int unit)> onWrongCard;

    void onEnabled() override;
    void onFrame() override;

    // Every card of the step is trained (one a frame, so opening the scan does not stall).
    bool ready() const { return trained_; }
    // Sweeps begun, and steps of them taken on frames that brought a new camera picture.
    long searches() const { return searches_; }
    long stepsOnNewPictures() const { return stepsOnNewPictures_; }

private:
    struct Card {
        CardKind kind;
        int unit;
        PictureRef picture;
    };
    void collectCards();
    void trainNext();
    // One step of the sweep under way; false when there was none to take.
    bool sweepStep();
    void saw(int index);

    std::vector<Card> cards_;
    std::vector<Pattern> patterns_;
    std::unique_ptr<PatternDetector> detector_;
    bool trained_ = false;
    bool collectPending_ = false;
    // The sweep: the picture it looks at, its features, the next card to match (-1: features
    // still to find; past the last: no sweep under way).
    cv::Mat gray_;
    std::vector<cv::KeyPoint> keypoints_;
    cv::Mat descriptors_;
    std::vector<cv::DMatch> matches_;
    cv::Mat homography_;
    int nextCard_ = 0;
    bool sweeping_ = false;
    int newPicturesInARow_ = 0;
    long searches_ = 0;
    long stepsOnNewPictures_ = 0;
    double nextSearchAt_ = 0;
    int lastSeen_ = -1;
    double lastSeenAt_ = -1e9;
    int answered_ = -1;
    double answeredAt_ = -1e9;
};

}  // namespace pl
