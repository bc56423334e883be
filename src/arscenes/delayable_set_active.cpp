/*
 * One stored task handle links the two directions: a delayed hide waits under it, and showing
 * stops that task.
 */
#include "arscenes/delayable_set_active.h"

namespace pl {

void DelayableSetActive::setActive(bool value, float delayTime) {
    if (value) {
        if (deactivateHandle_) {
            stopTask(deactivateHandle_);
            deactivateHandle_ = {};
        }
        gameObject().setActive(true);
        return;
    }
    if (delayTime == 0) {
        gameObject().setActive(false);
        return;
    }
    if (gameObject().activeSelf() && !deactivateHandle_) deactivateHandle_ = startTask(deactivateTask(delayTime));
}

Task DelayableSetActive::deactivateTask(float delayTime) {
    co_await wait::seconds(delayTime);
    // Forgotten before the object goes inactive, since deactivating it can end this task.
    deactivateHandle_ = {};
    gameObject().setActive(false);
}

}  // namespace pl
