#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "arscenes/ar_placement.h"
#include "platform/media/matrix_bridge.h"

namespace {

pl::PatternTrackingInfo poseAt(float x, float y, float z) {
    pl::PatternTrackingInfo info;
    info.pose3d = cv::Matx44f::eye();
    info.pose3d(0, 3) = x, info.pose3d(1, 3) = y, info.pose3d(2, 3) = z;
    return info;
}

void expectNear(pl::Vec3 a, pl::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// OpenCV's y runs down and the engine's up; the camera looks along +z in both.
TEST(ARPlacement, ObjectGoesInFrontOfTheCamera) {
    pl::Engine engine;
    pl::CameraModel model = pl::buildCameraModel(640, 480, 1920, 1080);
    auto* camera = engine.createObject("ARCamera");
    auto* object = engine.createObject("ARObject");
    camera->transform.localPosition = {1, 2, 3};
    pl::placeAR(model, poseAt(0.5f, 0.25f, 4), camera->transform, object->transform, false);
    expectNear(object->transform.position(), {1.5f, 1.75f, 7});
    EXPECT_EQ(model.transformationM, poseAt(0.5f, 0.25f, 4).pose3d);
    expectNear(pl::toMat4(model.ARM).translation(), {1.5f, 1.75f, 7});
    // The card's own up (its -y in OpenCV) faces the camera's up.
    expectNear(object->transform.localToWorldMatrix().multiplyVector({0, -1, 0}), {0, 1, 0});
}

TEST(ARPlacement, CameraGoesBehindTheObject) {
    pl::Engine engine;
    pl::CameraModel model = pl::buildCameraModel(640, 480, 1920, 1080);
    auto* camera = engine.createObject("ARCamera");
    auto* object = engine.createObject("ARObject");
    pl::placeAR(model, poseAt(0, 0, 4), camera->transform, object->transform, true);
    pl::Mat4 cam = camera->transform.localToWorldMatrix();
    // The object at the origin lies 4 units along the camera's forward.
    pl::Vec3 forward = cam.multiplyVector({0, 0, 1});
    expectNear(cam.translation() + forward * 4, {0, 0, 0});
    expectNear(object->transform.position(), {0, 0, 0});
}

}  // namespace
