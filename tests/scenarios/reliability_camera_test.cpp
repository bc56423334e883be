// Camera failures in the course's camera scenes on the headless host: no camera at all, a
// camera that never brings an image, and the camera pulled out in the middle of a scan. The card
// viewer in the main menu and the colouring scene keep running and name the failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "arscenes/colouring.h"
#include "arscenes/card_viewer.h"
#include "platform/core/log.h"
#include "support/course_rig.h"
#include "support/paths.h"

namespace {

enum class Failure { NoDevice, NeverDelivers, PulledOut };
enum class Scene { CardViewer, Colouring };

const char* name(Failure f) {
    switch (f) {
        case Failure::NoDevice: return "no device";
        case Failure::NeverDelivers: return "time-out";
        default: return "pulled out mid-scan";
    }
}

// The course with unit 1 already unlocked, so its colouring opens from the play menu.
struct UnlockedCourse : pltest::CourseRig {
    using CourseRig::CourseRig;
    void hold(const std::string& asset, double seconds) {
        auto picture = app->loader().loadPicture(asset);
        ASSERT_TRUE(picture) << asset;
        devices.back->show(*picture, engine.timeExact(), engine.timeExact() + seconds, pl::CardPose{.distance = 1.5f});
    }
    void breakBeforeOpening(Failure f) {
        for (auto* cam : {devices.back.get(), devices.front.get()}) {
            if (f == Failure::NoDevice) devices.cameras.remove(cam->name);
            if (f == Failure::NeverDelivers) cam->delivering = false;
        }
    }
};

struct Case {
    Scene scene;
    Failure failure;
    const char* logged;  // the failure by name
};

}  // namespace

TEST(CameraFailures, TheSceneRunsOnAndNamesTheFailure) {
    const Case cases[] = {
        {Scene::CardViewer, Failure::NoDevice, "OnFrameSourceErrorOccurred CAMERA_DEVICE_NOT_EXIST"},
        {Scene::CardViewer, Failure::NeverDelivers, "OnFrameSourceErrorOccurred TIMEOUT"},
        {Scene::CardViewer, Failure::PulledOut, "camera lost: Virtual Back Camera"},
        {Scene::Colouring, Failure::NoDevice, "OnFrameSourceErrorOccurred CAMERA_DEVICE_NOT_EXIST"},
        {Scene::Colouring, Failure::NeverDelivers, "OnFrameSourceErrorOccurred TIMEOUT"},
        {Scene::Colouring, Failure::PulledOut, "camera lost: Virtual Back Camera"},
    };
    for (const Case& c : cases) {
        const bool viewer = c.scene == Scene::CardViewer;
        SCOPED_TRACE(std::string(viewer ? "card viewer, " : "colouring, ") + name(c.failure));
        UnlockedCourse course("camera-failure");
        ASSERT_TRUE(course.toMenu());
        course.breakBeforeOpening(c.failure);
        pl::LogCapture log;

        pl::Behaviour* scene = nullptr;
        std::function<bool()> scanning;
        if (viewer) {
            ASSERT_TRUE(course.tap("Unit02"));  // locked: the scan prompt, then the viewer
            ASSERT_TRUE(course.tap("PopupOK"));
            auto* webcam = course.engine.findComponent<pl::CardViewer>();
            ASSERT_TRUE(webcam);
            scene = webcam;
            scanning = [webcam] { return webcam->progress() > 0.1f; };
            if (c.failure == Failure::PulledOut) course.hold("Cards/Step1/unit02", 10);
        } else {
            ASSERT_TRUE(course.tap("Unit01"));
            ASSERT_TRUE(course.tap("ColoringButton"));
            ASSERT_TRUE(course.reach("Coloring", 900));
            auto* colouring = course.engine.findComponent<pl::Colouring>();
            ASSERT_TRUE(colouring);
            scene = colouring;
            scanning = [colouring] { return colouring->firstFind || colouring->textureCaptured; };
            if (c.failure == Failure::PulledOut) course.hold("Colouring/S1U01/page_coloured", 10);
        }

        if (c.failure == Failure::PulledOut) {
            ASSERT_TRUE(course.engine.runUntil(scanning, 300)) << "the scan never started";
            course.devices.back->connected = false;
        }
        // Past the start-up time-out (300 frames) and a little more.
        course.engine.runFrames(420);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        if (c.failure == Failure::PulledOut) {
            EXPECT_TRUE(log.contains("OnFrameSourceErrorOccurred UNKNOWN"));
        }
        EXPECT_EQ(course.engine.sceneName(), viewer ? "Mainmenu" : "Coloring");
        EXPECT_TRUE(scene->isActiveAndEnabled());
        if (viewer) {
            auto* webcam = static_cast<pl::CardViewer*>(scene);
            const long processed = webcam->framesProcessed();
            course.engine.runFrames(60);
            EXPECT_EQ(webcam->framesProcessed(), processed) << "no camera, nothing searched";
            EXPECT_FALSE(pl::MainmenuManager::instance->popup->activeSelf()) << "nothing was unlocked";
        }
        // The app goes on from there: the loader still takes it to the menu.
        pl::ProgressStore::instance->sceneToLoad = "Mainmenu";
        course.engine.loadScene("LoadAndMemoryClear");
        EXPECT_TRUE(course.reach("LoadAndMemoryClear", 10));
        EXPECT_TRUE(course.reach("Mainmenu", 900));
    }
}
