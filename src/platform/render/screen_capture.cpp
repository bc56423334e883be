/*
 * Reads back rendered pixels through the engine's FrameRenderer service, either a block into the
 * caller's picture or the whole screen into a new one; both calls log an error and give up until a
 * first frame has been rendered.
 */
#include "platform/render/screen_capture.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/frame_renderer.h"

namespace pl::ScreenCapture {

bool readPixels(Engine& engine, int x, int y, int w, int h, Picture& out, int dx, int dy) {
    auto* r = engine.service<FrameRenderer>();
    if (!r || r->framesRendered() == 0) {
        Log::error("screen capture: nothing has been rendered");
        return false;
    }
    r->readPixels(x, y, w, h, out, dx, dy);
    return true;
}

PictureRef captureScreenshotAsPicture(Engine& engine) {
    auto* r = engine.service<FrameRenderer>();
    if (!r || r->framesRendered() == 0) {
        Log::error("screen capture: nothing has been rendered");
        return nullptr;
    }
    // Sized from the renderer at this moment.
    auto pic = std::make_shared<Picture>(r->width(), r->height());
    r->readPixels(*pic);
    return pic;
}

}  // namespace pl::ScreenCapture
