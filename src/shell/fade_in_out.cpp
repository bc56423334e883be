/*
 * Raises the overlay's alpha by a fixed step per frame, then clears it and shows the popup.
 */
#include "shell/fade_in_out.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

void FadeInOut::onStarted() {
    engine().targetFrameRate = 60;
    // The step assumes the 60 frames a second set above: a one-second fade adds 1/60 per frame,
    // and a lower real rate stretches it.
    fAlphaPower = 1.0f / (fFadeTime * 60.0f);
    if (!imgTarget) {
        Log::error("FadeInOut: no overlay image");
        return;
    }
    startTask(Fade(true));
}

Task FadeInOut::Fade(bool _bShow) {
    for (;;) {
        Color c = imgTarget->color;
        c.a += _bShow ? fAlphaPower : -fAlphaPower;
        imgTarget->color = c;
        if (_bShow ? c.a >= 1.0f : c.a <= 0.0f) {
            imgTarget->color.a = 0;
            if (goWarningPopup) goWarningPopup->setActive(true);
            co_return;
        }
        co_await wait::endOfFrame();
    }
}

}  // namespace pl
