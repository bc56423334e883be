#pragma once
// Delivers presses, typing and the back key to the UI of one engine (between frames, as the
// host or a test reports them) and answers which element is under a screen point.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/press.h"
#include "platform/ui/ui_layout.h"

namespace pl {

class TextInput;

class EventSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The topmost visible raycast target under the point, or nullptr.
    GameObject* raycast(Vec2 screen) const;
    // The object whose handler a press at the point reaches, or nullptr.
    GameObject* handlerAt(Vec2 screen) const;

    void pressDown(Vec2 screen, int pointerId = 0);
    void pressUp(Vec2 screen, int pointerId = 0);
    void press(Vec2 screen, int pointerId = 0) {
        pressDown(screen, pointerId);
        pressUp(screen, pointerId);
    }
    // Presses the centre of the object, as a finger would: true when the press reached the
    // handler of that object (or of a parent). Hidden or covered objects get nothing.
    bool tap(GameObject* object);
    bool tap(std::string_view objectName);
    // Whether a press at the object's centre would reach its handler (or a parent's): false
    // when it is hidden, off the canvas or covered by another control.
    bool reaches(GameObject& object) const;
    // The centre of an active UI object on the screen; false when it is not on a canvas.
    bool screenCenter(const GameObject& object, Vec2& out) const;

    // The back key: the event fires at once, then the scene's top BackKey is pressed;
    // backPressed() holds through the next frame.
    Event<> onBack;
    void pressBack();
    bool backPressed() const;

    void focus(TextInput* input) { focused_ = input; }
    TextInput* focused() const { return focused_; }
    void typeText(const std::string& utf8);
    void eraseText();

private:
    bool alive(const GameObject* o) const;
    static PressHandler* handlerOn(GameObject& o);
    static void notifyObservers(GameObject& o, bool started);

    Engine& engine_;
    std::map<int, GameObject*> downTargets_;
    mutable std::vector<UIPlacement> placements_;
    std::int64_t backFrame_ = -1;
    TextInput* focused_ = nullptr;
};

}  // namespace pl
