#pragma once
// Reading the rendered screen, for behaviours: the frame drawn at step 6 is there from the
// end-of-frame waits of that frame on.
#include "platform/media/picture.h"

namespace pl {

class Engine;

namespace ScreenCapture {
// The block (x, y, w, h) of the screen (y from the bottom) into the picture at (dx, dy);
// false with an error line when nothing renders this engine.
bool readPixels(Engine& engine, int x, int y, int w, int h, Picture& out, int dx, int dy);
// The whole screen as a new RGBA picture; nullptr when nothing renders.
PictureRef captureScreenshotAsPicture(Engine& engine);
}  // namespace ScreenCapture

}  // namespace pl
