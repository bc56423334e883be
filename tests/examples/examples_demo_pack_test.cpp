// The example scenes and test benches on the demo pack, headless: each finds its page and
// shows what it is for.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "examples/examples_scenes.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/database_unit_level.h"
#include "platform/core/log.h"
#include "platform/devices/app_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/renderers.h"
#include "support/headless_rig.h"
#include "support/paths.h"

namespace pl {
namespace {

struct ExampleApp : pltest::HeadlessRig {
    AppPaths paths;

    explicit ExampleApp(const std::string& name)
        : HeadlessRig(name + "_rig", pltest::HeadlessOptions().pack(demoPackDir()).render()) {
        paths.dataDir = pltest::tempDir(name);
        engine.provide<AppPaths>(&paths);
        registerExampleScenes(engine, loader.get());
        engine.registerScene("CapturePattern", [](Engine& e) { e.createObject("CaptureScene"); });
    }
    ~ExampleApp() {
        engine.destroyAllNow();
        engine.provide<AppPaths>(nullptr);
    }
    void open(const char* scene) {
        engine.loadScene(scene);
        engine.runFrames(2);
    }
    PictureRef page(const std::string& asset) { return loader->loadPicture(asset); }
};

// Normalised correlation of two pictures' grey values, both brought to 128 x 128 upright.
double likeness(const cv::Mat& a, const cv::Mat& b) {
    auto grey = [](const cv::Mat& m) {
        cv::Mat g, s;
        cv::cvtColor(m, g, m.channels() == 4 ? cv::COLOR_RGBA2GRAY : cv::COLOR_RGB2GRAY);
        cv::resize(g, s, {128, 128}, 0, 0, cv::INTER_AREA);
        s.convertTo(s, CV_32F);
        return s;
    };
    cv::Mat r;
    cv::matchTemplate(grey(a), grey(b), r, cv::TM_CCOEFF_NORMED);
    return r.at<float>(0, 0);
}

cv::Mat upright(const Picture& p) {
    cv::Mat m;
    pictureToMat(p, m);
    return m;
}

// Where the centre of a picture filmed at `pose` shows on the screen, through the display quad.
Vec2 filmedCentreOnScreen(const VirtualCamera& cam, const CardPose& pose, cv::Size picture, cv::Size frame,
                          const Camera& view, const Transform& quad, const FrameRenderer& r) {
    std::array<cv::Point2f, 4> c;
    EXPECT_TRUE(cam.projectCorners(pose, float(picture.height) / float(picture.width), frame, c));
    const cv::Point2f mid = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    const Vec3 local{mid.x / frame.width - 0.5f, 0.5f - mid.y / frame.height, 0};
    const Vec3 s = view.worldToScreenPoint(quad.localToWorldMatrix().multiplyPoint(local), r.width(), r.height());
    return {s.x, s.y};
}

Vec2 objectOnScreen(const Camera& arCamera, const GameObject& o, const FrameRenderer& r) {
    const Vec3 s = arCamera.worldToScreenPoint(o.transform.position(), r.width(), r.height());
    EXPECT_GT(s.z, 0) << "in front of the AR camera";
    return {s.x, s.y};
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The camera model's field of view is made for the view that enlarges the picture; where the
// whole picture height is shown the content lands a little off the page's middle, still well
// inside the page (about 400 pixels wide on the screen).
constexpr float kOnPage = 40;

TEST(ExamplesScenario, StillImageIsTrackedThenTheScreenshotsPageIsCutOutByItsOutline) {
    LogCapture log;
    ExampleApp app("examples_still");
    app.open(kStillImageTrackingScene);
    auto* s = app.engine.findComponent<StillImageTrackingExample>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->patternFound);
    EXPECT_TRUE(log.contains("patternMat dst ToString Mat [ 360*480*CV_8UC4 ]"));
    EXPECT_TRUE(log.contains("imgMat dst ToString Mat [ 720*1280*CV_8UC4 ]"));
    EXPECT_TRUE(log.contains("patternFound true"));
    EXPECT_TRUE(log.contains("transformationM "));
    EXPECT_TRUE(log.contains("ARM "));
    // Fitted by height, the whole still picture is shown.
    EXPECT_FLOAT_EQ(s->mainCamera->orthographicSize, 360);
    // The AR object shows on the middle of the page in the still picture.
    auto* view = app.engine.findComponent<Camera>();
    ASSERT_TRUE(view && view->orthographic);
    app.engine.runFrames(1);
    {
        VirtualCamera cam;
        const CardPose pose{.x = 0.05f, .y = 0.02f, .distance = 1.5f, .tiltX = 18, .roll = 4};
        const cv::Mat sheet = printedSheet(*s->patternTexture);
        Vec2 page = filmedCentreOnScreen(cam, pose, sheet.size(), {1280, 720}, *view, s->transform(), *app.renderer);
        EXPECT_LT(distance(page, objectOnScreen(*s->arCamera, *s->arObject, *app.renderer)), kOnPage);
    }

    ASSERT_TRUE(app.engine.runUntil([&] { return s->edgeSearchDone(); }, 10));
    EXPECT_TRUE(s->captureDisable->activeSelf());
    ASSERT_EQ(s->originalScreenCap.size(), cv::Size(1280, 720));
    EXPECT_EQ(s->grayScreenCap.type(), CV_8UC1);
    ASSERT_TRUE(s->screenshotPreview->texture && s->edgePreview->texture);
    ASSERT_TRUE(s->finalTexture) << s->outlineFinder().candidates().size() << " candidates";
    EXPECT_EQ(s->resultPreview->texture, s->finalTexture);
    ASSERT_EQ(s->finalTexture->width(), 512);
    // Copied without a flip, the picture holds the cut-out's rows in matrix order.
    cv::Mat cut;
    pictureToMat(*s->finalTexture, cut);
    cv::flip(cut, cut, 0);
    // The cut-out is the printed sheet, seen straight (the block on it covers a small part).
    EXPECT_GT(likeness(cut, printedSheet(*s->patternTexture)), 0.6);
}

TEST(ExamplesScenario, PatternTrackingFollowsTheStoredPatternAndCutsTheFramesPageOut) {
    ExampleApp app("examples_tracking");
    auto page = app.page(kExamplePage);
    ASSERT_TRUE(page);
    cv::Mat bgr = upright(*page);
    cv::cvtColor(bgr, bgr, bgr.channels() == 4 ? cv::COLOR_RGBA2BGR : cv::COLOR_RGB2BGR);
    ASSERT_TRUE(cv::imwrite(app.paths.dataDir + "/patternImg.jpg", bgr));
    // The printed sheet on a dark table: its paper edge is the outline.
    const CardPose pose{.distance = 1.3f, .tiltX = 10};
    const cv::Mat sheet = printedSheet(*page);
    app.devices.back->backgroundColor = {60, 50, 40, 255};
    app.devices.back->show(sheet, 1.0, 3.0, pose);

    LogCapture log;
    app.open(kPatternTrackingScene);
    auto* s = app.engine.findComponent<PatternTrackingExample>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(log.contains(app.paths.dataDir + "/patternImg.jpg"));
    ASSERT_TRUE(s->patternPreview->texture);
    EXPECT_FLOAT_EQ(s->patternPreview->transform().localScale.y, 0.75f);
    EXPECT_FALSE(s->arObject->activeSelf());
    ASSERT_TRUE(app.engine.runUntil([&] { return s->arObject->activeSelf(); }, 200));
    EXPECT_GE(app.engine.time(), 1.0f);
    app.engine.runFrames(2);
    const Vec2 centre = filmedCentreOnScreen(*app.devices.back, pose, sheet.size(), {640, 480}, *s->mainCamera,
                                             s->transform(), *app.renderer);
    EXPECT_LT(distance(centre, objectOnScreen(*s->arCamera, *s->arObject, *app.renderer)), kOnPage);
    app.runUntilTime(2.9);
    EXPECT_TRUE(s->arObject->activeSelf());
    ASSERT_GT(s->edgeHits(), 0);
    ASSERT_TRUE(s->resultTexture);
    EXPECT_EQ(s->resultPreview->texture, s->resultTexture);
    EXPECT_GT(likeness(upright(*s->resultTexture), sheet), 0.6);

    // The toggles switch the field and the object together.
    EXPECT_TRUE(s->cube->activeSelf());
    ASSERT_TRUE(app.events->tap("CubeToggle"));
    EXPECT_FALSE(s->displayCube);
    EXPECT_FALSE(s->cube->activeSelf());

    // Gone at 3 s: hidden half a second after the first missed frame.
    app.runUntilTime(3.4);
    EXPECT_TRUE(s->arObject->activeSelf());
    app.runUntilTime(3.6);
    EXPECT_FALSE(s->arObject->activeSelf());

    ASSERT_TRUE(app.events->tap("BackButton"));
    app.engine.runFrames(1);
    EXPECT_EQ(app.engine.sceneName(), kExampleMenuScene);
}

TEST(ExamplesScenario, PatternTrackingWithoutAStoredPatternOpensTheCaptureScene) {
    ExampleApp app("examples_no_pattern");
    app.open(kPatternTrackingScene);
    EXPECT_EQ(app.engine.sceneName(), "CapturePattern");
}

TEST(ExamplesScenario, ColouringBenchCutsTheFoundPageOutAndPutsItOnTheARObject) {
    LogCapture log;
    ExampleApp app("examples_coloring");
    auto coloured = app.page("Colouring/S1U01/page_coloured");
    ASSERT_TRUE(coloured);
    const CardPose pose{.distance = 1.4f, .tiltX = 8};
    app.devices.back->show(*coloured, 0.5, 3.0, pose);
    app.open(kColouringBenchScene);
    auto* s = app.engine.findComponent<ColouringBench>();
    ASSERT_TRUE(s && s->patternTexture);
    EXPECT_EQ(s->patternColorTop.size(), 512u * 25u);
    EXPECT_EQ(s->patternColorLeft.size(), 25u * 512u);
    EXPECT_FALSE(s->arObject->activeSelf());
    ASSERT_TRUE(app.engine.runUntil([&] { return s->arObject->activeSelf(); }, 200));
    EXPECT_TRUE(log.contains("Find"));
    EXPECT_GT(s->passedChecks(), 0);
    ASSERT_TRUE(s->finalTexture);
    EXPECT_EQ(s->rendererARObj->material.mainTexture, s->finalTexture);
    EXPECT_EQ(s->resultPreview->texture, s->finalTexture);
    ASSERT_TRUE(s->darkPreview->texture);
    // The cut-out is the coloured page, upright.
    EXPECT_GT(likeness(upright(*s->finalTexture), upright(*coloured)), 0.8);
    // The holder moved onto the page from where authoring left it.
    const Vec2 centre = filmedCentreOnScreen(*app.devices.back, pose, {coloured->width(), coloured->height()},
                                             {640, 480}, *s->mainCamera, s->transform(), *app.renderer);
    EXPECT_LT(distance(centre, objectOnScreen(*s->arCamera, *s->arObject, *app.renderer)), 12);

    app.runUntilTime(3.4);
    EXPECT_TRUE(s->arObject->activeSelf());
    EXPECT_FALSE(s->patternFoundInUpdate);
    app.runUntilTime(3.6);
    EXPECT_FALSE(s->arObject->activeSelf());
}

TEST(ExamplesScenario, ColouringBenchWithAPageNotSquareFailsEveryCheckOnItsStripLength) {
    LogCapture log;
    ExampleApp app("examples_coloring_unsquare");
    auto coloured = app.page("Colouring/S1U01/page_coloured");
    app.devices.back->show(*coloured, 0.5, 2.0, CardPose{.distance = 1.4f});
    auto* s = buildColouringTest(app.engine, app.loader.get());
    s->patternTexture = app.page(kExamplePage);  // 480 x 360: strips of 480 x 18 and 24 x 360
    app.runUntilTime(2.0);
    EXPECT_GT(log.count("Find"), 5);
    // The bottom strip, compared first, ends every pass.
    EXPECT_EQ(log.count("Dif Length"), log.count("Find"));
    EXPECT_EQ(s->passedChecks(), 0);
    EXPECT_FALSE(s->arObject->activeSelf());
}

TEST(ExamplesScenario, ReadingBenchFindsOnlyTheUnitsFirstReadingPage) {
    LogCapture log;
    ExampleApp app("examples_reading");
    auto first = app.page("Reading/S1U01/page1");
    auto second = app.page("Reading/S1U01/page2");
    ASSERT_TRUE(first && second);
    app.devices.back->show(*second, 0.5, 2.0, CardPose{.distance = 1.3f});
    app.devices.back->show(*first, 2.5, 4.0, CardPose{.distance = 1.3f});
    app.open(kReadingTestScene);
    ASSERT_TRUE(DatabaseUnitLevel::instance);
    auto* s = app.engine.findComponent<ReadingBench>();
    ASSERT_TRUE(s);
    app.runUntilTime(2.0);
    EXPECT_EQ(log.count("Find"), 0);
    app.runUntilTime(3.5);
    EXPECT_TRUE(s->patternFoundInUpdate);
    EXPECT_GT(log.count("Find"), 10);
    ASSERT_TRUE(s->texture);
    EXPECT_GT(s->texture->version(), 50u);
}

TEST(ExamplesScenario, MenuOpensBothExamples) {
    for (auto [button, scene] : {std::pair{"StillImageTrackingExampleButton", kStillImageTrackingScene},
                                 std::pair{"PatternTrackingExampleButton", kPatternTrackingScene}}) {
        ExampleApp app(std::string("examples_menu_") + scene);
        app.open(kExampleMenuScene);
        ASSERT_TRUE(app.events->tap(button)) << button;
        app.engine.runFrames(1);
        EXPECT_EQ(app.engine.sceneName(), scene);
    }
}

}  // namespace
}  // namespace pl
