#pragma once
// What stands on a scanned card: the course character, upright and facing the viewer whatever
// the card's tilt, with its feet and a soft shadow on the card, idling (its frame loop and a
// small bob) and popping up each time the card is found again. It lives on the AR object, whose
// placement on the card carries it; everything here is in the card's own space (the unit
// square, x right, y down the card), so it stays on the card as the card moves.
#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/render/camera.h"

namespace pl {

class CardCharacter : public Behaviour {
public:
    PL_COPYABLE(CardCharacter)

    // The frames to loop, asked for each time the object shows (the selection may have changed).
    std::function<std::vector<PictureRef>()> frames;
    // The camera that films the AR object: the character turns to face it.
    Camera* viewCamera = nullptr;
    // Where the feet stand on the card, and the character's height against the card's height as
    // seen from the camera.
    Vec2 feet{0, 0.3f};
    float height = 0.62f;
    float framesPerSecond = 4;
    float bobSeconds = 1.4f;
    float bobHeight = 0.05f;  // of the character's height
    float popSeconds = 0.3f;

    void onCreated() override;
    void onEnabled() override;
    void onFrame() override;
    void remapReferences(const RefMap& map) override {
        map.apply(figure_);
        map.apply(shadow_);
    }

    GameObject* figure() const { return figure_; }
    GameObject* shadow() const { return shadow_; }
    // 0 when hidden, growing past 1 and settling on 1 over popSeconds after the card is found.
    float popScale() const;

private:
    void place();

    GameObject* figure_ = nullptr;
    GameObject* shadow_ = nullptr;
    std::vector<PictureRef> frames_;
    float shownFor_ = 0;
};

}  // namespace pl
