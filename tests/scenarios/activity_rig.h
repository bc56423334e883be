#pragma once
// An activity scene on the headless host with the demo pack: renderer, presses, progress store,
// the selected step's and unit's live records, a virtual camera and a virtual microphone.
#include <gtest/gtest.h>

#include <memory>

#include "app/scenes/activity_scenes.h"
#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/preferences.h"
#include "platform/devices/virtual_camera.h"
#include "platform/devices/virtual_microphone.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/event_system.h"
#include "shell/progress_store.h"
#include "support/paths.h"

namespace pltest {

struct ActivityRig {
    pl::Engine engine;
    std::unique_ptr<pl::FrameRenderer> renderer;
    std::unique_ptr<pl::EventSystem> events;
    std::unique_ptr<pl::AssetLoader> loader;
    std::unique_ptr<pl::Preferences> prefs;
    pl::CameraDevices cameras;
    std::shared_ptr<pl::VirtualCamera> camera = std::make_shared<pl::VirtualCamera>();
    std::unique_ptr<pl::VirtualMicrophone> mic;
    pl::ProgressStore* store = nullptr;

    ActivityRig(const std::string& name, int step, int unit) {
        // Half the reference size keeps the software renderer quick; the canvas scales.
        engine.screen.resize(640, 360);
        renderer = std::make_unique<pl::FrameRenderer>(engine);
        events = std::make_unique<pl::EventSystem>(engine);
        loader = std::make_unique<pl::AssetLoader>(pl::demoPackDir());
        prefs = std::make_unique<pl::Preferences>(tempDir(name) + "/prefs.json");
        mic = std::make_unique<pl::VirtualMicrophone>(engine);
        engine.provide<pl::AssetLoader>(loader.get());
        engine.provide<pl::Preferences>(prefs.get());
        engine.provide<pl::CameraDevices>(&cameras);
        engine.provide<pl::Microphone>(mic.get());
        engine.registerScene("Intro", [](pl::Engine&) {});
        engine.registerScene("Mainmenu", [](pl::Engine&) {});
        pl::registerActivityScenes(engine);
        store = engine.createObject("DataControlManager")->add<pl::ProgressStore>();
        store->currentStep = step;
        store->currentUnit = unit;
        pl::createStepLevel(engine, *loader, step);
        pl::createUnitLevel(engine, *loader, step, unit);
    }
    ~ActivityRig() {
        engine.provide<pl::Microphone>(nullptr);
        engine.provide<pl::CameraDevices>(nullptr);
        engine.provide<pl::Preferences>(nullptr);
        engine.provide<pl::AssetLoader>(nullptr);
    }

    void addCamera(bool front) {
        camera->frontFacing = front;
        addVirtualCamera(cameras, camera);
    }
    void open(const char* scene) {
        engine.loadScene(scene);
        engine.frame();
    }
    bool shown(const char* name) const {
        auto* o = engine.find(name);
        return o && o->activeInHierarchy();
    }
    // A screen pixel, y counted down from the top.
    pl::Color pixel(int x, int y) const { return renderer->pixel(x, y); }
};

}  // namespace pltest
