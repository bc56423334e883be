#pragma once
// Press handling: a component that handles presses derives from PressHandler as well.
// A press goes to the topmost visible raycast target under it and then to the nearest
// enabled handler on that object or its parents.
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pl {

struct PressEvent {
    Vec2 position;  // screen pixels, y down
    int pointerId = 0;
};

class PressHandler {
public:
    virtual ~PressHandler() = default;
    virtual void onPointerDown(const PressEvent&) {}
    virtual void onPointerUp(const PressEvent&) {}
    // Down and up on the same handler.
    virtual void onPointerClick(const PressEvent&) {}
};

// On the object whose handler takes a press: told when the press goes down and when it comes
// up, without taking it (a pressed look, a click sound).
class PressObserver {
public:
    virtual ~PressObserver() = default;
    virtual void onPressStarted() {}
    virtual void onPressEnded() {}
};

class Button : public Behaviour, public PressHandler {
public:
    PL_COPYABLE(Button)
    bool interactable = true;
    Event<> onClick;
    void onPointerClick(const PressEvent&) override {
        if (interactable) onClick.invoke();
    }
};

}  // namespace pl
