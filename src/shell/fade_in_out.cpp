#include "shell/fade_in_out.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void FadeInOut::onStarted() {
    engine().targetFrameRate = 60;
    alphaPower_ = 1.0f / (fadeTime * 60.0f);
    if (!targetImage) {
        Log::error("FadeInOut: no overlay image");
        return;
    }
    startTask(fade(true));
}

Task FadeInOut::fade(bool show) {
    for (;;) {
        Color c = targetImage->color;
        c.a += show ? alphaPower_ : -alphaPower_;
        targetImage->color = c;
        if (show ? c.a >= 1.0f : c.a <= 0.0f) {
            targetImage->color.a = 0;
            if (warningPopup) warningPopup->setActive(true);
            co_return;
        }
        co_await wait::endOfFrame();
    }
}

}  // namespace pl
