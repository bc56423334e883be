// A portrait screen: the card viewer, reading and colouring show the whole camera picture across
// the screen's width (bars above and below, nothing cut at the sides), and what stands on a card
// or page is drawn where the picture shows it; with a desktop's landscape webcam (its picture as
// it stands) and with a phone's camera (turned upright).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "activities/reading.h"
#include "app/scenes/colouring_scenes.h"
#include "arscenes/colouring.h"
#include "scenarios/menu_viewer_rig.h"
#include "content/content_pack.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/camera.h"
#include "scenarios/activity_rig.h"
#include "support/engine_steps.h"

using namespace pl;

namespace {

constexpr int kScreenW = 360, kScreenH = 640;

// Where the view camera puts a frame pixel of the display quad.
cv::Point2f shownAt(const Camera& view, const Transform& quad, cv::Point2f p, int fw, int fh) {
    const Vec3 world = quad.localToWorldMatrix().multiplyPoint({p.x / fw - 0.5f, 0.5f - p.y / fh, 0});
    const Vec3 s = view.worldToScreenPoint(world, kScreenW, kScreenH);
    return {s.x, s.y};
}

// The whole frame is on the screen and spans its width.
void expectWholePictureAcross(const Camera& view, const Transform& quad, int fw, int fh) {
    float left = 1e9f, right = -1e9f;
    for (const cv::Point2f corner : {cv::Point2f(0, 0), cv::Point2f(fw, 0), cv::Point2f(fw, fh), cv::Point2f(0, fh)}) {
        const cv::Point2f s = shownAt(view, quad, corner, fw, fh);
        EXPECT_GE(s.x, -1) << corner;
        EXPECT_LE(s.x, kScreenW + 1) << corner;
        EXPECT_GE(s.y, -1) << corner;
        EXPECT_LE(s.y, kScreenH + 1) << corner;
        left = std::min(left, s.x);
        right = std::max(right, s.x);
    }
    EXPECT_NEAR(left, 0, 1);
    EXPECT_NEAR(right, kScreenW, 1);
}

// The scene's pose of the pattern, its corners put into the frame by the camera model and shown
// by the view camera, against the same corners drawn by the AR camera: where AR content lands on
// the screen and where the picture shows the pattern the camera model sees.
float registrationError(const Camera& view, const Transform& quad, int fw, int fh, Camera& ar, const CameraModel& model,
                        const PatternTrackingInfo& found) {
    const Mat4 arm =
        ar.transform().localToWorldMatrix() * toMat4(model.invertYM) * toMat4(found.pose3d) * toMat4(model.invertZM);
    const cv::Matx33d k(reinterpret_cast<const double*>(model.camMatrix.data));
    const Vec3 unit[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    float worst = 0;
    for (const Vec3& u : unit) {
        const cv::Vec4f c = found.pose3d * cv::Vec4f(u.x, u.y, u.z, 1);
        const cv::Vec3d q = k * cv::Vec3d(c[0], c[1], c[2]);
        const cv::Point2f shown = shownAt(view, quad, {float(q[0] / q[2]), float(q[1] / q[2])}, fw, fh);
        const Vec3 drawn = ar.worldToScreenPoint(arm.multiplyPoint(u), kScreenW, kScreenH);
        worst = std::max(worst, static_cast<float>(cv::norm(shown - cv::Point2f(drawn.x, drawn.y))));
    }
    return worst;
}

TEST(PortraitLetterbox, TheCardViewerShowsTheWholePictureAndTheCharacterOnTheCard) {
    for (const bool turns : {false, true}) {
        SCOPED_TRACE(turns ? "a phone's camera" : "a landscape webcam");
        camtest::MenuViewerRig r("letterbox-viewer", kScreenW, kScreenH);
        addVirtualCamera(r.devices.cameras, r.camera, turns);
        r.showCard(1, 0.2, 5.0, CardPose{.x = 0.1f, .distance = 1.4f, .tiltX = -15});
        r.show();
        ASSERT_TRUE(r.engine.runUntil([&] { return r.arObjectShown(); }, 120));
        const int fw = r.viewer->texture->width(), fh = r.viewer->texture->height();
        EXPECT_EQ(fw > fh, !turns);
        expectWholePictureAcross(*r.viewer->mainCamera, r.viewer->transform(), fw, fh);
        EXPECT_LE(registrationError(*r.viewer->mainCamera, r.viewer->transform(), fw, fh, *r.viewer->arCamera,
                                    r.viewer->cameraModel, r.viewer->patternTrackingInfo),
                  2.0f);
    }
}

TEST(PortraitLetterbox, ReadingShowsTheWholePage) {
    for (const bool turns : {false, true}) {
        SCOPED_TRACE(turns ? "a phone's camera" : "a landscape webcam");
        pltest::ActivityRig rig("letterbox-reading", 1, 1);
        rig.engine.screen.resize(kScreenW, kScreenH);
        rig.addCamera(false, turns);
        rig.open(kReadingScene);
        auto* finder = rig.engine.findComponent<Reading>();
        ASSERT_TRUE(finder);
        ASSERT_TRUE(rig.engine.runUntil([&] { return finder->texture != nullptr; }, 60));
        EXPECT_EQ(finder->texture->width() > finder->texture->height(), !turns);
        expectWholePictureAcross(*finder->mainCamera, finder->transform(), finder->texture->width(),
                                 finder->texture->height());
    }
}

TEST(PortraitLetterbox, ColouringShowsTheWholePictureAndTheModelOnThePage) {
    for (const bool turns : {false, true}) {
        SCOPED_TRACE(turns ? "a phone's camera" : "a landscape webcam");
        Engine engine;
        engine.screen.resize(kScreenW, kScreenH);
        CameraDevices devices;
        auto camera = std::make_shared<VirtualCamera>();
        AssetLoader loader(demoPackDir());
        addVirtualCamera(devices, camera, turns);
        engine.provide<CameraDevices>(&devices);
        ASSERT_TRUE(createUnitLevel(engine, loader, 1, 1));
        auto coloured = loader.loadPicture("Colouring/S1U01/page_coloured");
        ASSERT_TRUE(coloured);
        camera->show(*coloured, 0.2, 20, CardPose{.x = -0.08f, .distance = 1.3f, .tiltX = 12});
        const ColouringSceneRig rig = buildColouringScene(engine, &loader);
        Colouring* c = rig.colouring;
        ASSERT_TRUE(
            engine.runUntil([&] { return c->spawnedARObject && c->spawnedARObject->activeInHierarchy(); }, 600));
        const int fw = c->texture->width(), fh = c->texture->height();
        expectWholePictureAcross(*rig.mainCamera, c->transform(), fw, fh);
        EXPECT_LE(registrationError(*rig.mainCamera, c->transform(), fw, fh, *rig.arCamera, c->cameraModel,
                                    c->patternTrackingInfo),
                  2.0f);
        engine.provide<CameraDevices>(nullptr);
    }
}

}  // namespace
