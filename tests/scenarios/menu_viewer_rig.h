#pragma once
// The card viewer as the main menu builds it (the app's own authoring), on the headless rig:
// preferences, progress store, step record with the unit cards, the back camera filming a
// card, optionally the frame renderer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scenes/mainmenu_scenes.h"
#include "arscenes/viewer_rig.h"
#include "arscenes/card_viewer.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "shell/progress_store.h"
#include "support/headless_rig.h"

namespace camtest {

struct MenuViewerRig : pltest::HeadlessRig {
    pl::ProgressStore* store = nullptr;
    pl::DatabaseStepLevel* step = nullptr;
    pl::CardViewerRig rig;
    pl::CardViewer* viewer = nullptr;
    int doneEvents = 0;

    // The viewer is built inactive; show() arms it.
    explicit MenuViewerRig(const std::string& name, int screenW = 1280, int screenH = 720, bool render = false,
                           float fps = 60)
        : HeadlessRig(name, pltest::HeadlessOptions().screen(screenW, screenH).fps(fps).preferences().render(render)) {
        store = engine.createObject("DataControlManager")->add<pl::ProgressStore>();
        store->currentUnit = 1;
        {
            pl::Engine::BuildScope scope(engine);
            step = engine.createObject("DB_StepLevel1")->add<pl::DatabaseStepLevel>();
            for (int u = 0; u < 10; ++u) step->cardImages.push_back(cardPicture(100 + u));
            for (int i = 0; i < 10; ++i) step->cameraUnlockImages.push_back(cardPicture(500 + i));
        }
        auto* canvas = engine.createObject("Canvas");
        canvas->add<pl::Canvas>();
        rig = pl::buildCardViewer(engine, nullptr, canvas, false);
        viewer = rig.viewer;
        viewer->frameSource->requestedFPS = fps;
        viewer->progressDoneEvent.addListener([this] { ++doneEvents; });
    }

    // The card of unit `unit` held still, head-on, from..to seconds.
    void showCard(int unit, double from, double to, pl::CardPose pose = {}) {
        camera->show(cardMat(100 + unit - 1), from, to, pose);
    }
    void show() { rig.root->setActive(true); }
    bool arObjectShown() const { return viewer->arObject->activeInHierarchy(); }
};

}  // namespace camtest
