/*
 * Copies the renderer's surface to the page's canvas when it has changed.
 */
#include "web/web_screen.h"

#include <SDL.h>
#include <emscripten.h>

namespace pl {

EM_JS(void, jsPutFrame, (const std::uint8_t* pixels, int width, int height, int pitch),
      { Module.page&& Module.page.putFrame(pixels, width, height, pitch); });

void WebScreen::present() {
    SDL_Surface* frame = renderer_.surface();
    if (!frame) return;
    // The first surface goes out even if nothing was just drawn, so the canvas does not stay
    // empty.
    if (!first_ && !renderer_.drewLastFrame()) return;
    first_ = false;
    jsPutFrame(static_cast<const std::uint8_t*>(frame->pixels), frame->w, frame->h, frame->pitch);
    ++presented_;
}

}  // namespace pl
