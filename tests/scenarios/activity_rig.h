#pragma once
// An activity scene with the demo pack on the headless rig: renderer, presses, preferences,
// progress store, the selected step's and unit's live records. No camera until addCamera.
#include <gtest/gtest.h>

#include <memory>

#include "app/scenes/activity_scenes.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "shell/progress_store.h"
#include "support/headless_rig.h"

namespace pltest {

struct ActivityRig : HeadlessRig {
    pl::ProgressStore* store = nullptr;

    // Half the reference size keeps the software renderer quick; the canvas scales.
    ActivityRig(const std::string& name, int step, int unit)
        : HeadlessRig(name, HeadlessOptions().screen(640, 360).pack(pl::demoPackDir()).preferences().render()) {
        devices.cameras.remove(devices.back->name);
        devices.cameras.remove(devices.front->name);
        engine.registerScene("Intro", [](pl::Engine&) {});
        engine.registerScene("Mainmenu", [](pl::Engine&) {});
        pl::registerActivityScenes(engine);
        store = engine.createObject("DataControlManager")->add<pl::ProgressStore>();
        store->currentStep = step;
        store->currentUnit = unit;
        pl::createStepLevel(engine, *loader, step);
        pl::createUnitLevel(engine, *loader, step, unit);
    }

    // The host's one camera: the front or the back one (`camera`); a phone's turns with the
    // screen, a desktop webcam does not.
    void addCamera(bool front, bool turnsWithScreen = true) {
        pl::addVirtualCamera(devices.cameras, front ? devices.front : devices.back, turnsWithScreen);
    }
    void open(const char* scene) {
        engine.loadScene(scene);
        engine.frame();
    }
};

}  // namespace pltest
