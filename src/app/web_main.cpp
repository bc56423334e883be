// The course in a web page: the same app as the desktop window, on the page's devices. The page
// (page.js) has put the content pack's start part into /pack and the stored progress into
// /data before this runs, and fetches the steps behind it; it calls the exported functions
// below for input and the card tray.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "activities/reading_manager.h"
#include "activities/speaking_manager.h"
#include "app/course_app.h"
#include "app/tray_items.h"
#include "host/card_tray.h"
#include "platform/core/log.h"
#include "platform/media/audio_player.h"
#include "shell/progress_store.h"
#include "shell/scene_loader.h"
#include "web/page_bridge.h"
#include "web/web_devices.h"
#include "web/web_screen.h"

namespace {

constexpr const char* kPackDir = "/pack";
constexpr const char* kDataDir = "/data";
constexpr const char* kPicturesDir = "/pictures";
// The screen the course draws, in landscape 1280 x 720, in portrait the other way round.
constexpr int kLongSide = 1280, kShortSide = 720;

struct WebApp {
    pl::Engine engine{std::make_unique<pl::RealClock>()};
    std::unique_ptr<pl::WebDevices> devices;
    std::unique_ptr<pagelens::CourseApp> app;
    std::unique_ptr<pl::WebScreen> screen;
    std::unique_ptr<pl::CardTray> tray;
    std::string text;  // what the last string-returning export gave the page
    std::string shownScene;
    unsigned arrivedSteps = 0;  // when the tray was last listed
};

WebApp* web = nullptr;

// Steps arrive while the course runs; the tray lists their cards and pages once they are here.
constexpr int kArrivalCheckFrames = 30;

void frame() {
    web->engine.frame();
    web->screen->present();
    if (web->engine.sceneName() != web->shownScene) {
        web->shownScene = web->engine.sceneName();
        pl::pageSceneShown(web->shownScene);
    }
    if (web->engine.frameCount() % kArrivalCheckFrames == 0) {
        const unsigned arrived = pl::pageArrivedSteps();
        if (arrived != web->arrivedSteps) {
            web->arrivedSteps = arrived;
            web->tray->setItems(pagelens::trayItems(web->app->loader()));
            pl::pageTrayChanged();
        }
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void webPress(int down, float x, float y, int id) {
    if (!web) return;
    if (down)
        web->app->events().pressDown({x, y}, id);
    else
        web->app->events().pressUp({x, y}, id);
}

// The device turned: the screen takes the other shape and the scene follows it.
EMSCRIPTEN_KEEPALIVE void webTurn(int portrait) {
    if (web) web->engine.turnScreen(portrait ? kShortSide : kLongSide, portrait ? kLongSide : kShortSide);
}

EMSCRIPTEN_KEEPALIVE void webBack() {
    if (web) web->app->events().pressBack();
}

// The tray's cards and pages as JSON: [{"caption": ..., "file": ...}, ...].
EMSCRIPTEN_KEEPALIVE const char* webTrayItems() {
    if (!web) return "[]";
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : web->tray->items()) items.push_back({{"caption", item.caption}, {"file", item.file}});
    web->text = items.dump();
    return web->text.c_str();
}

// Holds the item up to the virtual camera, or puts it down when it is the one held; the held
// item after (-1 for none).
EMSCRIPTEN_KEEPALIVE int webTrayHold(int index) {
    if (!web) return -1;
    if (web->tray->held() == index)
        web->tray->putDown();
    else
        web->tray->hold(index, web->engine.timeExact());
    return web->tray->held();
}

EMSCRIPTEN_KEEPALIVE int webTrayHeld() { return web ? web->tray->held() : -1; }

// 0 up, 1 down, 2 left, 3 right: tilts what is held; 4 nearer, 5 further.
EMSCRIPTEN_KEEPALIVE void webTrayMove(int how) {
    if (!web) return;
    using Key = pl::CardTray::Key;
    const double now = web->engine.timeExact();
    if (how >= 0 && how <= 3) {
        const Key keys[] = {Key::TiltUp, Key::TiltDown, Key::TiltLeft, Key::TiltRight};
        web->tray->key(keys[how], now);
    } else if (how == 4 || how == 5) {
        web->tray->wheel(0, 0, how == 4 ? 1 : -1, now);  // over the screen: nearer or further
    }
}

// Where an active object is on the screen, {"x": .., "y": ..} in screen pixels, or {} when it
// is not shown: the page's tests press it there as a finger would.
EMSCRIPTEN_KEEPALIVE const char* webFind(const char* name) {
    if (!web || !name) return "{}";
    pl::GameObject* o = web->engine.find(name);
    pl::Vec2 at;
    nlohmann::json j = nlohmann::json::object();
    if (o && o->activeInHierarchy() && web->app->events().screenCenter(*o, at)) j = {{"x", at.x}, {"y", at.y}};
    web->text = j.dump();
    return web->text.c_str();
}

// Where the course is, for the page's tests: the scene, the frame, the sentence the reading
// shows, and whether the speaking practice plays a recording back and how loud it is.
EMSCRIPTEN_KEEPALIVE const char* webStatus() {
    if (!web) return "{}";
    nlohmann::json s{{"scene", web->engine.sceneName()},
                     {"frame", web->engine.frameCount()},
                     {"screen", {web->engine.screen.width, web->engine.screen.height}},
                     {"presented", web->screen->presented()},
                     {"virtualCamera", web->devices->virtualIsDefault()},
                     {"step", pl::ProgressStore::instance ? pl::ProgressStore::instance->currentStep : 0}};
    if (auto* loader = web->engine.findComponent<pl::SceneLoader>()) {
        s["loaderText"] = loader->loadText ? loader->loadText->text : "";
        s["loaderBar"] = loader->loadBarFillImage ? loader->loadBarFillImage->fillAmount : 0;
    }
    s["readingSentence"] = pl::ReadingManager::instance ? pl::ReadingManager::instance->sentenceIndex : -1;
    if (auto* speaking = web->engine.findComponent<pl::SpeakingManager>()) {
        const pl::AudioPlayer* playback = speaking->recordPlayer;
        float peak = 0;
        if (playback && playback->clip)
            for (float v : playback->clip->data()) peak = std::max(peak, std::abs(v));
        s["playback"] = playback && playback->clip && playback->isPlaying();
        s["playbackPeak"] = peak;
    }
    web->text = s.dump();
    return web->text.c_str();
}

// The page left (closed, reloaded, hidden): what changed is stored now.
EMSCRIPTEN_KEEPALIVE void webFlush() {
    if (web) web->devices->storage.check();
}

}  // extern "C"

int main() {
    const bool hasCamera = EM_ASM_INT({ return Module.page && Module.page.hasCamera() ? 1 : 0; }) != 0;
    const bool portrait = EM_ASM_INT({ return Module.page && Module.page.portrait() ? 1 : 0; }) != 0;
    web = new WebApp;
    pl::Engine& engine = web->engine;
    engine.screen.sleepTimeout = pl::Screen::kNeverSleep;
    engine.screen.resize(portrait ? kShortSide : kLongSide, portrait ? kLongSide : kShortSide);
    web->devices = std::make_unique<pl::WebDevices>(engine, hasCamera, kDataDir, kPicturesDir);
    web->app = std::make_unique<pagelens::CourseApp>(engine, pagelens::CourseOptions{kPackDir, kDataDir});
    if (!web->app->valid()) {
        std::fprintf(stderr, "[error] web: the content pack did not arrive\n");
        return 1;
    }
    web->screen = std::make_unique<pl::WebScreen>(web->app->renderer());
    web->arrivedSteps = pl::pageArrivedSteps();
    web->tray = std::make_unique<pl::CardTray>(web->devices->virtualCamera, pagelens::trayItems(web->app->loader()));
    pl::Log::info(std::string("web: camera ") + (hasCamera ? "of the browser" : "virtual") + ", " +
                  std::to_string(web->tray->items().size()) + " cards and pages in the tray");
    web->app->start();
    EM_ASM({ Module.page&& Module.page.started(); });
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
