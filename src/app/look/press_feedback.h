#pragma once
// The pressed look of a control: while a finger is on it, it shrinks a little and its image
// darkens; let go, it springs back. A quick tap still shows the pressed look for a moment.
#include "platform/core/object.h"
#include "platform/core/task.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"

namespace pl::look {

class PressFeedback : public Behaviour, public PressObserver {
public:
    PL_COPYABLE(PressFeedback)

    UIImage* image = nullptr;  // the one on this object when not set
    float pressedScale = 0.92f;
    float downSeconds = 0.05f;    // the shrink
    float shortestPress = 0.1f;   // held at least this long before springing back
    float springSeconds = 0.15f;  // the way back, over 1 and back to rest

    bool pressed() const { return pressed_; }

    void onCreated() override;
    void onDisabled() override;
    void onPressStarted() override;
    void onPressEnded() override;
    void remapReferences(const RefMap& map) override { map.apply(image); }

private:
    Task pressTask();
    Task releaseTask();
    // The look's factor on the scale: relative, so a scale set by the control's own behaviour
    // while pressed (a flip) is kept.
    void setFactor(float f);
    void rest();

    TaskHandle feedbackHandle_;
    float factor_ = 1;
    Vec3 base_{1, 1, 1};  // the scale at rest
    Color restColor_ = Color::white();
    Color shadeColor_ = Color::white();
    bool pressed_ = false;  // the finger is down
    bool shaded_ = false;
    float pressStart_ = 0;
};

}  // namespace pl::look
