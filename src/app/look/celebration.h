#pragma once
// A burst of stars and confetti with the "correct" sound: when a unit opens, when the quiz
// ends. It starts when its condition turns true (once per turn).
#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/task.h"
#include "platform/ui/graphics.h"

namespace pl::look {

class Celebration : public Behaviour {
public:
    // Checked every frame; a burst on each change from false to true.
    std::function<bool()> when;
    Vec2 from{0, 0};  // canvas units from the centre of this object
    int pieces = 28;
    float seconds = 1.4f;
    bool playSound = true;

    void burst();
    bool bursting() const { return static_cast<bool>(burstHandle_); }
    // The pieces shown now (for tests).
    int shownPieces() const;

    void onFrame() override;
    void onDisabled() override;

private:
    struct Piece {
        UIImage* image = nullptr;
        Vec2 velocity;
        float spin = 0;  // degrees a second
    };
    Task burstTask();
    void makePieces();

    std::vector<Piece> pieces_;
    TaskHandle burstHandle_;
    bool was_ = false;
};

}  // namespace pl::look
