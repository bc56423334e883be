/*
 * Runs a CameraFrameSource inside an Engine against scripted cameras and checks its notifications,
 * frame pacing, failed starts, loss of a device and picture orientation. The fixture registers two
 * cameras in a registry, hands that to the engine as a service and records the source's callbacks
 * as strings in one list. Starting is asynchronous, so a test changes the rig, calls initialize(),
 * steps an exact number of engine frames of 1/60 s and then compares the list.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/devices/virtual_camera.h"

namespace {

using namespace pl;

// Squares are 20 pixels wide, giving eight columns by six rows. With an even number of columns,
// mirroring swaps the two colours (column 0 is dark in the top row, column 7 light), so a flipped
// card can be told from a plain one.
cv::Mat checkerCard() {
    cv::Mat card(120, 160, CV_8UC4);
    for (int y = 0; y < card.rows; ++y)
        for (int x = 0; x < card.cols; ++x) {
            const bool dark = ((x / 20) + (y / 20)) % 2 == 0;
            card.at<cv::Vec4b>(y, x) = dark ? cv::Vec4b(20, 30, 200, 255) : cv::Vec4b(240, 230, 10, 255);
        }
    return card;
}

struct CameraRig : ::testing::Test {
    Engine engine;
    CameraDevices devices;
    std::shared_ptr<VirtualCamera> back = std::make_shared<VirtualCamera>();
    std::shared_ptr<VirtualCamera> front = std::make_shared<VirtualCamera>();
    CameraFrameSource* source = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        back->name = "back";
        front->name = "front";
        front->frontFacing = true;
        // A colour of its own lets a test tell from one pixel which camera delivered the frame.
        front->backgroundColor = cv::Scalar(10, 200, 10, 255);
        back->show(checkerCard(), 0, 100, CardPose{});
        addVirtualCamera(devices, back);
        addVirtualCamera(devices, front);
        engine.provide<CameraDevices>(&devices);
        source = engine.createObject("quad")->add<CameraFrameSource>();
        source->onInitialized.addListener([this] { events.push_back("initialised " + source->deviceName()); });
        source->onDisposed.addListener([this] { events.push_back("disposed"); });
        source->onErrorOccurred.addListener(
            [this](CameraErrorCode c) { events.push_back(std::string("error ") + cameraErrorName(c)); });
    }
};

TEST_F(CameraRig, NotificationsComeInOrderAndDisposeNeedsAnInitialisation) {
    source->dispose();  // never initialised: nothing to report
    source->initialize();
    EXPECT_TRUE(events.empty()) << "initialisation is asynchronous";
    engine.runFrames(1);
    ASSERT_EQ(events, (std::vector<std::string>{"initialised back"}));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->isFrontFacing());
    const cv::Mat& m = source->getMat();
    EXPECT_EQ(m.type(), CV_8UC4);
    EXPECT_EQ(m.cols, 640);
    EXPECT_EQ(m.rows, 480);

    // No initialize() here: changing the requested facing restarts a running source by itself, and
    // the final list shows no "disposed" for the switch.
    source->setRequestedIsFrontFacing(!source->isFrontFacing());
    engine.runFrames(1);
    EXPECT_EQ(events.back(), "initialised front");
    EXPECT_TRUE(source->isFrontFacing());
    // The front camera has no card to show, so even the corner pixel is its background.
    EXPECT_EQ(source->getMat().at<cv::Vec4b>(0, 0), cv::Vec4b(10, 200, 10, 255));

    source->dispose();
    source->dispose();
    engine.runFrames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"initialised back", "initialised front", "disposed"}));
    EXPECT_TRUE(source->getMat().empty());
    EXPECT_FALSE(source->isPlaying());

    // Disposed while still starting: no notification of either kind.
    source->initialize();
    source->dispose();
    engine.runFrames(2);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(CameraRig, ThirtyFramesASecondUpdateEverySecondEngineFrameAndPauseFreezes) {
    source->initialize();
    std::string pattern;
    for (int i = 0; i < 8; ++i) {
        engine.frame();
        pattern += source->didUpdateThisFrame() ? 'U' : '.';
    }
    // 60 engine frames a second against 30 camera frames: the image changes on frames 1, 3, 5 and
    // 7.
    EXPECT_EQ(pattern, "U.U.U.U.");

    source->pause();
    pattern.clear();
    for (int i = 0; i < 6; ++i) {
        engine.frame();
        pattern += source->didUpdateThisFrame() ? 'U' : '.';
    }
    EXPECT_EQ(pattern, "......");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->getMat().empty()) << "the last frame stays";

    source->play();
    int updates = 0;
    for (int i = 0; i < 60; ++i) {
        engine.frame();
        // The bool adds 0 or 1; 60 frames are one second, so full pace after the pause means 30.
        updates += source->didUpdateThisFrame();
    }
    EXPECT_EQ(updates, 30);
}

TEST_F(CameraRig, StartUpTimesOutAfterThreeHundredFramesWithoutAnImage) {
    back->delivering = false;
    source->initialize();
    // 300 frames are five seconds. Stopping one short pins the exact frame on which the timeout
    // fires.
    engine.runFrames(299);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(source->isInitializing());
    engine.runFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"error TIMEOUT"}));
    EXPECT_FALSE(source->isInitialized());
    // A start that failed counts as never initialised, so dispose() reports nothing.
    source->dispose();
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(CameraRig, MissingDevicesAreReportedOnTheFirstFrame) {
    source->requestedDeviceName = "no such camera";
    source->initialize();
    engine.runFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"error CAMERA_DEVICE_NOT_EXIST"}));

    // A host without any camera at all.
    CameraDevices none;
    // The pointer set here wins over the engine's service, which still lists two cameras;
    // otherwise the cleared name would find the default one.
    source->devices = &none;
    source->requestedDeviceName.clear();
    source->initialize();
    engine.runFrames(5);
    EXPECT_EQ(events.back(), "error CAMERA_DEVICE_NOT_EXIST");
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(CameraRig, ACameraPulledOutMidRunRaisesOneErrorAndStopsDelivering) {
    LogCapture log;
    source->initialize();
    engine.runFrames(4);
    back->connected = false;
    // A loss while running is reported as UNKNOWN, unlike a name that is absent at the start; ten
    // frames pass to show that the error is not repeated.
    devices.remove("back");
    engine.runFrames(10);
    EXPECT_EQ(events, (std::vector<std::string>{"initialised back", "error UNKNOWN"}));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->didUpdateThisFrame());
    EXPECT_TRUE(log.contains("camera lost: back"));
}

TEST_F(CameraRig, FlippedFramesAreMirrorImagesAndPortraitScreensGetUprightFrames) {
    source->initialize();
    engine.runFrames(1);
    // The clone is needed because copying a cv::Mat shares its pixels, and a later frame could
    // then change the picture kept for comparison.
    const cv::Mat plain = source->getMat().clone();
    source->flipHorizontal = true;
    // Frame 1 brought an image, frame 2 brings none and frame 3 brings the first flipped one,
    // hence two steps.
    engine.runFrames(2);
    ASSERT_TRUE(source->didUpdateThisFrame());
    cv::Mat mirrored;
    cv::flip(plain, mirrored, 1);
    EXPECT_EQ(cv::norm(source->getMat(), mirrored, cv::NORM_INF), 0.0);

    engine.screen.resize(1080, 1920);
    source->initialize();
    engine.runFrames(1);
    EXPECT_EQ(source->getMat().cols, 480);
    EXPECT_EQ(source->getMat().rows, 640);
}

// A device that films landscape whatever it is asked for, as webcams do.
class LandscapeOnly : public FrameDevice {
public:
    bool open(const FrameRequest&) override { return true; }
    FramePoll poll(double, cv::Mat& out) override {
        out.create(2, 3, CV_8UC4);
        // Pixel values count row by row, 0 1 2 over 3 4 5, so a turn can be read off: turned
        // clockwise the rows become 3 0, 4 1 and 5 2.
        for (int i = 0; i < 6; ++i) out.at<cv::Vec4b>(i / 3, i % 3) = cv::Vec4b(uchar(i), 0, 0, 255);
        return FramePoll::NewFrame;
    }
    void close() override {}
};

TEST_F(CameraRig, LandscapeDevicesAreTurnedForPortraitScreens) {
    devices.add({"landscape", false}, [] { return std::make_unique<LandscapeOnly>(); });
    source->requestedDeviceName = "landscape";
    engine.screen.resize(1080, 1920);
    source->initialize();
    engine.runFrames(1);
    const cv::Mat& m = source->getMat();
    ASSERT_EQ(m.rows, 3);
    ASSERT_EQ(m.cols, 2);
    // Clockwise: the sensor's bottom-left pixel (value 3) comes to the top-left.
    EXPECT_EQ(m.at<cv::Vec4b>(0, 0)[0], 3);
    EXPECT_EQ(m.at<cv::Vec4b>(0, 1)[0], 0);
}

}  // namespace
