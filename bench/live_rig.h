#pragma once
// The demo rigs hold the course's one-per-process records (the course selection, the step and
// unit records): a second rig built beside a first finds the first one's records, or none. So
// one lives at a time, and asking for another kind replaces it, whatever order the runs come in.
#include <memory>

namespace benchrig {

struct LiveRig {
    std::shared_ptr<void> rig;
    const void* kind = nullptr;
};
inline LiveRig& liveRigSlot() {
    static LiveRig slot;
    return slot;
}

template <typename Rig>
Rig& liveRig() {
    static const char kind = 0;
    LiveRig& slot = liveRigSlot();
    if (slot.kind != &kind) {
        slot.rig.reset();
        slot.kind = nullptr;
        slot.rig = std::make_shared<Rig>();
        slot.kind = &kind;
    }
    return *static_cast<Rig*>(slot.rig.get());
}

}  // namespace benchrig
