#pragma once
// The whole course on the headless rig with the demo pack at 640 x 360, unit 1 of step 1
// already unlocked so that its play menu opens: for scenarios that go where a child goes.
#include <memory>
#include <string>

#include "app/course_app.h"
#include "content/asset_paths.h"
#include "shell/client_data.h"
#include "shell/mainmenu_manager.h"
#include "shell/progress_store.h"
#include "support/headless_rig.h"

namespace pltest {

struct CourseSetup {
    int width = 640;
    int height = 360;
    std::string pack = pl::demoPackDir();  // empty: the first pack found, as the app looks
    std::string dataDir;                   // empty: the rig's folder; given, a restart finds the record
    bool debug = false;                    // the grown-up's tuning panels
    bool unitOneUnlocked = true;
};

struct CourseRig : HeadlessRig {
    std::unique_ptr<pagelens::CourseApp> app;

    // The app's data (preferences) and the photos go in the rig's fresh folder `name`.
    explicit CourseRig(const std::string& name, const CourseSetup& setup = {})
        : HeadlessRig(name, HeadlessOptions().screen(setup.width, setup.height)) {
        app = std::make_unique<pagelens::CourseApp>(
            engine, pagelens::CourseOptions{setup.pack, setup.dataDir.empty() ? dir : setup.dataDir, setup.debug});
        if (setup.unitOneUnlocked) {
            auto record = pl::ClientData::fresh();
            record.stepDatas[0].unitsUnlock[0] = true;
            app->preferences().setString(pl::ProgressStore::kKey, pl::toJson(record));
        }
    }
    // The course's objects and services go before the devices they use.
    ~CourseRig() { app.reset(); }

    // A press on the named object and the frame it is handled in.
    bool tap(const std::string& object) {
        if (!app->events().tap(object)) return false;
        engine.frame();
        return true;
    }
    // From start-up through the intro's skip to the main menu, ready for presses.
    bool toMenu() {
        app->start();
        if (!reach("Intro", 1200)) return false;
        engine.runFrames(60);
        return tap("Skip") && reach("Mainmenu", 900) &&
               engine.runUntil([] { return pl::MainmenuManager::instance && pl::MainmenuManager::instance->ready(); },
                               300);
    }
};

}  // namespace pltest
