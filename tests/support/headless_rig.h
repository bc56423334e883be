#pragma once
// One engine on the headless host, as the demo runs it: the virtual clock, every headless
// device (a back and a front virtual camera, the virtual microphone, the gallery), and on
// request a pack's asset loader, a preferences file and the frame renderer with presses. The
// course rigs of every layer stand on it; it needs the platform and the test paths alone.
#include <memory>
#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/headless_devices.h"
#include "platform/devices/preferences.h"
#include "platform/devices/virtual_camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/event_system.h"
#include "support/engine_steps.h"
#include "support/paths.h"

namespace pltest {

// What a rig holds besides the engine and the devices, said in a chain:
// `HeadlessOptions().screen(640, 360).pack(pl::demoPackDir()).preferences().render()`.
struct HeadlessOptions {
    int width = 1280;
    int height = 720;
    float cameraFps = 0;           // both virtual cameras; 0: at the rate a scene requests
    std::string packDir;           // an asset loader over it when not empty
    bool withPreferences = false;  // a preferences file in the rig's folder
    bool withRenderer = false;     // the frame renderer and the event system
    std::string picturesDir;       // the gallery's folder; empty: photos in the rig's folder

    HeadlessOptions& screen(int w, int h) {
        width = w;
        height = h;
        return *this;
    }
    HeadlessOptions& fps(float f) {
        cameraFps = f;
        return *this;
    }
    HeadlessOptions& pack(std::string dir) {
        packDir = std::move(dir);
        return *this;
    }
    HeadlessOptions& preferences() {
        withPreferences = true;
        return *this;
    }
    HeadlessOptions& pictures(std::string dir) {
        picturesDir = std::move(dir);
        return *this;
    }
    HeadlessOptions& render(bool on = true) {
        withRenderer = on;
        return *this;
    }
};

struct HeadlessRig {
    // `name` is the rig's fresh folder among the running test's own (preferences, photos).
    HeadlessRig(const std::string& name, const HeadlessOptions& options = {})
        : dir(tempDir(name)),
          devices(engine, options.picturesDir.empty() ? dir + "/photos" : options.picturesDir),
          camera(devices.back) {
        engine.screen.resize(options.width, options.height);
        devices.back->fps = devices.front->fps = options.cameraFps;
        if (!options.packDir.empty()) {
            loader = std::make_unique<pl::AssetLoader>(options.packDir);
            engine.provide<pl::AssetLoader>(loader.get());
        }
        if (options.withPreferences) {
            prefs = std::make_unique<pl::Preferences>(dir + "/prefs.json");
            engine.provide<pl::Preferences>(prefs.get());
        }
        if (options.withRenderer) {
            renderer = std::make_unique<pl::FrameRenderer>(engine);
            events = std::make_unique<pl::EventSystem>(engine);
        }
    }
    // What the scene's objects hold goes with them, before the services they use.
    ~HeadlessRig() {
        engine.destroyAllNow();
        if (prefs) engine.provide<pl::Preferences>(nullptr);
        if (loader) engine.provide<pl::AssetLoader>(nullptr);
    }
    HeadlessRig(const HeadlessRig&) = delete;
    HeadlessRig& operator=(const HeadlessRig&) = delete;

    void runUntilTime(double t) { pltest::runUntilTime(engine, t); }
    bool reach(const std::string& scene, int frames) { return reachScene(engine, scene, frames); }
    bool shown(const char* name) const {
        auto* o = engine.find(name);
        return o && o->activeInHierarchy();
    }
    // A screen pixel, y counted down from the top; the rig must render.
    pl::Color pixel(int x, int y) const { return renderer->pixel(x, y); }

    std::string dir;
    pl::Engine engine;
    pl::HeadlessDevices devices;
    // The back camera, the one scenes open unless they ask for the front one.
    std::shared_ptr<pl::VirtualCamera>& camera;
    std::unique_ptr<pl::AssetLoader> loader;
    std::unique_ptr<pl::Preferences> prefs;
    std::unique_ptr<pl::FrameRenderer> renderer;
    std::unique_ptr<pl::EventSystem> events;
};

}  // namespace pltest
