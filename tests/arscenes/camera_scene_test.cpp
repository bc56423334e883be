// The camera pipeline as the card viewer runs it: screen fit, camera model, pause, camera
// switch, mirroring and camera errors.
#include <gtest/gtest.h>

#include <cmath>

#include "arscenes/viewer_rig.h"
#include "platform/core/log.h"

using namespace pl;
using camtest::ViewerRig;

TEST(CameraPipeline, FitsTheFrameToTheScreenAndBuildsTheCameraModel) {
    struct Case {
        int screenW, screenH, frameW, frameH;
        float orthographicSize, fieldOfView;
    };
    // The two expected numbers belong together: the field of view is twice the angle whose tangent
    // is the orthographic size over the focal length of 640. For portrait that is 2 * atan(426.7 /
    // 640) = 67.4 degrees, for landscape 2 * atan(207.3 / 640) = 35.9.
    for (Case c : {Case{1920, 1080, 640, 480, 480 / 2.315f, 35.9f}, Case{1080, 1920, 480, 640, 426.7f, 67.4f}}) {
        ViewerRig r(c.screenW, c.screenH);
        LogCapture log;
        r.show();
        r.engine.runFrames(2);
        ASSERT_TRUE(r.viewer->texture) << c.screenW;
        EXPECT_EQ(r.viewer->texture->width(), c.frameW);
        EXPECT_EQ(r.viewer->texture->height(), c.frameH);
        EXPECT_EQ(r.viewer->grayMat.size(), cv::Size(c.frameW, c.frameH));
        EXPECT_EQ(r.viewer->transform().localScale.x, float(c.frameW));
        EXPECT_EQ(r.viewer->transform().localScale.y, float(c.frameH));
        EXPECT_NEAR(r.viewer->mainCamera->orthographicSize, c.orthographicSize, 0.05f);
        EXPECT_NEAR(r.viewer->arCamera->fieldOfView, c.fieldOfView, 0.05f);
        // The focal length equals the longer side of the frame, which is 640 for both cases.
        EXPECT_EQ(r.viewer->cameraModel.camMatrix.at<double>(0, 0), 640.0);
        EXPECT_EQ(log.count("OnFrameSourceInitialized"), 1);
        EXPECT_TRUE(
            log.contains("Screen.width " + std::to_string(c.screenW) + " Screen.height " + std::to_string(c.screenH)));
        EXPECT_TRUE(log.contains("camMatrix "));
        EXPECT_TRUE(log.contains("fovYScale "));
    }
}

TEST(CameraPipeline, PausingFreezesDetectionAndThePicture) {
    ViewerRig r;
    // The card moves the whole time, so frames that slipped through during the pause would carry a
    // new picture.
    r.camera->move(camtest::cardMat(100), 0, 10, CardPose{.x = -0.2f}, CardPose{.x = 0.2f});
    r.show();
    r.engine.runFrames(10);
    const long processed = r.viewer->framesProcessed();
    const auto version = r.viewer->texture->version();
    const int minCheck = r.viewer->matchMinimum;
    r.viewer->onPauseButtonClick();
    r.engine.runFrames(10);
    EXPECT_EQ(r.viewer->framesProcessed(), processed);
    EXPECT_EQ(r.viewer->texture->version(), version);
    EXPECT_EQ(r.viewer->matchMinimum, minCheck);
    r.viewer->onPlayButtonClick();
    r.engine.runFrames(3);
    // Exactly three: play takes effect on the very next engine frame, and the frames missed during
    // the pause are not caught up.
    EXPECT_EQ(r.viewer->framesProcessed(), processed + 3);
    EXPECT_GT(r.viewer->texture->version(), version);
}

TEST(CameraPipeline, SwitchingTheCameraRebuildsTheModelAndAFrontCameraMirrors) {
    ViewerRig r;
    const auto& front = r.devices.front;
    front->show(camtest::cardMat(7), 0, 100, CardPose{.x = -0.3f});
    LogCapture log;
    r.show();
    r.engine.runFrames(2);
    EXPECT_FALSE(r.viewer->frameSource->flipHorizontal);

    // The new size is asked for before the switch, so the rebuilt model can be told from the old
    // one by its focal length of 320 instead of 640.
    r.viewer->frameSource->requestedWidth = 320;
    r.viewer->frameSource->requestedHeight = 240;
    r.viewer->onChangeCameraButtonClick();
    r.engine.runFrames(3);
    EXPECT_EQ(log.count("OnFrameSourceInitialized"), 2);
    EXPECT_TRUE(r.viewer->frameSource->isFrontFacing());
    EXPECT_TRUE(r.viewer->frameSource->flipHorizontal);
    EXPECT_EQ(r.viewer->cameraModel.camMatrix.at<double>(0, 0), 320.0);
    EXPECT_EQ(r.viewer->texture->width(), 320);

    // What the front camera films, mirrored, is what the scene gets.
    cv::Mat filmed, mirrored;
    // Rendered again at the engine's present time to match the frame the source just delivered.
    // The card sits off centre at x = -0.3, so an unmirrored frame could not pass for a mirrored
    // one.
    front->render(r.engine.timeExact(), {320, 240}, filmed);
    cv::flip(filmed, mirrored, 1);
    // The infinity norm is the largest single difference, so 0 means that every channel of every
    // pixel matches.
    EXPECT_EQ(cv::norm(r.viewer->frameSource->getMat(), mirrored, cv::NORM_INF), 0.0);

    r.viewer->onChangeCameraButtonClick();
    r.engine.runFrames(3);
    EXPECT_FALSE(r.viewer->frameSource->flipHorizontal) << "the rear camera is not mirrored";
}

TEST(CameraPipeline, ACameraErrorIsLoggedByNameAndTheSceneRunsOn) {
    ViewerRig r;
    // Both cameras go before the scene is shown, so opening one fails from the start.
    r.devices.cameras.remove(r.devices.back->name);
    r.devices.cameras.remove(r.devices.front->name);
    LogCapture log;
    r.show();
    r.engine.runFrames(20);
    EXPECT_TRUE(log.contains("OnFrameSourceErrorOccurred CAMERA_DEVICE_NOT_EXIST"));
    EXPECT_EQ(r.viewer->framesProcessed(), 0);
    EXPECT_FALSE(r.viewer->texture);
    EXPECT_TRUE(r.viewer->isActiveAndEnabled());
    EXPECT_EQ(r.viewer->progress(), 0.0f);
}
