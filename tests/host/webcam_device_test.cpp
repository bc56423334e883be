/*
 * Fills CameraDevices lists in three ways and checks what lands in them: a scan for webcams, a
 * choice string, and the headless set made for an engine. The scan runs against whatever the
 * machine has, so its expectation follows the count it returned. A failing device is then driven
 * through a CameraFrameSource, which reports to its error listeners and to the log. The choice
 * tests expect one camera per list even when the choice cannot be met.
 */
#include <gtest/gtest.h>

#include <opencv2/videoio.hpp>

#include <filesystem>

#include "host/webcam_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/camera_frame_source.h"

namespace {

using namespace pl;

TEST(Webcams, AreListedWhenPresentAndAMissingOneIsAnErrorNotACrash) {
    CameraDevices devices;
    LogCapture log;
    const int found = addWebcams(devices);
    // The list started empty, so its size must equal the returned count, be it zero or several.
    EXPECT_EQ(static_cast<int>(devices.devices().size()), found);
    if (found == 0) {
        EXPECT_TRUE(log.contains("no webcam found"));
    }

    // A camera index with no device behind it fails to open; the source reports it.
    devices.add({"gone", false}, [] { return std::make_unique<WebcamDevice>(97); });
    Engine engine;
    auto* source = engine.createObject("quad")->add<CameraFrameSource>();
    source->devices = &devices;
    source->requestedDeviceName = "gone";
    std::vector<CameraErrorCode> errors;
    source->onErrorOccurred.addListener([&](CameraErrorCode c) { errors.push_back(c); });
    source->initialize();
    engine.runFrames(2);
    // Two frames ran and one error arrived, so a failed start is not reported again on each frame.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], CameraErrorCode::Unknown);
    EXPECT_TRUE(log.contains("camera could not be started: gone"));
}

}  // namespace

#include "host/webcam_choice.h"
#include "platform/devices/headless_devices.h"
#include "support/paths.h"

namespace {

TEST(WebcamChoice, VirtualFilesAndUnknownValues) {
    using namespace pl;
    struct Case {
        std::string choice;
        bool ok;
        bool virtualMade;
        bool realistic = false;
    };
    const std::string folder = pltest::tempDir("camera_choice");
    // The virtual camera looks like a cheap webcam unless asked to be clean.
    // A webcam number is taken only when the machine has that webcam.
    const bool has2 = cv::VideoCapture(2, cv::CAP_V4L2).isOpened();
    // The row for "2" depends on the machine: with that webcam it expects success and no virtual
    // camera, without it the fallback with a realistic look.
    const Case cases[] = {{"virtual", true, true, true},       {"virtual-clean", true, true, false},
                          {"2", has2, !has2, !has2},           {"97", false, true, true},
                          {"/dev/video97", false, true, true}, {folder, true, false},
                          {"nowhere.avi", false, true, true}};
    for (const Case& c : cases) {
        CameraDevices devices;
        std::shared_ptr<VirtualCamera> cam;
        LogCapture log;
        std::string problem;
        // False means the choice was not met, yet the list is still usable because the virtual
        // camera took its place.
        EXPECT_EQ(addCameraFromChoice(devices, c.choice, cam, &problem), c.ok) << c.choice;
        EXPECT_EQ(problem.empty(), c.ok) << c.choice;
        if (c.choice == "97") {
            EXPECT_EQ(problem, "no webcam 97 on this machine: using the virtual camera");
        }
        EXPECT_EQ(cam != nullptr, c.virtualMade) << c.choice;
        if (cam) {
            EXPECT_EQ(!cam->look.clean(), c.realistic) << c.choice;
        }
        // The fallback stands in for the failed choice rather than joining it, so the count stays
        // at one.
        EXPECT_EQ(devices.devices().size(), 1u) << c.choice;
    }
}

TEST(HeadlessDevices, ProvideCamerasMicrophoneAndGallery) {
    using namespace pl;
    Engine engine;
    HeadlessDevices dev(engine, pltest::tempDir("headless_gallery"));
    EXPECT_EQ(engine.service<CameraDevices>()->devices().size(), 2u);
    EXPECT_TRUE(engine.service<CameraDevices>()->findFacing(true));
    // The engine returns the address of dev's own member, so dev must outlive any use of the
    // service.
    EXPECT_EQ(engine.service<Microphone>(), &dev.microphone);
    EXPECT_EQ(engine.service<GallerySaver>(), &dev.gallery);
}

}  // namespace
