// The pattern capture scene headless: live view with the square, capture, save as JPEG in the
// data folder, the stored picture at the next start, and the failures it must survive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "app/scenes/mainmenu_scenes.h"
#include "arscenes/capture_pattern.h"
#include "scenarios/menu_viewer_rig.h"
#include "platform/core/log.h"
#include "platform/devices/app_paths.h"
#include "platform/ui/event_system.h"
#include "support/headless_rig.h"

using namespace pl;

namespace {

// Runs the capture scene on a headless rig, with its data folder chosen by the test. The
// constructor provides the paths and registers both scenes before opening, so a picture already in
// the folder is there for the first start.
struct CaptureScene : pltest::HeadlessRig {
    AppPaths paths;

    explicit CaptureScene(const std::string& dataDir) : HeadlessRig("capture-rig", pltest::HeadlessOptions().render()) {
        paths.dataDir = dataDir;
        engine.provide<AppPaths>(&paths);
        camera->show(camtest::cardMat(42, 640, 480), 1.0, 4.0, CardPose{.distance = 1.1f});
        registerCapturePatternScene(engine);
        engine.registerScene(CapturePattern::kNextScene, [](Engine& e) { e.createObject("Example"); });
        open();
    }
    // Members are destroyed before the base class, so `paths` would die while the rig's engine
    // still pointed at it. The scene's objects go first, then the pointer is withdrawn.
    ~CaptureScene() {
        engine.destroyAllNow();
        engine.provide<AppPaths>(nullptr);
    }
    void open() {
        // Switched at the end of one frame, started at the next.
        engine.loadScene("CapturePattern");
        engine.runFrames(2);
    }
    // Looked up on each call, because loading a scene again replaces the component; don't keep the
    // pointer across `open()` or a save.
    CapturePattern* scene() { return engine.findComponent<CapturePattern>(); }
    UIRawImage* view() { return scene()->patternImageView; }
};

}  // namespace

TEST(CaptureScenario, CapturesTheSquareSavesItAndShowsItAtTheNextStart) {
    const std::string dir = pltest::tempDir("capture");
    CaptureScene s(dir);
    EXPECT_FALSE(s.view()->gameObject().activeSelf()) << "nothing stored yet";
    EXPECT_TRUE(s.events->tap("CaptureButton"));
    EXPECT_FALSE(s.view()->gameObject().activeSelf()) << "a capture before the first frame is ignored";

    // Two seconds falls inside the card's showing, which runs from 1 s to 4 s.
    s.runUntilTime(2.0);
    EXPECT_EQ(s.scene()->patternRect, cv::Rect(128, 48, 384, 384));
    // An orthographic size is half the visible height: 480 / 2 = 240.
    EXPECT_NEAR(s.scene()->mainCamera->orthographicSize, 240.0f, 1e-3f) << "the whole frame height is shown";
    // The red square's top edge on screen: frame row 48, the picture enlarged 1.5 times.
    int red = 0;
    // Takes 28 samples along screen row 48 * 1.5 = 72; at least 20 must be red, so a few may be
    // covered.
    for (int x = 500; x < 780; x += 10) {
        const Color c = s.renderer->pixel(x, 72);
        red += c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
    }
    EXPECT_GE(red, 20);
    EXPECT_GT(s.scene()->keypoints.size(), 100u);

    ASSERT_TRUE(s.events->tap("CaptureButton"));
    // Cutting out a rectangle shares the pixels of `outputMat`; the clone keeps them as captured
    // for the comparison with the file.
    cv::Mat square = s.scene()->outputMat(s.scene()->patternRect).clone();
    ASSERT_TRUE(s.view()->gameObject().activeSelf());
    ASSERT_TRUE(s.view()->texture);
    EXPECT_EQ(s.view()->texture->width(), 384);
    EXPECT_EQ(s.view()->texture->height(), 384);

    LogCapture log;
    ASSERT_TRUE(s.events->tap("SaveButton"));
    EXPECT_TRUE(log.contains("savePath " + dir));
    s.engine.frame();
    EXPECT_EQ(s.engine.sceneName(), CapturePattern::kNextScene);

    cv::Mat saved = cv::imread(dir + CapturePattern::kFileName);
    ASSERT_EQ(saved.size(), cv::Size(384, 384));
    // `imread` gives BGR while the captured square is RGB, so the order must match before
    // subtracting.
    cv::cvtColor(saved, saved, cv::COLOR_BGR2RGB);
    cv::Mat diff;
    cv::absdiff(saved, square, diff);
    const cv::Scalar meanDiff = cv::mean(diff);
    // JPEG is lossy, so the mean difference per channel is bounded instead of asking for equal
    // pixels.
    for (int c = 0; c < 3; ++c) EXPECT_LT(meanDiff[c], 8.0) << "channel " << c;

    s.open();
    ASSERT_TRUE(s.view()->gameObject().activeSelf());
    EXPECT_EQ(s.view()->texture->width(), 384);
    // The height scale is height over width, here 384 / 384 = 1.
    const Vec3 scale = s.view()->transform().localScale;
    EXPECT_EQ(scale.x, 1.0f);
    EXPECT_EQ(scale.y, 1.0f);
    EXPECT_EQ(scale.z, 1.0f);
}

TEST(CaptureScenario, ASaveThatCannotBeWrittenIsReportedAndTheSceneStays) {
    const std::string dir = pltest::tempDir("capture-fail");
    // A regular file in the middle of the path makes the folder impossible to create, whatever
    // rights the test runs with.
    std::ofstream(dir + "/blocker") << "a file where the folder should be";
    CaptureScene s(dir + "/blocker/data");
    s.runUntilTime(2.0);
    ASSERT_TRUE(s.events->tap("CaptureButton"));
    LogCapture log;
    EXPECT_FALSE(s.scene()->onSaveButtonClick());
    EXPECT_TRUE(log.contains("could not be saved to " + dir + "/blocker/data/patternImg.jpg"));
    // A scene switch takes effect at the end of a frame, so one frame would reveal a wrongly
    // requested one.
    s.engine.frame();
    EXPECT_EQ(s.engine.sceneName(), "CapturePattern");
}

TEST(CaptureScenario, AStoredPictureOfAnotherSizeIsShownByItsAspectAndSavedWhole) {
    const std::string dir = pltest::tempDir("capture-other");
    // `cv::Mat` takes rows first: 300 wide, 200 high, in BGR with red at 200.
    cv::Mat wide(200, 300, CV_8UC3, cv::Scalar(30, 90, 200));
    ASSERT_TRUE(cv::imwrite(dir + CapturePattern::kFileName, wide));
    CaptureScene s(dir);
    ASSERT_TRUE(s.view()->gameObject().activeSelf());
    EXPECT_NEAR(s.view()->transform().localScale.y, 200.0f / 300.0f, 1e-6f);
    s.runUntilTime(1.5);
    // Nothing was captured in this run, so the loaded picture is what gets written back; a camera
    // square would be 384 x 384.
    EXPECT_TRUE(s.scene()->onSaveButtonClick());
    cv::Mat saved = cv::imread(dir + CapturePattern::kFileName);
    EXPECT_EQ(saved.size(), cv::Size(300, 200));
    // Index 2 is red in BGR; swapped channels would read about 30.
    EXPECT_NEAR(cv::mean(saved)[2], 200.0, 3.0) << "colours kept in file order";
}

TEST(CaptureRect, EightyPercentOfTheShorterSideCentredWithTruncatingHalves) {
    EXPECT_EQ(CapturePattern::captureRect(640, 480), cv::Rect(128, 48, 384, 384));
    EXPECT_EQ(CapturePattern::captureRect(480, 640), cv::Rect(48, 128, 384, 384));
    // 481 * 0.8 = 384.8 is cut to 384; the margins 257 / 2 and 97 / 2 are cut to 128 and 48.
    EXPECT_EQ(CapturePattern::captureRect(641, 481), cv::Rect(128, 48, 384, 384));
}
