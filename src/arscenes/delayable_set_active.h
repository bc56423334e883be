#pragma once
// On AR objects: show at once, or hide after a delay unless shown again meanwhile.
#include "platform/core/object.h"

namespace pl {

class DelayableSetActive : public Behaviour {
public:
    PL_COPYABLE(DelayableSetActive)

    void setActive(bool value, float delayTime);
    // The handle stays held when the engine ends the task by deactivating the object: only
    // showing the object again forgets it.
    bool deactivationPending() const { return static_cast<bool>(deactivateHandle_); }

private:
    Task deactivateTask(float delayTime);

    TaskHandle deactivateHandle_;
};

}  // namespace pl
