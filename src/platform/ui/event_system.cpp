/*
 * Turns pointer, typing and back-key input into calls on UI components. A press picks its object
 * when it goes down, by raycast and then up through the parents, and that object is remembered per
 * pointer until the release. Callbacks may hide or destroy objects, so the remembered one is
 * checked again between the steps of a release.
 */
#include "platform/ui/event_system.h"

#include "platform/ui/back_key.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"

namespace pl {

EventSystem::EventSystem(Engine& engine) : engine_(engine) { engine_.provide<EventSystem>(this); }

EventSystem::~EventSystem() {
    // Another EventSystem may have registered since; its registration must stay.
    if (engine_.service<EventSystem>() == this) engine_.provide<EventSystem>(nullptr);
}

PressHandler* EventSystem::handlerOn(GameObject& o) {
    for (const auto& c : o.components()) {
        auto* h = dynamic_cast<PressHandler*>(c.get());
        if (!h) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->isActiveAndEnabled()) return h;
    }
    return nullptr;
}

void EventSystem::notifyObservers(GameObject& o, bool started) {
    for (const auto& c : o.components()) {
        auto* obs = dynamic_cast<PressObserver*>(c.get());
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!obs || (b && !b->isActiveAndEnabled())) continue;
        if (started)
            obs->onPressStarted();
        else
            obs->onPressEnded();
    }
}

// Lays the UI out anew on each call, so the answer fits the current state. The last placement is
// tried first, and a target without any handler still ends the search.
GameObject* EventSystem::raycast(Vec2 screen) const {
    layoutUI(engine_, engine_.screen.width, engine_.screen.height, placements_);
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) {
        bool target = false;
        for (const auto& c : it->object->components()) {
            auto* g = dynamic_cast<UIGraphic*>(c.get());
            if (g && g->raycastTarget && g->isActiveAndEnabled()) target = true;
        }
        Vec2 local;
        if (target && screenToLocal(*it, screen, local) && it->rect.contains(local)) return it->object;
    }
    return nullptr;
}

GameObject* EventSystem::handlerAt(Vec2 screen) const {
    for (GameObject* o = raycast(screen); o; o = o->parent())
        if (handlerOn(*o)) return o;
    return nullptr;
}

// Compares addresses before touching the object, so o may point to one already gone.
bool EventSystem::alive(const GameObject* o) const {
    if (!o) return false;
    for (const auto& p : engine_.objects())
        if (p.get() == o) return !o->destroyed() && o->activeInHierarchy();
    return false;
}

void EventSystem::pressDown(Vec2 screen, int pointerId) {
    GameObject* target = handlerAt(screen);
    // Stored even when null, replacing any older target of this pointer; the release then does
    // nothing.
    downTargets_[pointerId] = target;
    if (!target) return;
    notifyObservers(*target, true);
    if (PressHandler* h = handlerOn(*target)) h->onPointerDown({screen, pointerId});
}

void EventSystem::pressUp(Vec2 screen, int pointerId) {
    auto it = downTargets_.find(pointerId);
    if (it == downTargets_.end()) return;
    GameObject* down = it->second;
    downTargets_.erase(it);
    if (!alive(down)) return;
    const PressEvent ev{screen, pointerId};
    notifyObservers(*down, false);
    if (!alive(down)) return;
    if (PressHandler* h = handlerOn(*down)) h->onPointerUp(ev);
    // A click needs the release over the same handler object: down on A and up on B gives A only
    // the up.
    if (alive(down) && handlerAt(screen) == down)
        if (PressHandler* h = handlerOn(*down)) h->onPointerClick(ev);
}

bool EventSystem::screenCenter(const GameObject& object, Vec2& out) const {
    if (!object.activeInHierarchy()) return false;
    UIPlacement p;
    if (!placeUIObject(object, engine_.screen.width, engine_.screen.height, p)) return false;
    const Vec3 c = p.toScreen.multiplyPoint({p.rect.x + p.rect.width * 0.5f, p.rect.y + p.rect.height * 0.5f, 0});
    out = {c.x, c.y};
    return true;
}

// Finds the nearest handler from the object upwards and compares it with the one a press at the
// centre would meet; a covering control makes them differ.
bool EventSystem::reaches(GameObject& object) const {
    Vec2 at;
    if (!screenCenter(object, at)) return false;
    GameObject* expected = nullptr;
    for (GameObject* o = &object; o && !expected; o = o->parent())
        if (handlerOn(*o)) expected = o;
    return expected && handlerAt(at) == expected;
}

bool EventSystem::tap(GameObject* object) {
    Vec2 at;
    if (!object || !screenCenter(*object, at)) return false;
    // Asked before the press, because the press itself may change the UI.
    const bool reached = reaches(*object);
    press(at, 99);
    return reached;
}

bool EventSystem::tap(std::string_view objectName) { return tap(engine_.find(objectName)); }

void EventSystem::pressBack() {
    // Pressed at frame count 10, backPressed() holds while the count is 11.
    backFrame_ = engine_.frameCount() + 1;
    onBack.invoke();
    BackKey::pressTop(engine_);
}

bool EventSystem::backPressed() const { return engine_.frameCount() == backFrame_; }

void EventSystem::typeText(const std::string& utf8) {
    // Without an active, enabled focused input the text is dropped.
    if (focused_ && focused_->isActiveAndEnabled()) focused_->type(utf8);
}

void EventSystem::eraseText() {
    if (focused_ && focused_->isActiveAndEnabled()) focused_->eraseLast();
}

}  // namespace pl
