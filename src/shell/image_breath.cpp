#include "shell/image_breath.h"

namespace pl {

void ImageBreath::onEnabled() {
    if (!targetImage) targetImage = gameObject().get<UIImage>();
    scalePowerX_ = (scaleX - 1.0f) / (scaleTime * 60.0f);
    scalePowerY_ = (scaleY - 1.0f) / (scaleTime * 60.0f);
    stopTask(breathHandle_);
    breathHandle_ = startTask(breathTask());
}

void ImageBreath::onDisabled() { stopTask(breathHandle_); }

Task ImageBreath::breathTask() {
    Transform& t = targetImage ? targetImage->transform() : transform();
    for (;;) {
        Vec3& s = t.localScale;
        if (scale_) {
            s.x += scalePowerX_;
            s.y += scalePowerY_;
            if (s.y >= scaleY) scale_ = false;
        } else {
            s.x -= scalePowerX_;
            s.y -= scalePowerY_;
            if (s.y <= 1.0f) scale_ = true;
        }
        co_await wait::endOfFrame();
    }
}

}  // namespace pl
