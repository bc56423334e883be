#pragma once
// The colouring scene as the app authors it, on the headless rig: a unit record with a printed
// page and a flat page model, the back camera, the holder the model goes under, the read-outs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <opencv2/imgproc.hpp>

#include "arscenes/camera_view.h"
#include "arscenes/colouring.h"
#include "arscenes/delayable_set_active.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/matrix_bridge.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"
#include "support/headless_rig.h"

namespace colortest {

// A printed colouring page: textured line art inside solid border strips (RGBA, top row first).
// `coloured` fills some shapes in, as a child's pens would.
inline cv::Mat pageMat(bool coloured, int w = 480, int h = 360) {
    cv::RNG rng(7);
    cv::Mat img(h, w, CV_8UC3, cv::Scalar(255, 255, 255));
    const int bh = int(h * 0.05f), bw = int(w * 0.05f);
    cv::rectangle(img, {0, 0, w, bh}, cv::Scalar(200, 60, 40), cv::FILLED);
    cv::rectangle(img, {0, h - bh, w, bh}, cv::Scalar(40, 120, 200), cv::FILLED);
    cv::rectangle(img, {0, 0, bw, h}, cv::Scalar(60, 160, 60), cv::FILLED);
    cv::rectangle(img, {w - bw, 0, bw, h}, cv::Scalar(160, 60, 160), cv::FILLED);
    for (int i = 0; i < 140; ++i) {
        cv::Point p(rng.uniform(bw + 10, w - bw - 40), rng.uniform(bh + 10, h - bh - 30));
        int s = rng.uniform(8, 30);
        cv::Scalar fill(rng.uniform(40, 230), rng.uniform(40, 230), rng.uniform(40, 230));
        bool colourIt = coloured && i % 3 == 0;
        if (i % 2) {
            if (colourIt) cv::circle(img, p, s / 2, fill, cv::FILLED);
            cv::circle(img, p, s / 2, cv::Scalar(0, 0, 0), 2);
        } else {
            if (colourIt) cv::rectangle(img, p, p + cv::Point(s, s / 2 + 4), fill, cv::FILLED);
            cv::rectangle(img, p, p + cv::Point(s, s / 2 + 4), cv::Scalar(0, 0, 0), 2);
        }
        cv::putText(img, std::string(1, char('A' + i % 26)), p + cv::Point(0, -4), cv::FONT_HERSHEY_SIMPLEX, 0.5,
                    cv::Scalar(0, 0, 0), 1);
    }
    // One big filled patch in the middle, so the model's colour is plain to check.
    if (coloured) cv::rectangle(img, {w / 2 - 40, h / 2 - 30, 80, 60}, cv::Scalar(250, 40, 40), cv::FILLED);
    cv::Mat rgba;
    cv::cvtColor(img, rgba, cv::COLOR_RGB2RGBA);
    return rgba;
}

inline pl::PictureRef pagePicture(bool coloured) {
    auto p = std::make_shared<pl::Picture>();
    pl::matToPicture(pageMat(coloured), *p);
    return p;
}

// A flat page relief as the content pack authors it: x across, y up, z along, 1 x 0.75.
inline void writeFlatModel(const std::string& file) {
    std::ofstream obj(file);
    obj << "o page\nv -0.5 0 -0.375\nv 0.5 0 -0.375\nv 0.5 0 0.375\nv -0.5 0 0.375\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 4/4 3/3\nf 1/1 3/3 2/2\n";
}

// The scene's objects; `colouring` finds no unit record unless one is made first.
struct ColouringScene {
    camtest::CameraView view;
    pl::GameObject* holder = nullptr;
    pl::Colouring* colouring = nullptr;
};

inline ColouringScene buildColouringScene(pl::Engine& engine, pl::AssetLoader* loader) {
    pl::Engine::BuildScope scope(engine);
    ColouringScene s;
    s.view = camtest::buildCameraView(engine, "Coloring");
    // Holder space is the page's, one page width across; the model parent stands the model's
    // height (y) out of the page, its z up the page and its x back across it.
    s.holder = engine.createObject("ARObject", s.view.root);
    s.holder->add<pl::DelayableSetActive>();
    auto* modelPoint = engine.createObject("ARObjectInstiatePoint", s.holder);
    modelPoint->transform.localRotation = pl::Quat::euler(90, 0, 0);
    modelPoint->transform.localScale = {-1, 1, 1};
    s.colouring = s.view.quad->add<pl::Colouring>();
    s.colouring->frameSource = s.view.source;
    s.colouring->mainCamera = s.view.viewCamera;
    s.colouring->arCamera = s.view.arCamera;
    s.colouring->arObject = s.holder;
    s.colouring->arObjectSpawnPoint = modelPoint;
    s.colouring->assetLoader = loader;
    // The app's limit: above a child's pace of moving the page, below a wrong match's jump.
    s.colouring->farPoseLimit = 0.5f;
    auto* readouts = engine.createObject("Readouts");
    s.colouring->colourDifferenceText = engine.createObject("TextColorDif", readouts)->add<pl::UIText>();
    s.colouring->matchCountText = engine.createObject("TextMatchCount", readouts)->add<pl::UIText>();
    s.colouring->rawDebugFindPattern = engine.createObject("RawDebugFindPattern", readouts)->add<pl::UIRawImage>();
    return s;
}

struct ColouringRig : pltest::HeadlessRig {
    pl::DatabaseUnitLevel* unit = nullptr;
    ColouringScene rig;
    pl::Colouring* colouring = nullptr;

    // The scene reads its model from a pack of its own in the rig's folder.
    explicit ColouringRig(const std::string& name, bool withModel = true, bool withPage = true, bool moveCamera = false)
        : HeadlessRig(name, pltest::HeadlessOptions().fps(30)) {
        const std::string pack = dir + "/pack";
        std::filesystem::create_directories(pack + "/Model");
        writeFlatModel(pack + "/Model/page.obj");
        loader = std::make_unique<pl::AssetLoader>(pack);
        {
            pl::Engine::BuildScope scope(engine);
            unit = engine.createObject("UnitDBS1U01")->add<pl::DatabaseUnitLevel>();
            if (withPage) unit->colouringPage = pagePicture(false);
            if (withModel) unit->colouringModel = "Model/page";
        }
        rig = buildColouringScene(engine, loader.get());
        colouring = rig.colouring;
        colouring->shouldMoveARCamera = moveCamera;
    }

    void showPage(bool coloured, double from, double to, pl::CardPose pose = {}) {
        camera->show(pageMat(coloured), from, to, pose);
    }
    bool holderShown() const { return rig.holder->activeInHierarchy(); }
    bool modelShown() const { return colouring->spawnedARObject && colouring->spawnedARObject->activeInHierarchy(); }
};

}  // namespace colortest
