/*
 * Runs one endless task that moves the target's scale between 1 and the configured factors, a
 * fixed step per frame at an assumed 60 frames a second.
 */
#include "shell/image_breath.h"

namespace pl {

void ImageBreath::onEnabled() {
    if (!imageTarget) imageTarget = gameObject().get<UIImage>();
    // With the defaults, 0.1 over 90 frames: x loses and y gains about 0.0011 per frame.
    fScalePowerX = (fScaleX - 1.0f) / (fScaleTime * 60.0f);
    fScalePowerY = (fScaleY - 1.0f) / (fScaleTime * 60.0f);
    stopTask(coroutineBreath);
    coroutineBreath = startTask(IBreath());
}

void ImageBreath::onDisabled() { stopTask(coroutineBreath); }

Task ImageBreath::IBreath() {
    Transform& t = imageTarget ? imageTarget->transform() : transform();
    for (;;) {
        Vec3& s = t.localScale;
        if (bScale) {
            s.x += fScalePowerX;
            s.y += fScalePowerY;
            // Only y decides the turn; x takes equally many steps.
            if (s.y >= fScaleY) bScale = false;
        } else {
            s.x -= fScalePowerX;
            s.y -= fScalePowerY;
            if (s.y <= 1.0f) bScale = true;
        }
        co_await wait::endOfFrame();
    }
}

}  // namespace pl
