/*
 * Showing takes effect at once and cancels a waiting hide, while a hide with a delay waits in a
 * task.
 */
#include "arscenes/delayable_set_active.h"

namespace pl {

void DelayableSetActive::SetActive(bool value, float delayTime) {
    if (value) {
        if (coroutineDeactivate_) {
            stopTask(coroutineDeactivate_);
            coroutineDeactivate_ = {};
        }
        gameObject().setActive(true);
        return;
    }
    if (delayTime == 0) {
        gameObject().setActive(false);
        return;
    }
    // A repeated hide request does not restart the countdown, and an object that is already
    // inactive starts none.
    if (gameObject().activeSelf() && !coroutineDeactivate_) coroutineDeactivate_ = startTask(IDeactivate(delayTime));
}

Task DelayableSetActive::IDeactivate(float delayTime) {
    co_await wait::seconds(delayTime);
    // Cleared before the deactivation, because deactivating the object ends its task.
    coroutineDeactivate_ = {};
    gameObject().setActive(false);
}

}  // namespace pl
