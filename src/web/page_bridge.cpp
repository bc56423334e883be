/*
 * Joins the engine to the page's script in both directions. Outgoing calls go through small
 * JavaScript stubs that do nothing, or return a fixed answer, when Module.page is absent. Incoming
 * calls are the exported C functions at the end, which fill the one shared camera and the one
 * shared microphone record. For both, the page first asks for a buffer and then writes into it; a
 * camera picture counts as new once the page has reported it written.
 */
#include "web/page_bridge.h"

#include <emscripten.h>

namespace pl {

// Made on first use and kept for the whole run, so the exported functions and the camera devices
// see the same record.
PageCamera& pageCamera() {
    static PageCamera camera;
    return camera;
}

PageMicrophone& pageMicrophone() {
    static PageMicrophone microphone;
    return microphone;
}

// The page's side lives in the site's page.js (Module.page).
EM_JS(void, jsStartCamera, (int front), { Module.page&& Module.page.startCamera(!!front); });
EM_JS(void, jsStopCamera, (), { Module.page&& Module.page.stopCamera(); });
EM_JS(void, jsStartMicrophone, (), { Module.page&& Module.page.startMicrophone(); });
EM_JS(void, jsStopMicrophone, (), { Module.page&& Module.page.stopMicrophone(); });
// Without a page the queue seems endlessly full, so WebAudio::poll returns before it mixes
// anything.
EM_JS(double, jsQueuedAudio, (), { return Module.page ? Module.page.queuedAudioSeconds() : 1e9; });
EM_JS(int, jsAudioRate, (), { return Module.page ? Module.page.audioRate() : 48000; });
// The page gets an address in the engine's memory, and WebAudio refills that same buffer on a
// later poll, so the samples must be taken during the call.
EM_JS(void, jsQueueAudio, (const float* samples, int frames),
      { Module.page&& Module.page.queueAudio(samples, frames); });
EM_JS(void, jsPersist, (), { Module.page&& Module.page.persist(); });
EM_JS(void, jsPhotoSaved, (const char* file), { Module.page&& Module.page.photoSaved(UTF8ToString(file)); });
EM_JS(double, jsStepProgress, (int step), { return Module.page ? Module.page.stepProgress(step) : 1; });
// Without a page, -1 becomes an unsigned with all bits set in pageArrivedSteps: each step counts
// as arrived, in line with the progress of 1 above.
EM_JS(int, jsArrivedSteps, (), { return Module.page ? Module.page.arrivedSteps() : -1; });
EM_JS(void, jsHurryStep, (int step), { Module.page&& Module.page.hurryStep(step); });
EM_JS(void, jsSceneShown, (const char* name), { Module.page&& Module.page.sceneShown(UTF8ToString(name)); });
EM_JS(void, jsTrayChanged, (), { Module.page&& Module.page.trayChanged(); });

void pageStartCamera(bool front) { jsStartCamera(front ? 1 : 0); }
void pageStopCamera() { jsStopCamera(); }
void pageStartMicrophone() { jsStartMicrophone(); }
void pageStopMicrophone() { jsStopMicrophone(); }
double pageQueuedAudioSeconds() { return jsQueuedAudio(); }
int pageAudioRate() { return jsAudioRate(); }
void pageQueueAudio(const float* samples, int frames) { jsQueueAudio(samples, frames); }
void pagePersist() { jsPersist(); }
void pagePhotoSaved(const std::string& file) { jsPhotoSaved(file.c_str()); }
float pageStepProgress(int step) { return static_cast<float>(jsStepProgress(step)); }
unsigned pageArrivedSteps() { return static_cast<unsigned>(jsArrivedSteps()); }
void pageHurryStep(int step) { jsHurryStep(step); }
void pageSceneShown(const std::string& name) { jsSceneShown(name.c_str()); }
void pageTrayChanged() { jsTrayChanged(); }

}  // namespace pl

using pl::pageCamera;
using pl::pageMicrophone;

extern "C" {

// The page asks for a buffer of the picture's size, draws the video frame into it, then says so.
EMSCRIPTEN_KEEPALIVE std::uint8_t* webCameraBuffer(int width, int height) {
    auto& c = pageCamera();
    // The upper limit keeps one picture to 4096 x 4096 x 4 bytes, or 64 MiB; the page has to
    // handle a null answer.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    c.width = width;
    c.height = height;
    // Resizing may move the pixels, so an address from an earlier call must not be used again.
    c.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return c.rgba.data();
}

// Must follow the pixel writes: the changed count is what makes BrowserCamera::poll copy the
// buffer.
EMSCRIPTEN_KEEPALIVE void webCameraWritten() { ++pageCamera().sequence; }

EMSCRIPTEN_KEEPALIVE void webCameraState(int state, const char* problem) {
    pageCamera().state = state;
    pageCamera().problem = problem ? problem : "";
}

// Room for `count` more microphone samples at the page's rate; the page copies them in.
EMSCRIPTEN_KEEPALIVE float* webMicrophoneBuffer(int count, int rate) {
    auto& m = pageMicrophone();
    if (count <= 0 || count > 1 << 20) return nullptr;
    m.rate = rate;
    // A tab in the background stops the engine's frames, not the microphone: keep ten seconds.
    const size_t keep = static_cast<size_t>(rate) * 10;
    // Drops the oldest samples first: at 48000 Hz, 500000 waiting samples lose their first 20000.
    // The trim comes before the new block is added, so the list can exceed ten seconds by that
    // block.
    if (m.pending.size() > keep) m.pending.erase(m.pending.begin(), m.pending.end() - static_cast<long>(keep));
    const size_t at = m.pending.size();
    m.pending.resize(at + static_cast<size_t>(count));
    // The new samples already count as pending, as zeros, so the page must fill them before the
    // engine next polls, and before another call moves the list.
    return m.pending.data() + at;
}

EMSCRIPTEN_KEEPALIVE void webMicrophoneState(int state) { pageMicrophone().state = state; }

}  // extern "C"
