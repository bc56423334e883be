#pragma once
// The page's canvas as the course's screen: each frame the renderer drew is put into the
// canvas (an unchanged frame is not sent again); presses on the canvas arrive in screen pixels.
#include <cstdint>
#include <vector>

#include "platform/render/frame_renderer.h"

namespace pl {

class WebScreen {
public:
    explicit WebScreen(FrameRenderer& renderer) : renderer_(renderer) {}
    void present();
    std::int64_t presented() const { return presented_; }

private:
    FrameRenderer& renderer_;
    bool first_ = true;
    std::int64_t presented_ = 0;
};

}  // namespace pl
