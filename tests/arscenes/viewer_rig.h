#pragma once
// A card viewer as the main menu authors it, on the headless rig: the course selection, step
// record with the unit cards, the back camera filming a card, the progress bar.
#include <gtest/gtest.h>

#include <memory>
#include <opencv2/imgproc.hpp>
#include <string>

#include "arscenes/camera_view.h"
#include "arscenes/delayable_set_active.h"
#include "arscenes/card_viewer.h"
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/media/matrix_bridge.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "support/fake_course.h"
#include "support/headless_rig.h"

namespace camtest {

// A printed card with plenty of corners: blurred noise under shapes and letters, in colour.
inline cv::Mat cardMat(unsigned seed, int w = 400, int h = 300) {
    // All draws come from this one generator, so within a build the same seed and size give the
    // same card again. Adding or moving a draw changes the cards.
    cv::RNG rng(seed);
    cv::Mat img(h, w, CV_8UC3);
    rng.fill(img, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 2.5);
    for (int i = 0; i < 160; ++i) {
        cv::Point p(rng.uniform(0, w), rng.uniform(0, h));
        // The upper bound is exclusive, so s runs from 6 to 39 and the letters are scaled from 0.8
        // to 2.45.
        const int s = rng.uniform(6, 40);
        const cv::Scalar c(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
        if (i % 3 == 0)
            cv::rectangle(img, p, p + cv::Point(s, s / 2 + 3), c, cv::FILLED);
        else if (i % 3 == 1)
            cv::circle(img, p, s / 2, c, cv::FILLED);
        else
            cv::putText(img, std::string(1, char('A' + i % 26)), p, cv::FONT_HERSHEY_SIMPLEX, s / 20.0 + 0.5, c, 2);
    }
    cv::Mat rgba;
    cv::cvtColor(img, rgba, cv::COLOR_RGB2RGBA);
    return rgba;
}

inline pl::PictureRef cardPicture(unsigned seed) {
    auto p = std::make_shared<pl::Picture>();
    pl::matToPicture(cardMat(seed), *p);
    return p;
}

struct ViewerRig : pltest::HeadlessRig {
    pltest::FakeCourse course{engine};
    pl::DatabaseStepLevel* step = nullptr;
    pl::GameObject* root = nullptr;
    pl::CardViewer* viewer = nullptr;
    int doneEvents = 0;

    // The viewer is built inactive; show() arms it.
    explicit ViewerRig(int screenW = 1280, int screenH = 720, float fps = 60)
        : HeadlessRig("viewer-rig", pltest::HeadlessOptions().screen(screenW, screenH).fps(fps)) {
        course.unit = 1;
        pl::Engine::BuildScope scope(engine);
        step = engine.createObject("DB_StepLevel1")->add<pl::DatabaseStepLevel>();
        for (int u = 0; u < 10; ++u) step->cardImages.push_back(cardPicture(100 + u));
        for (int i = 0; i < 10; ++i) step->cameraUnlockImages.push_back(cardPicture(500 + i));

        const CameraView view = buildCameraView(engine, "CamUnlockSystem");
        root = view.root;
        root->setActive(false);
        viewer = view.quad->add<pl::CardViewer>();
        viewer->frameSource = view.source;
        viewer->frameSource->requestedFPS = fps;
        viewer->mainCamera = view.viewCamera;
        viewer->arCamera = view.arCamera;
        viewer->arObject = engine.createObject("ARObject", root);
        viewer->arObject->add<pl::DelayableSetActive>();
        viewer->arObject->setActive(false);
        // The main menu's rate: full after two seconds of a 30 fps webcam's hits.
        viewer->progressRate = 1.0f;

        auto* canvas = engine.createObject("Canvas");
        canvas->add<pl::Canvas>();
        viewer->progressBar = engine.createObject("Progress", canvas);
        viewer->progressBar->add<pl::UIImage>();
        viewer->progressImage = engine.createObject("Fill", viewer->progressBar)->add<pl::UIImage>();
        viewer->progressBar->setActive(false);
        viewer->progressDoneEvent.addListener([this] { ++doneEvents; });
    }

    // The card of unit `unit` held still, head-on, from..to seconds.
    void showCard(int unit, double from, double to, pl::CardPose pose = {}) {
        camera->show(cardMat(100 + unit - 1), from, to, pose);
    }
    void show() { root->setActive(true); }
    bool arObjectShown() const { return viewer->arObject->activeInHierarchy(); }
};

}  // namespace camtest
