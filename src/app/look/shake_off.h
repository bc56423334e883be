#pragma once
// A wrong answer shakes before it goes. The quiz hides a tapped bubble at once; a look-alike
// takes its place, shakes its head (left, right, left) and fades.
#include <functional>

#include "platform/core/object.h"
#include "platform/core/task.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/ui_text.h"

namespace pl::look {

class ShakeOff : public Behaviour {
public:
    UIImage* image = nullptr;  // the look-alike's picture
    UIImage* inner = nullptr;  // its word picture
    UIText* text = nullptr;    // its word
    float seconds = 0.4f;
    float amplitude = 16;

    // Takes the look of the control (its image, its first child picture and text) and shakes.
    void Play(GameObject& like);
    bool playing() const { return static_cast<bool>(shakeHandle_); }

    void onDisabled() override { shakeHandle_ = {}; }

private:
    Task shakeTask(Vec3 at);
    TaskHandle shakeHandle_;
};

// On a bubble: when a press on it ends in its hiding and the answer was wrong, the shake plays.
class WrongShake : public Behaviour, public PressObserver {
public:
    std::function<bool(GameObject& bubble)> isRight;  // asked as the finger lifts, before the tap is handled
    ShakeOff* shake = nullptr;

    void onPressStarted() override { armed_ = false; }
    void onPressEnded() override;
    void onFrame() override { armed_ = false; }  // still here a frame later: nothing was hidden
    void onDisabled() override;

private:
    bool armed_ = false;
};

}  // namespace pl::look
