/*
 * Picks one BackKey in a single pass over the engine's objects, then fires its event or plays a
 * full press on its object's first enabled handler.
 */
#include "platform/ui/back_key.h"

#include "platform/core/engine.h"
#include "platform/ui/press.h"

namespace pl {

bool BackKey::pressTop(const Engine& engine) {
    BackKey* top = nullptr;
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        auto* k = o->get<BackKey>();
        // With >= a later object wins a tie: priorities 1, 2, 2 choose the third.
        if (k && k->isActiveAndEnabled() && (!k->when || k->when()) && (!top || k->priority >= top->priority)) top = k;
    }
    if (!top) return false;
    if (top->onBack.listenerCount() > 0) {
        top->onBack.invoke();
        return true;
    }
    for (const auto& c : top->gameObject().components()) {
        auto* h = dynamic_cast<PressHandler*>(c.get());
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (h && (!b || b->isActiveAndEnabled())) {
            const PressEvent at{{-1, -1}, -1};
            h->onPointerDown(at);
            h->onPointerUp(at);
            h->onPointerClick(at);
            return true;
        }
    }
    // Also reached when the chosen key has nothing to run; lower ones are not tried.
    return false;
}

}  // namespace pl
