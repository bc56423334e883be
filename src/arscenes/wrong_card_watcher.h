#pragma once
// Beside a card scan, looks for the step's other cards (unit cards and camera cards) so that a
// child holding the wrong one can be told which card it holds. It has a detector of its own
// trained with all of them and searches only a few camera pictures a second, and none while the
// wanted card is in view, so the scan's own search keeps every picture and its pace.
#include <functional>
#include <memory>
#include <vector>

#include "arscenes/webcam_ar.h"
#include "content/guide_lines.h"
#include "platform/core/object.h"
#include "recognition/pattern.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_tracking_info.h"

namespace pl {

class WrongCardWatcher : public Behaviour {
public:
    WebcamAR* viewer = nullptr;
    float searchesPerSecond = 5;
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
    long searches() const { return searches_; }

private:
    struct Card {
        CardKind kind;
        int unit;
        PictureRef picture;
    };
    void collectCards();
    void trainNext();
    void saw(int index);

    std::vector<Card> cards_;
    std::vector<Pattern> patterns_;
    std::unique_ptr<PatternDetector> detector_;
    PatternTrackingInfo info_;
    bool trained_ = false;
    long searches_ = 0;
    double nextSearchAt_ = 0;
    int lastSeen_ = -1;
    double lastSeenAt_ = -1e9;
    int answered_ = -1;
    double answeredAt_ = -1e9;
};

}  // namespace pl
